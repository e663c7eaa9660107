#pragma once
// The figures of a printer's page in 1/1440 inch (twips): the paper, the printable area
// and the size of one printer pixel.

#include <QString>

class QPrinter;

namespace qx {

struct PageFigures {
  QString printerName;
  double paperWidthTwips = 0;
  double paperHeightTwips = 0;
  double printableWidthTwips = 0;
  double printableHeightTwips = 0;
  double twipsPerPixelX = 1;  // 1/1440 inch per printer pixel
  double twipsPerPixelY = 1;

  double paperWidthIn() const { return paperWidthTwips / 1440.0; }
  double paperHeightIn() const { return paperHeightTwips / 1440.0; }
  double printableWidthIn() const { return printableWidthTwips / 1440.0; }
  double printableHeightIn() const { return printableHeightTwips / 1440.0; }
  double dpiX() const { return 1440.0 / twipsPerPixelX; }
  double dpiY() const { return 1440.0 / twipsPerPixelY; }
  double printableWidthPx() const { return printableWidthTwips / twipsPerPixelX; }
  double printableHeightPx() const { return printableHeightTwips / twipsPerPixelY; }
  bool isValid() const { return paperWidthTwips > 0 && printableHeightTwips > 0 && twipsPerPixelY > 0; }

  // The figures of the printer's current page layout and resolution.
  static PageFigures of(const QPrinter& printer);
  // A page of the given sizes in inches at dpi dots per inch (tests, benchmarks).
  static PageFigures make(double paperW, double paperH, double printableW, double printableH, double dpi);
};

}  // namespace qx
