#pragma once
// Drawing part of a raster onto a painter for printing: the rows go out in bands at the
// raster's own depth, so a 1-bit log reaches the printer (or the PDF file) as 1-bit
// images and is never expanded to 32 bits as a whole.

#include <QImage>
#include <QRectF>

class QPainter;

namespace qx {

class Raster;
class RowSource;

// Draws rows top .. top + rows - 1 (clipped to the image) of the whole width of the image
// into target, in painter coordinates. 1-bit bands are drawn with a black pen, so that a
// PDF keeps them as 1-bit stencil images.
void drawRasterRows(QPainter& painter, const Raster& image, int top, int rows, const QRectF& target);
// The same from rows handed out band by band: only one band is held at a time. With shrink
// above 1, the rows are drawn as a picture of 1/shrink their pixels each way, 1-bit rows as
// grey (each grey pixel the share of white in its shrink x shrink cell): what a preview on
// screen needs, at a fraction of the memory and time of the full rows.
void drawRasterRows(QPainter& painter, RowSource& image, int top, int rows, const QRectF& target, int shrink = 1);

// A 1-bit band whose palette is black then white reduced to grey, 1/k of the pixels each way.
QImage shrinkToGrey(const QImage& band, int k);

// Rows per band so that one band takes at most maxBytes at the image's depth.
int bandRows(const Raster& image, qint64 maxBytes = 32ll << 20);
int bandRows(int width, int bits, qint64 maxBytes = 32ll << 20);

}  // namespace qx
