#pragma once
// quorlex --markup TABLE.lmu -o OUT IMAGE: draws the ticked items of a markup table into a
// copy of the image at the image's depth index, as the markup window's Draw Markup Items
// does, and writes the copy in the image's own format and depth with its comments (the
// depth index among them) and TIFF annotations. The file is written through a temporary
// file and a rename; on any failure nothing is written.

#include <QString>

namespace qx {
class SettingsStore;
}

namespace qx::markup {

struct MarkupBatchResult {
  bool ok = false;
  QString message;  // ok: what was written; else: why not, for standard error
  int itemsDrawn = 0;
};

MarkupBatchResult drawMarkupIntoFile(const QString& tablePath, const QString& imagePath, const QString& outPath,
                                     const SettingsStore* settings = nullptr);

// The message of a markup file that cannot be read.
QString invalidMarkupFileText(const QString& path);

}  // namespace qx::markup
