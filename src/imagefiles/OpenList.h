#pragma once
// Turning the open dialog's answer into the workspace's new file list.

#include "imagefiles/ConversionList.h"
#include "workspace/FileList.h"

#include <QStringList>
#include <functional>

namespace qx {

// What building the list hands on to other parts of the program. Either may be empty.
struct OpenListHooks {
  // Adds an accepted file to the recent-files list.
  std::function<void(const QString&)> updateRecentFiles;
  // Converts PDS files. Without it PDS files cannot be opened.
  RunConversions runConversions;
};

// The file list for the chosen paths (full paths in the dialog's order): the folder entry
// ends with "/", the accepted files follow in reverse order of the answer, refused files
// are left out after their message. Each accepted file is handed to updateRecentFiles and
// made writable. A selection holding PDS files converts those instead and opens the one
// converted file, or nothing after several conversions. A list without file entries means
// nothing to open.
FileList buildOpenList(const QStringList& paths, const OpenListHooks& hooks = {});

// Whether the name is a plot the converter draws: it ends in ".pds" or ".las", in any case.
bool isPdsFile(const QString& path);

}  // namespace qx
