/*
 * Turns image pixels into darkness values, one span of one row at a time. The constructor fills
 * two tables from the palette, or from a grey ramp where the palette is short. read then maps each
 * pixel through those tables according to the raster's bit depth, while 12- and 24-bit pixels are
 * converted directly.
 */
#include "digitize/InkRows.h"

#include <algorithm>
#include <cstring>

namespace qx::digitize {

namespace {
uint8_t darknessOf(QRgb c) {
  // Rec. 601 luma, inverted.
  const int luma = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
  return uint8_t(255 - std::clamp(luma, 0, 255));
}
}  // namespace

InkRows::InkRows(const Raster& image) : image_(image) {
  if (image.bits() <= 8) {
    const QVector<QRgb>& palette = image.palette();
    // Indices past the end of the palette fall back to an inverted grey ramp: with 1 bit and no
    // palette, index 0 gives 255 and index 1 gives 0.
    const int entries = 1 << image.bits();
    for (int i = 0; i < entries && i < 256; ++i)
      lut_[size_t(i)] = i < palette.size() ? darknessOf(palette[i]) : uint8_t(255 - std::min(255, i * 255 / (entries - 1)));
  }
  // Each bit of a byte, most significant first, goes through lut_; only the 1-bit case reads this
  // table.
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit) byte_[size_t(v)][size_t(bit)] = lut_[(v >> (7 - bit)) & 1];
}

void InkRows::read(int y, int x0, int x1, std::vector<uint8_t>& out) const {
  out.assign(size_t(std::max(0, x1 - x0)), 0);
  if (y < 0 || y >= image_.height()) return;
  const int a = std::max(0, x0), b = std::min(image_.width(), x1);
  if (a >= b) return;
  const uchar* line = image_.constScanLine(y);
  // Shifted so that dst[x] addresses image column x; columns outside a..b keep the 0 (white) set
  // by assign.
  uint8_t* dst = out.data() - x0;
  switch (image_.bits()) {
    case 1: {
      // Whole bytes eight pixels at a time; the ends bit by bit.
      int x = a;
      // For a = 5 and b = 30: columns 5..7 are read one bit at a time, 8..23 as two whole bytes,
      // and 24..29 one bit at a time.
      for (; x < b && (x & 7); ++x) dst[x] = lut_[(line[x >> 3] >> (7 - (x & 7))) & 1];
      for (; x + 8 <= b; x += 8) std::memcpy(dst + x, byte_[line[x >> 3]].data(), 8);
      for (; x < b; ++x) dst[x] = lut_[(line[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    }
    case 4:
      for (int x = a; x < b; ++x) dst[x] = lut_[(line[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      break;
    case 8:
      for (int x = a; x < b; ++x) dst[x] = lut_[line[x]];
      break;
    case 12: {  // grey samples 0..4095 in two bytes
      const auto* p = reinterpret_cast<const uint16_t*>(line);
      // Keeps the top 8 of the 12 bits, inverted: 4095 reads 0 and 0 reads 255.
      for (int x = a; x < b; ++x) dst[x] = uint8_t(255 - ((p[x] & 0x0FFF) >> 4));
      break;
    }
    default:  // 24 bits: R, G, B bytes
      for (int x = a; x < b; ++x) dst[x] = darknessOf(qRgb(line[3 * x], line[3 * x + 1], line[3 * x + 2]));
      break;
  }
}

}  // namespace qx::digitize
