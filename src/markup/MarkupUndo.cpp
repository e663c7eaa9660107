/*
 * Keeps the undo rows of drawn markup, tied to one image's width, height and depth. saveRow
 * appends each row once into fixed-size byte blocks. restore copies them back by their order of
 * saving and then forgets everything, whether or not it wrote.
 */
#include "markup/MarkupUndo.h"

#include <cstring>

namespace qx::markup {

void MarkupUndo::saveRow(const Raster& image, int y) {
  if (image.isNull() || y < 0 || y >= image.height()) return;
  // An empty copy, or an image of another size or depth, starts afresh: rows saved from the
  // earlier image are discarded and the stride is taken anew.
  if (rows_.empty() || width_ != image.width() || height_ != image.height() || bits_ != image.bits()) {
    clear();
    width_ = image.width();
    height_ = image.height();
    bits_ = image.bits();
    stride_ = image.bytesPerLine();
    saved_.assign(size_t(height_), false);
  }
  if (saved_[size_t(y)]) return;
  saved_[size_t(y)] = true;
  // A new block starts every 256 saved rows. Saved row i lives in block i / 256 at byte (i % 256)
  // × stride, so i = 299 sits in block 1 at 43 × stride.
  if (rows_.size() % kBlockRows == 0) {
    blocks_.emplace_back();
    blocks_.back().reserve(stride_ * kBlockRows);
  }
  rows_.push_back(y);
  blocks_.back().append(reinterpret_cast<const char*>(image.constScanLine(y)), stride_);
}

bool MarkupUndo::restore(Raster& image) {
  if (rows_.empty()) return false;
  // The stride is compared as well. On any mismatch nothing is written, but the copy is still
  // cleared and false is returned.
  const bool same = image.width() == width_ && image.height() == height_ && image.bits() == bits_ &&
                    image.bytesPerLine() == stride_;
  if (same) {
    for (size_t i = 0; i < rows_.size(); ++i)
      std::memcpy(image.scanLine(rows_[i]),
                  blocks_[i / kBlockRows].constData() + qsizetype(i % kBlockRows) * stride_, size_t(stride_));
  }
  clear();
  return same;
}

void MarkupUndo::clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  saved_.clear();
  saved_.shrink_to_fit();
  blocks_.clear();
  blocks_.shrink_to_fit();
  width_ = height_ = bits_ = 0;
  stride_ = 0;
}

qint64 MarkupUndo::byteSize() const {
  // std::vector<bool> capacity counts bits, hence the division by 8.
  qint64 bytes = qint64(rows_.capacity()) * qint64(sizeof(int)) + qint64(saved_.capacity() / 8);
  for (const QByteArray& b : blocks_) bytes += b.capacity();
  return bytes;
}

}  // namespace qx::markup
