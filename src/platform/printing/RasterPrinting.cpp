/*
 * Splits an image into page-high strips of rows and prints each strip on its own page through a
 * PrintDocument. Strip sizes come from the image's resolution and the printer's page figures.
 * pageCount and print both use rowsPerPage, so the strip boundaries and the page count agree.
 */
#include "platform/printing/RasterPrinting.h"

#include "platform/core/AppError.h"
#include "platform/imaging/Raster.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/RasterPainting.h"

#include <QPrinter>
#include <cmath>

namespace qx {

double RasterPrinting::rowsPerPage(const Raster& image, const PageFigures& page) {
  // An image without a vertical resolution is taken as 96 dpi.
  const double yres = image.yRes() > 0 ? image.yRes() : 96.0;
  // printableHeightPx divided by dpiY is the printable height in inches: a 200 dpi image on a
  // 10-inch printable height gives 2000 rows.
  return yres * page.printableHeightPx() / page.dpiY();
}

int RasterPrinting::pageCount(const Raster& image, const PageFigures& page) {
  const double r = rowsPerPage(image, page);
  if (image.isNull() || r <= 0) return 0;
  // The small tolerance keeps an exact fit from rounding up: 4000 rows at 2000 a page give 2
  // pages, even when the division lands just above 2.
  return std::max(1, int(std::ceil(image.height() / r - 1e-9)));
}

int RasterPrinting::print(QPrinter& printer, const Raster& image, double scaleX, const ProgressFn& progress) {
  if (image.isNull()) return 0;
  const PageFigures page = PageFigures::of(printer);
  const double r = rowsPerPage(image, page);
  const int pages = pageCount(image, page);
  const double xres = image.xRes() > 0 ? image.xRes() : 96.0;
  // Printer pixels across: a 1700-pixel-wide image at 200 dpi on a 600 dpi printer with scaleX 1
  // gives 5100.
  const double width = image.width() / xres * page.dpiX() * scaleX;
  PrintDocument doc(printer);
  ProgressReporter report(progress, pages);
  for (int i = 1; i <= pages; ++i) {
    if (i > 1) doc.newPage();
    // Both ends round the same products, so each page starts where the one before ended. With
    // 1333.33 rows a page, page 1 takes rows 0 to 1332 and page 2 starts at row 1333.
    const int top = int(std::lround(r * (i - 1)));
    const int bottom = std::min(image.height(), int(std::lround(r * i)));  // one past
    const int rows = bottom - top;
    if (rows <= 0) continue;
    // The last strip is shorter, and the cap keeps rounding from overrunning the printable height.
    const double height = std::min(rows * page.printableHeightPx() / r, page.printableHeightPx());
    drawRasterRows(doc.painter(), image, top, rows, QRectF(0, 0, width, height));
    doc.checkPainter();
    // Throwing here leaves the document unfinished, so its destructor aborts the job.
    if (!report.update(i)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Cancelled"));
  }
  doc.finish();
  return pages;
}

}  // namespace qx
