#pragma once
// Reading the darkness of image rows for curve tracing: one row at a time, only the
// columns asked for, at the image's own depth (a 1-bit log is read bit by bit, never
// expanded as a whole). Darkness runs 0 (white) .. 255 (black).

#include "platform/imaging/Raster.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx::digitize {

class InkRows {
 public:
  explicit InkRows(const Raster& image);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }

  // Darkness of columns x0 .. x1 - 1 (clipped to the image) of row y into out, which is
  // resized to x1 - x0; columns outside the image read white.
  void read(int y, int x0, int x1, std::vector<uint8_t>& out) const;

 private:
  const Raster& image_;
  std::array<uint8_t, 256> lut_{};  // palette index -> darkness (1, 4 and 8 bits)
  std::array<std::array<uint8_t, 8>, 256> byte_{};  // a byte of a 1-bit row -> its 8 darknesses
};

}  // namespace qx::digitize
