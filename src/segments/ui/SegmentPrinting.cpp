#include "segments/ui/SegmentPrinting.h"

#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "segments/SegmentPrint.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>

namespace qx {

bool printSegment(const Raster& image, QPrinter& printer) {
  if (image.isNull()) return false;
  const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
  const double excess = excessWidthInches(image, printable.width());
  double scale = 1;
  if (excess > 0) {
    const Answer a = prompts().ask(QStringLiteral("The image is wider than the current printable width by ") +
                                       QString::number(excess, 'f', 2) +
                                       QStringLiteral(" in. Scale to fit it to the available width and print?"),
                                   QStringLiteral("Segment Printing"), Buttons::YesNoCancel, Icon::Question, Answer::Yes);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) scale = printable.width() / (printable.width() + excess);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPainter painter;
  bool ok = false;
  try {
    if (!painter.begin(&printer))
      throw AppError(ErrorCode::PrintRender, QStringLiteral("The printer could not start the document"));
    const double dpi = printer.resolution();
    paintSegmentPages(image, planSegmentPages(image, printable.size(), dpi, dpi, scale), painter, printer);
    ok = painter.end();
    if (!ok) throw AppError(ErrorCode::PrintRender, QStringLiteral("The printer could not finish the document"));
  } catch (const AppError& e) {
    if (painter.isActive()) painter.end();
    QApplication::restoreOverrideCursor();
    if (e.number() == ErrorCode::PrintRender)
      prompts().inform(QStringLiteral("The current printer, ") + printer.printerName() +
                           QStringLiteral(", cannot be used to print from Quorlex with this version of Windows due to "
                                          "incompatibility issues. Try another printer if available."),
                       QStringLiteral("Incompatible Printer!"), Icon::Error);
    else
      prompts().inform(QStringLiteral("Error while printing was : ") + e.text() + QStringLiteral(" # ") +
                           QString::number(e.number()),
                       QStringLiteral("Unexpected Printing Error"), Icon::Error);
    return false;
  }
  QApplication::restoreOverrideCursor();
  return ok;
}

}  // namespace qx
