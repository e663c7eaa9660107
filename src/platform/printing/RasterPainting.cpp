#include "platform/printing/RasterPainting.h"

#include "platform/imaging/Raster.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace qx {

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
  for (int y = first; y < last; y += step) {
    const int n = std::min(step, last - y);
    const QImage band = image.toImage(y, n);
    const QRectF dest(target.left(), target.top() + (y - top) * rowHeight, target.width(), n * rowHeight);
    painter.drawImage(dest, band);
  }
  painter.restore();
}

}  // namespace qx
