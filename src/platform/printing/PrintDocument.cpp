/*
 * Wraps a QPainter begun on a QPrinter: the constructor starts the document, pages are drawn
 * through painter(), and finish() ends it. When finish() is never reached, the destructor aborts
 * the job.
 */
#include "platform/printing/PrintDocument.h"

#include "platform/core/AppError.h"
#include "platform/printing/Printers.h"

#include <QFileInfo>
#include <QPrinter>

namespace qx {

PrintDocument::PrintDocument(QPrinter& printer) : printer_(printer) {
  if (!painter_.begin(&printer_)) {
    // A failed start on PDF output is reported as a file problem, naming only the file and not its
    // folder.
    if (printer_.outputFormat() == QPrinter::PdfFormat)
      throw AppError(ErrorCode::FileAccess,
                     QStringLiteral("Cannot write the file %1").arg(QFileInfo(printer_.outputFileName()).fileName()));
    throw AppError(ErrorCode::PrintRender,
                   QStringLiteral("The printer %1 could not start the document").arg(Printers::nameOf(printer_)));
  }
}

PrintDocument::~PrintDocument() {
  // Aborting before end discards a partly printed job, for example when a page throws while it is
  // rendered.
  if (!ended_ && painter_.isActive()) {
    printer_.abort();
    painter_.end();
  }
}

void PrintDocument::newPage() {
  if (!printer_.newPage()) throw AppError(ErrorCode::PrintRender, QStringLiteral("The printer refused a new page"));
}

void PrintDocument::checkPainter() {
  if (!painter_.isActive() || printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted)
    throw AppError(ErrorCode::PrintRender, QStringLiteral("The printer failed while a page was rendered"));
}

void PrintDocument::finish() {
  // A failure noticed during the last page is reported before the document is ended.
  checkPainter();
  // Set before end so that the destructor does not abort, even when end itself fails.
  ended_ = true;
  if (!painter_.end() || printer_.printerState() == QPrinter::Error)
    throw AppError(ErrorCode::PrintRender, QStringLiteral("The printer failed at the end of the document"));
}

}  // namespace qx
