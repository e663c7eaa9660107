#pragma once
// Rows of an image handed out band by band, for work that goes through an image from top
// to bottom once (printing): a raster held in memory, or a file decoded band by band so
// that the whole image is never held.

#include "platform/imaging/Raster.h"

#include <QImage>

namespace qx {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int bits() const = 0;
  virtual double xRes() const = 0;
  virtual double yRes() const = 0;
  // Rows top .. top + rows - 1 (clipped to the image) as a band like Raster::toImage:
  // Mono, Indexed8, Grayscale16 or RGB888, sharing nothing with the source. Throws
  // AppError when the rows cannot be had (damaged data, no memory).
  virtual QImage rows(int top, int rows) = 0;
};

// The rows of a raster in memory; the raster's pixels are shared, not copied.
class RasterRows : public RowSource {
 public:
  explicit RasterRows(Raster image) : image_(std::move(image)) {}
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  int bits() const override { return image_.bits(); }
  double xRes() const override { return image_.xRes(); }
  double yRes() const override { return image_.yRes(); }
  QImage rows(int top, int rows) override { return image_.toImage(top, rows); }

 private:
  Raster image_;
};

}  // namespace qx
