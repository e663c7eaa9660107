#pragma once
// quorlex --markup TABLE.lmu -o OUT IMAGE: draws the ticked items of a markup table into a
// copy of the image at the image's depth index, as the markup window's Draw Markup Items
// does, and writes the copy in the image's own format and depth with its comments (the
// depth index among them) and TIFF annotations. The file is written through a temporary
// file and a rename; on any failure nothing is written.

#include "platform/imaging/Progress.h"

#include <QString>

class QTextStream;

namespace qx {
class SettingsStore;
}

namespace qx::markup {

struct MarkupBatchResult {
  bool ok = false;
  QString message;  // ok: what was written; else: why not, for standard error
  int itemsDrawn = 0;
  int itemsSkipped = 0;
  QString warning;  // ticked items that were not drawn and why, for standard error; or empty
};

// progress: percent of the items drawn (the command line prints it on standard error).
MarkupBatchResult drawMarkupIntoFile(const QString& tablePath, const QString& imagePath, const QString& outPath,
                                     const SettingsStore* settings = nullptr, const ProgressFn& progress = {});

// Progress of the command line on a stream (standard error): "quorlex: drawing markup
// items 10 %", a line every tenth, so that a long table shows it is under way.
ProgressFn batchProgress(QTextStream& stream);

// The message of a markup file that cannot be read.
QString invalidMarkupFileText(const QString& path);

}  // namespace qx::markup
