/*
 * Builds PageFigures from a live QPrinter's page layout and resolution, or from sizes given in
 * inches, and holds every length in twips (1/1440 inch).
 */
#include "platform/printing/PageFigures.h"

#include "platform/printing/Printers.h"

#include <QPageLayout>
#include <QPrinter>

namespace qx {

PageFigures PageFigures::of(const QPrinter& printer) {
  PageFigures f;
  f.printerName = Printers::nameOf(printer);
  const QPageLayout layout = printer.pageLayout();
  const QRectF paper = layout.fullRect(QPageLayout::Point);
  const QRectF printable = layout.paintRect(QPageLayout::Point);
  // Layout rectangles are in points of 1/72 inch, so each point is 20 twips: a 612-point Letter
  // width becomes 12240 twips.
  f.paperWidthTwips = paper.width() * 20.0;
  f.paperHeightTwips = paper.height() * 20.0;
  f.printableWidthTwips = printable.width() * 20.0;
  f.printableHeightTwips = printable.height() * 20.0;
  // A printer that reports no resolution is taken as 72 dpi, which is 20 twips a pixel. One
  // resolution serves both axes.
  const int res = printer.resolution() > 0 ? printer.resolution() : 72;
  f.twipsPerPixelX = 1440.0 / res;
  f.twipsPerPixelY = 1440.0 / res;
  return f;
}

PageFigures PageFigures::make(double paperW, double paperH, double printableW, double printableH, double dpi) {
  PageFigures f;
  // Pages made this way always carry the PDF printer's name.
  f.printerName = Printers::pdfPrinterName();
  f.paperWidthTwips = paperW * 1440.0;
  f.paperHeightTwips = paperH * 1440.0;
  f.printableWidthTwips = printableW * 1440.0;
  f.printableHeightTwips = printableH * 1440.0;
  f.twipsPerPixelX = f.twipsPerPixelY = 1440.0 / dpi;
  return f;
}

}  // namespace qx
