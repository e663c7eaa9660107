#include "markup/MarkupUndo.h"

#include <cstring>

namespace qx::markup {

void MarkupUndo::saveRow(const Raster& image, int y) {
  if (image.isNull() || y < 0 || y >= image.height()) return;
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
  rows_.push_back(y);
  bytes_.append(reinterpret_cast<const char*>(image.constScanLine(y)), stride_);
}

bool MarkupUndo::restore(Raster& image) {
  if (rows_.empty()) return false;
  const bool same = image.width() == width_ && image.height() == height_ && image.bits() == bits_ &&
                    image.bytesPerLine() == stride_;
  if (same) {
    for (size_t i = 0; i < rows_.size(); ++i)
      std::memcpy(image.scanLine(rows_[i]), bytes_.constData() + qsizetype(i) * stride_, size_t(stride_));
  }
  clear();
  return same;
}

void MarkupUndo::clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  saved_.clear();
  saved_.shrink_to_fit();
  bytes_.clear();
  bytes_.squeeze();
  width_ = height_ = bits_ = 0;
  stride_ = 0;
}

qint64 MarkupUndo::byteSize() const {
  return bytes_.capacity() + qint64(rows_.capacity()) * qint64(sizeof(int)) + qint64(saved_.capacity() / 8);
}

}  // namespace qx::markup
