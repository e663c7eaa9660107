#pragma once
// The command line: rebuilt into one text from the program's arguments and split into the
// file list of the images to open at start-up.

#include "workspace/FileList.h"

#include <QStringList>

namespace qx {

// The arguments joined by blanks, each argument that holds a blank in double quotes.
QString rebuildCommandLine(const QStringList& arguments);

// Splits the text into paths and appends them to the list: quoted texts first, in order,
// then the unquoted words. The folder entry becomes the folder of the first path.
void parseCommand(const QString& cFile, FileList& st1);

}  // namespace qx
