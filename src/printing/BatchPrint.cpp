/*
 * The command-line print path: setPrintSize turns the size word into PrintOptions,
 * checkPrintOptions applies the print window's limits against the page figures, and
 * printFilesToPdf joins the two. printFilesToPdf selects the PDF printer first so that the page
 * figures exist. It rejects bad options before any file is opened, then opens every file as a row
 * source. PageLayout draws the pages into a PrintDocument, and the output is committed through
 * PdfTarget only after that document is finished.
 */
#include "printing/BatchPrint.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/printing/PdfTarget.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/Printers.h"

#include <QFileInfo>
#include <QPrinter>
#include <cmath>

namespace qx {

bool setPrintSize(PrintOptions& options, const QString& size) {
  const QString s = size.toLower();
  // The work is done on a copy, so a rejected value leaves the caller's options untouched. Size,
  // percent and fit are all reset so an earlier choice cannot linger: "fit" after "50" gives
  // FullSize at 100 with fitToWidth set.
  PrintOptions o = options;
  o.size = PrintOptions::FullSize;
  o.percent = 100;
  o.fitToWidth = false;
  if (s == QLatin1String("half")) {
    o.size = PrintOptions::HalfSize;
  } else if (s == QLatin1String("fit")) {
    o.fitToWidth = true;
  } else if (s != QLatin1String("full")) {
    bool ok = false;
    o.size = PrintOptions::ScaleTo;
    // "75%" and "75" both give 75. The negated range test also rejects NaN, and "0" or "600"
    // return false.
    o.percent = QString(s).remove(QLatin1Char('%')).toDouble(&ok);
    if (!ok || !(o.percent > 0 && o.percent <= 500)) return false;
  }
  options = o;
  return true;
}

void checkPrintOptions(const PrintOptions& options, const PageFigures& page) {
  if (options.size == PrintOptions::ScaleTo && !(options.percent > 0 && options.percent <= 500))
    throw AppError(ErrorCode::InvalidFormat,
                   QStringLiteral("The scale must be above 0 and at most 500 percent, not %1").arg(options.percent));
  if (!std::isfinite(options.leftMargin) || options.leftMargin < 0)
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("The left margin cannot be negative"));
  if (options.leftMargin > page.paperWidthIn())
    throw AppError(ErrorCode::InvalidFormat,
                   QStringLiteral("The Left Margin setting is greater than current page width. Set the left margin to "
                                  "something less than %1 inches.")
                       .arg(QString::number(page.paperWidthIn(), 'f', 2)));
}

BatchPrintResult printFilesToPdf(const QStringList& files, const QString& output, const PrintOptions& options,
                                 const ProgressFn& progress) {
  if (files.isEmpty()) throw AppError(ErrorCode::FileNotFound, QStringLiteral("No image files to print"));
  QPrinter printer(QPrinter::HighResolution);
  Printers::select(printer, Printers::pdfPrinterName(), output);
  BatchPrintResult result;
  // The page figures are read after the printer is switched to PDF output, so the margin check
  // uses that paper's width.
  result.page = PageFigures::of(printer);
  checkPrintOptions(options, result.page);

  QList<PrintedImage> images;
  for (const QString& path : files) {
    try {
      PrintedImage p;
      // A 1-bit TIFF is decoded band by band while its pages are drawn: never held whole.
      p.rows = imageio::openRows(path);
      p.wellName = imageio::readComments(path)[3];
      images << p;
    } catch (const AppError& e) {
      // The error is rethrown with the same error number and the path put in front of its text.
      throw AppError(e.number(), QStringLiteral("%1: %2").arg(path, e.text()));
    }
  }
  const PageLayout layout(images, options, result.page);
  PdfTarget target(printer, output);
  {
    PrintDocument doc(printer);
    result.pages = layout.print(doc, 1, layout.pageCount(), progress);
    doc.finish();
  }
  target.commit();
  return result;
}

}  // namespace qx
