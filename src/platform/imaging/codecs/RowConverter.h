#pragma once
// Rows of an image at another depth, one at a time, for encoders that write a depth the
// image is not held at: never more than one converted row exists in memory. To 1 bit:
// threshold at mid grey; to 4, 8 and 12 bits from colour: grey levels; from a smaller
// palette to a larger one: the same colours.

#include "platform/imaging/Raster.h"

#include <vector>

namespace qx::imageio {

class RowConverter {
 public:
  RowConverter(const Raster& src, int bits);
  int bits() const { return bits_; }
  // Palette of the converted rows (1, 4 and 8 bits).
  const QVector<QRgb>& palette() const { return palette_; }
  // Row y at the new depth, laid out as a Raster row; valid until the next call.
  const uchar* row(int y);
  // Bytes a row of pixels takes (without the padding to four bytes).
  qsizetype rowBytes() const { return rowBytes_; }

 private:
  enum class Mode { Same, Widen, ToMono, ToGrey, To12, To24 };
  void colours(int y);

  const Raster& src_;
  int bits_;
  Mode mode_ = Mode::Same;
  QVector<QRgb> palette_;
  qsizetype rowBytes_ = 0;
  std::vector<QRgb> rgb_;
  std::vector<uchar> out_;
};

// Grey level 0..255 of a colour, the same weights as the raster's own conversions.
inline int greyLevel(QRgb c) { return (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32; }

}  // namespace qx::imageio
