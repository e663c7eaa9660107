#include "platform/printing/RasterPainting.h"

#include "platform/imaging/Raster.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace qx {

namespace {

// Qt's PDF writer keeps a 1-bit band at one bit a pixel only when its palette is black then
// white; a log stored white-is-zero would otherwise reach the PDF as 24-bit colour.
void makeBlackFirst(QImage& band) {
  if (band.format() != QImage::Format_Mono || band.colorCount() != 2) return;
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  const QRgb c0 = band.color(0) | 0xff000000u, c1 = band.color(1) | 0xff000000u;
  if (c0 == white && c1 == black) {
    band.invertPixels();
  } else if (!(c0 == black && c1 == white)) {
    return;
  }
  band.setColorTable({black, white});
}

}  // namespace

int bandRows(const Raster& image, qint64 maxBytes) {
  const qint64 line = std::max<qint64>(1, image.bytesPerLine());
  // The QImage band of a 4-bit raster holds a byte a pixel.
  const qint64 perRow = image.bits() == 4 ? qint64(image.width()) : line;
  return int(std::clamp<qint64>(maxBytes / std::max<qint64>(1, perRow), 1, 1 << 20));
}

void drawRasterRows(QPainter& painter, const Raster& image, int top, int rows, const QRectF& target) {
  if (image.isNull() || rows <= 0 || target.isEmpty()) return;
  const int first = std::max(0, top);
  const int last = std::min(image.height(), top + rows);  // one past
  if (last <= first) return;
  const double rowHeight = target.height() / rows;
  const int step = bandRows(image);
  painter.save();
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  // Colour and grey logs go into a PDF without lossy compression, as line art should.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  for (int y = first; y < last; y += step) {
    const int n = std::min(step, last - y);
    QImage band = image.toImage(y, n);
    makeBlackFirst(band);
    const QRectF dest(target.left(), target.top() + (y - top) * rowHeight, target.width(), n * rowHeight);
    painter.drawImage(dest, band);
  }
  painter.restore();
}

}  // namespace qx
