/*
 * Prints a raster on a printer, scaled in width only when the user agrees to shrink an image wider
 * than the page. The overload that takes a printer asks for the width factor, shows a wait cursor
 * while RasterPrinting renders, and reports any failure other than a cancellation. The overload
 * without a printer selects the application's printer and calls the first overload. For the PDF
 * printer it first asks for a file, and commits the PdfTarget only after printing has succeeded.
 */
#include "segments/ui/SegmentPrinting.h"

#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/PdfTarget.h"
#include "platform/printing/Printers.h"
#include "platform/printing/RasterPrinting.h"

#include <QApplication>
#include <QPrinter>
#include <optional>

namespace qx {

namespace {

// PrintRender gets a message that names the printer and suggests another one; any other error
// shows its text and number.
void showPrintFailure(const AppError& e, const QPrinter& printer) {
  if (e.number() == ErrorCode::PrintRender)
    prompts().inform(QStringLiteral("The current printer, ") + Printers::nameOf(printer) +
                         QStringLiteral(", cannot be used to print from Quorlex with this version of Windows due to "
                                        "incompatibility issues. Try another printer if available."),
                     QStringLiteral("Incompatible Printer!"), Icon::Error);
  else
    prompts().inform(QStringLiteral("Error while printing was : ") + e.text() + QStringLiteral(" # ") +
                         QString::number(e.number()),
                     QStringLiteral("Unexpected Printing Error"), Icon::Error);
}

// The horizontal factor: 1, or the printable width over the image width when the user
// agrees to shrink a wider image; nothing when the user cancelled.
std::optional<double> widthFactor(const Raster& image, const PageFigures& page) {
  // Both widths are in inches. An image with no horizontal resolution counts as 0 wide and so
  // always prints at factor 1. For example, 3000 px at 300 dpi is 10 in; with 8 in printable, Yes
  // gives 0.8 and No gives 1.0.
  const double wp = page.printableWidthIn();
  const double wi = image.xRes() > 0 ? image.width() / image.xRes() : 0;
  if (wi - wp <= 0) return 1.0;
  const Answer a = prompts().ask(QStringLiteral("The image is wider than the current printable width by ") +
                                     QString::number(wi - wp, 'f', 2) +
                                     QStringLiteral(" in. Scale to fit it to the available width and print?"),
                                 QStringLiteral("Segment Printing"), Buttons::YesNoCancel, Icon::Question, Answer::Yes);
  if (a == Answer::Cancel) return std::nullopt;
  return a == Answer::Yes ? wp / wi : 1.0;
}

}  // namespace

bool printSegment(const Raster& image, QPrinter& printer) {
  if (image.isNull()) return false;
  const std::optional<double> scale = widthFactor(image, PageFigures::of(printer));
  if (!scale) return false;
  // The cursor is restored on both the error path and the success path. A Cancelled error returns
  // false without any message.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    RasterPrinting::print(printer, image, *scale);
  } catch (const AppError& e) {
    QApplication::restoreOverrideCursor();
    if (e.number() != ErrorCode::Cancelled) showPrintFailure(e, printer);
    return false;
  }
  QApplication::restoreOverrideCursor();
  return true;
}

bool printSegment(const Raster& image) {
  if (image.isNull()) return false;
  QPrinter printer(QPrinter::HighResolution);
  const QString name = Printers::applicationPrinter();
  if (!Printers::isPdfPrinter(name)) {
    Printers::select(printer, name);
    return printSegment(image, printer);
  }
  FileDialogRequest request;
  request.title = Printers::pdfPrinterName();
  request.filter = QStringLiteral("PDF Files|*.pdf");
  request.initialName = QStringLiteral("segment.pdf");
  request.confirmOverwrite = true;
  const FileDialogResult answer = prompts().saveFile(request);
  // A dismissed dialog or an empty choice prints nothing and returns false.
  if (!answer.accepted || answer.paths.isEmpty()) return false;
  try {
    Printers::select(printer, name, answer.paths.first());
    PdfTarget target(printer, answer.paths.first());
    // A failed or cancelled print returns before commit, so the chosen file is not committed.
    if (!printSegment(image, printer)) return false;
    target.commit();
  } catch (const AppError& e) {
    showPrintFailure(e, printer);
    return false;
  }
  return true;
}

}  // namespace qx
