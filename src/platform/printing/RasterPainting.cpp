#include "platform/printing/RasterPainting.h"

#include "platform/imaging/Raster.h"
#include "platform/imaging/RowSource.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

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

int bandRows(int width, int bits, qint64 maxBytes) {
  // The QImage band of a 4-bit raster holds a byte a pixel.
  const qint64 perRow =
      bits == 4 ? qint64(width) : Raster::memoryNeeded(width, 1, bits);
  return int(std::clamp<qint64>(maxBytes / std::max<qint64>(1, perRow), 1, 1 << 20));
}

int bandRows(const Raster& image, qint64 maxBytes) { return bandRows(image.width(), image.bits(), maxBytes); }

void drawRasterRows(QPainter& painter, const Raster& image, int top, int rows, const QRectF& target) {
  if (image.isNull()) return;
  RasterRows source(image);
  drawRasterRows(painter, source, top, rows, target);
}

QImage shrinkToGrey(const QImage& band, int k) {
  k = std::max(1, k);
  const int w = band.width(), h = band.height();
  const int ow = (w + k - 1) / k, oh = (h + k - 1) / k;
  QImage out(ow, oh, QImage::Format_Grayscale8);
  if (out.isNull()) return out;
  std::vector<int> white(size_t(ow), 0);
  for (int oy = 0; oy < oh; ++oy) {
    std::fill(white.begin(), white.end(), 0);
    const int y0 = oy * k, y1 = std::min(h, y0 + k);
    for (int y = y0; y < y1; ++y) {
      const uchar* s = band.constScanLine(y);
      int x = 0;
      for (int ox = 0; ox < ow; ++ox) {
        int n = 0;
        for (const int end = std::min(w, x + k); x < end; ++x) n += (s[x >> 3] >> (7 - (x & 7))) & 1;
        white[size_t(ox)] += n;
      }
    }
    uchar* d = out.scanLine(oy);
    for (int ox = 0; ox < ow; ++ox) {
      const int cells = (std::min(w, (ox + 1) * k) - ox * k) * (y1 - y0);
      d[ox] = uchar(white[size_t(ox)] * 255 / cells);
    }
  }
  return out;
}

void drawRasterRows(QPainter& painter, RowSource& image, int top, int rows, const QRectF& target, int shrink) {
  if (image.width() <= 0 || rows <= 0 || target.isEmpty()) return;
  const int first = std::max(0, top);
  const int last = std::min(image.height(), top + rows);  // one past
  if (last <= first) return;
  const double rowHeight = target.height() / rows;
  const int step = bandRows(image.width(), image.bits());
  // The painter's state comes back however the drawing ends (rows that cannot be read).
  struct Restore {
    QPainter& p;
    ~Restore() { p.restore(); }
  };
  painter.save();
  const Restore restore{painter};
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  // Colour and grey logs go into a PDF without lossy compression, as line art should.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  for (int y = first; y < last; y += step) {
    const int n = std::min(step, last - y);
    QImage band = image.rows(y, n);
    makeBlackFirst(band);
    if (shrink > 1) {
      if (band.format() == QImage::Format_Mono && band.colorCount() == 2 && band.color(0) == qRgb(0, 0, 0) &&
          band.color(1) == qRgb(255, 255, 255))
        band = shrinkToGrey(band, shrink);
      else if (band.format() != QImage::Format_Mono)
        band = band.scaled(std::max(1, band.width() / shrink), std::max(1, band.height() / shrink),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QRectF dest(target.left(), target.top() + (y - top) * rowHeight, target.width(), n * rowHeight);
    painter.drawImage(dest, band);
  }
}

}  // namespace qx
