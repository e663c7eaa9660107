#pragma once
// Fixtures of the interpretation tests: small image files with known comment fields, and
// the installed image tools that read them back.

#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>
#include <QStringList>

namespace qx::test {

// Runs a program and returns its standard output and error together.
QString runProgram(const QString& program, const QStringList& args);

// Writes a small pattern image in the format (a FileFormat code) with the comment fields.
void writeImage(const QString& path, int format, int bits, const imageio::CommentFields& comments = {});

}  // namespace qx::test
