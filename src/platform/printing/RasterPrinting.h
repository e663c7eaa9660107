#pragma once
// Printing one image straight to a printer, without a preview: the image in page-high
// strips, one inch of the image one inch on paper vertically, its width scaled by a
// factor. Used by the segment windows.

#include "platform/imaging/Progress.h"

class QPrinter;

namespace qx {

class Raster;
struct PageFigures;

class RasterPrinting {
 public:
  // Rows of the image on one page: vertical resolution x printable height (inches).
  static double rowsPerPage(const Raster& image, const PageFigures& page);
  // Pages the image needs: every row printed once.
  static int pageCount(const Raster& image, const PageFigures& page);
  // Prints the image in page-high strips, its width times scaleX. Starts and ends the
  // print document. Throws AppError(PrintRender) when the printer refuses a page or a
  // strip, AppError(Cancelled) when progress asks to stop, and AppError(FileAccess) when
  // the document cannot be started. Returns the number of pages printed.
  static int print(QPrinter& printer, const Raster& image, double scaleX, const ProgressFn& progress = {});
};

}  // namespace qx
