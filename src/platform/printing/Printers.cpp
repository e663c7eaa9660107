/*
 * Lists and chooses printers, always adding a PDF printer under a fixed name. It points a QPrinter
 * either at a machine printer or at PDF output on paper chosen by locale. nameOf maps a QPrinter
 * back to the name the lists use.
 */
#include "platform/printing/Printers.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace qx {

QString Printers::pdfPrinterName() { return QStringLiteral("Print to File (PDF)"); }

// Case is ignored, so any capitalisation of the PDF name selects PDF output.
bool Printers::isPdfPrinter(const QString& name) { return name.compare(pdfPrinterName(), Qt::CaseInsensitive) == 0; }

QStringList Printers::names() {
  QStringList out = QPrinterInfo::availablePrinterNames();
  // A machine printer spelt exactly like the PDF printer is dropped, so the name appears only once
  // and last.
  out.removeAll(pdfPrinterName());
  out << pdfPrinterName();
  return out;
}

QString Printers::systemDefault() { return QPrinterInfo::defaultPrinterName(); }

QString Printers::applicationPrinter() {
  const QString name = systemDefault();
  // With no system default, the program still has a printer to print to: the PDF printer.
  return name.isEmpty() ? pdfPrinterName() : name;
}

void Printers::select(QPrinter& printer, const QString& name, const QString& pdfPath) {
  // A name the print system does not list falls through to PDF output instead of failing.
  if (!isPdfPrinter(name) && QPrinterInfo::availablePrinterNames().contains(name)) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    return;
  }
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  // Paper of the user's country, with the unprintable border of an ordinary printer.
  const bool metric = QLocale::system().measurementSystem() == QLocale::MetricSystem &&
                      QLocale::system().territory() != QLocale::UnitedStates;
  // A4 when the locale measures in metric outside the United States, otherwise Letter. Both get a
  // quarter-inch margin on every side.
  printer.setPageLayout(QPageLayout(QPageSize(metric ? QPageSize::A4 : QPageSize::Letter), QPageLayout::Portrait,
                                    QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
  printer.setDocName(QStringLiteral("Quorlex"));
  printer.setCreator(QStringLiteral("Quorlex"));
}

QString Printers::nameOf(const QPrinter& printer) {
  // Both PDF output and a printer with no name report the PDF printer's name.
  if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) return pdfPrinterName();
  return printer.printerName();
}

}  // namespace qx
