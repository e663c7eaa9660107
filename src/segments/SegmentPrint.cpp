/*
 * Plans and paints the direct print of a segment image in page-high strips. planSegmentPages turns
 * the image's resolution and the printer's into a list of pages, each a row range and a target
 * rectangle. paintSegmentPages then draws those pages in order on an already active painter.
 */
#include "segments/SegmentPrint.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

namespace qx {

double excessWidthInches(const Raster& image, double printableWidthInches) {
  // An image without a horizontal resolution reports 0, so it is treated as fitting.
  if (image.isNull() || image.xRes() <= 0) return 0;
  return image.width() / image.xRes() - printableWidthInches;
}

QList<SegmentPrintPage> planSegmentPages(const Raster& image, QSizeF printableInches, double dpiX, double dpiY,
                                         double scale) {
  QList<SegmentPrintPage> pages;
  if (image.isNull() || printableInches.height() <= 0 || dpiX <= 0 || dpiY <= 0) return pages;
  // Without its own resolution, the image takes the printer's dpi, which prints one image pixel
  // per printer pixel.
  const double xres = image.xRes() > 0 ? image.xRes() : dpiX;
  const double yres = image.yRes() > 0 ? image.yRes() : dpiY;
  const double hin = printableInches.height();
  const double hp = hin * dpiY;           // page height in printer pixels
  // This equals yres × page inches: a 200 dpi image on a 10 in page gives 2000 rows.
  const double rowsPerPage = yres * hp / dpiY;
  // For 4500 rows at 200 dpi: 22.5 in / 10 = 2.25, truncated to 2, plus 1, gives 3 pages. Page 3
  // takes rows 4001 to 4499, because b is capped at h − 1.
  const int n = int((image.height() / yres) / hin) + 1;
  const int h = image.height();
  // The width is the image inches times the printer dpi times the scale factor.
  const int width = int(std::lround(image.width() / xres * dpiX * scale));
  for (int i = 1; i <= n; ++i) {
    int t = int(std::floor(rowsPerPage * (i - 1))) + 1;
    int b = int(std::floor(rowsPerPage * i));
    t = std::min(t, h - 1);
    b = std::min(b, h - 1);
    const int rows = std::max(1, b - t + 1);
    // The height is proportional to the strip: 499 rows at 3 printer pixels per row (6000 / 2000)
    // give 1497, never more than a page.
    const int height = int(std::min(hp, std::lround(rows * hp / rowsPerPage) * 1.0));
    pages << SegmentPrintPage{t, rows, QRect(0, 0, width, std::max(1, height))};
  }
  return pages;
}

void paintSegmentPages(const Raster& image, const QList<SegmentPrintPage>& pages, QPainter& painter,
                       QPagedPaintDevice& device) {
  // Bands of at most 2048 rows keep each converted QImage small.
  constexpr int kBand = 2048;
  for (int i = 0; i < pages.size(); ++i) {
    if (i > 0) device.newPage();
    const SegmentPrintPage& p = pages[i];
    // Bands of rows, each drawn onto its share of the target.
    for (int done = 0; done < p.rows; done += kBand) {
      const int rows = std::min(kBand, p.rows - done);
      const QImage band = image.toImage(p.top + done, rows);
      // y0 and y1 come from the cumulative share of rows, so neighbouring bands meet with no
      // rounding gap.
      const double y0 = p.target.top() + double(done) * p.target.height() / p.rows;
      const double y1 = p.target.top() + double(done + rows) * p.target.height() / p.rows;
      painter.drawImage(QRectF(p.target.left(), y0, p.target.width(), y1 - y0), band);
    }
  }
}

}  // namespace qx
