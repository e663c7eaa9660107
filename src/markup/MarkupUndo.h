#pragma once
// The undo copy of drawn markup. Instead of a copy of the whole image, it keeps the rows the
// drawing changes, each saved once, before its first change, in the image's own packed
// form (bytesPerLine bytes a row: 320 bytes for a row of a 2550-pixel 1-bit log). Drawing
// 200 items onto a 2550 x 120000 1-bit log therefore keeps a few hundred kilobytes instead
// of a second 38 MB image; even a drawing that touches every row keeps no more than the
// packed image once.
//
// restore() (doUnDo) writes the saved rows back and forgets them, so the image is exactly
// as it was before the first drawing since the last restore. An image that no longer has
// the size and depth the copy was taken from is left alone.

#include "platform/imaging/Raster.h"

#include <QByteArray>
#include <vector>

namespace qx::markup {

class MarkupUndo {
 public:
  // Saves row y of the image unless it is saved already. Call before changing the row.
  void saveRow(const Raster& image, int y);
  // Writes every saved row back into the image; true when there was anything to restore.
  bool restore(Raster& image);
  void clear();

  bool isEmpty() const { return rows_.empty(); }
  int rowCount() const { return int(rows_.size()); }
  // Bytes held for the saved rows and their bookkeeping.
  qint64 byteSize() const;

 private:
  int width_ = 0, height_ = 0, bits_ = 0;
  qsizetype stride_ = 0;
  std::vector<bool> saved_;  // one bit a row of the image
  std::vector<int> rows_;    // saved rows in the order they were saved
  // Their pixels, stride_ bytes each, in the same order, in blocks of kBlockRows rows, so
  // that the copy grows by small steps and never holds twice what it needs.
  static constexpr int kBlockRows = 256;
  std::vector<QByteArray> blocks_;
};

}  // namespace qx::markup
