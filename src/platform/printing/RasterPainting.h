#pragma once
// Drawing part of a raster onto a painter for printing: the rows go out in bands at the
// raster's own depth, so a 1-bit log reaches the printer (or the PDF file) as 1-bit
// images and is never expanded to 32 bits as a whole.

#include <QRectF>

class QPainter;

namespace qx {

class Raster;

// Draws rows top .. top + rows - 1 (clipped to the image) of the whole width of the image
// into target, in painter coordinates. 1-bit bands are drawn with a black pen, so that a
// PDF keeps them as 1-bit stencil images.
void drawRasterRows(QPainter& painter, const Raster& image, int top, int rows, const QRectF& target);

// Rows per band so that one band takes at most maxBytes at the image's depth.
int bandRows(const Raster& image, qint64 maxBytes = 32ll << 20);

}  // namespace qx
