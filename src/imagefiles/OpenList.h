#pragma once
// Turning the open dialog's answer into the set of files the workspace opens.

#include "imagefiles/ConversionList.h"

#include <QStringList>
#include <functional>

namespace qx {

// Files opened together, one pane each: their paths in pane order and the set's folder.
struct FileSet {
  QString folder;
  QStringList paths;
  bool hasFiles() const { return !paths.isEmpty(); }
};

// What building the list hands on to other parts of the program. Either may be empty.
struct OpenListHooks {
  // Adds an accepted file to the recent-files list.
  std::function<void(const QString&)> updateRecentFiles;
  // Converts PDS files. Without it PDS files cannot be opened.
  RunConversions runConversions;
};

// The set for the chosen paths (full paths in the dialog's order): the folder ends with
// "/", the accepted files follow in reverse order of the answer, refused files
// are left out after their message. Each accepted file is handed to updateRecentFiles and
// made writable. A selection holding PDS files converts those instead and opens the one
// converted file, or nothing after several conversions. A set without files means nothing
// to open.
FileSet buildOpenList(const QStringList& paths, const OpenListHooks& hooks = {});

// Whether the name is a plot the converter draws: it ends in ".pds" or ".las", in any case.
bool isPdsFile(const QString& path);

}  // namespace qx
