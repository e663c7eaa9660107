#pragma once
// Turning part of a raster into screen pixels (RGB32) without converting the whole image:
// box-filtered reduction for zooms below 100 % (1-bit images become grey by counting set
// bits), a quick sampled reduction to draw at once while the exact one is still being
// made, and a plain conversion of an image rectangle for 100 % and above.
//
// Coordinates of the zoomed image: pixel v of the zoomed image covers the image pixels
// from floor(v * 100 / zoom) up to the start of pixel v + 1; the last zoomed pixel of a
// row or column reaches the image edge. The mapping depends only on v, so tiles laid side
// by side cover every image pixel exactly once.

#include "platform/imaging/Raster.h"

#include <QImage>
#include <QRect>

namespace qx {

class TileScaler {
 public:
  // Zoom factors are kept within these limits (percent).
  static constexpr double kMinZoom = 0.1;
  static constexpr double kMaxZoom = 6400.0;

  // Length in screen pixels of an image side at the zoom; at least 1 for a non-empty side.
  static int zoomedLength(int length, double percent);

  // First image pixel covered by zoomed pixel v (length: the image side, zoomed: its
  // zoomed length). v at or past the zoomed end gives the image length.
  static int sourceStart(int v, double percent, int length, int zoomed);

  // The zoomed pixels in rect (zoomed-image coordinates, inside the zoomed image) as an
  // RGB32 image, each the average colour of the image pixels it covers. Meant for
  // zooms below 100 %; above that each image pixel is simply repeated.
  // Reads every image pixel of the rectangle; 1-bit images eight pixels a byte.
  static QImage scaleDown(const Raster& image, double percent, const QRect& rect);

  // The same pixels as scaleDown, each the average of a few image pixels sampled over the
  // area it covers (at most three rows, and for deeper images three columns; 1-bit
  // images still count whole rows of their bytes). Its cost follows the zoomed pixels, not
  // the image pixels: the quick stand-in for tiles not made yet.
  static QImage scaleQuick(const Raster& image, double percent, const QRect& rect);

  // The image pixels in rect (clipped to the image) as an RGB32 image.
  static QImage convertRect(const Raster& image, const QRect& rect);

 private:
  static QImage scale(const Raster& image, double percent, const QRect& rect, bool sampled);
};

}  // namespace qx
