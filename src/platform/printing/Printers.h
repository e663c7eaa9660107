#pragma once
// The printers the program can print to: the machine's printers as the print system lists
// them, and always a PDF printer, "Print to File (PDF)", so that a printer exists on every
// machine. The application's printer is the system's default printer when there is one,
// else the PDF printer.

#include <QString>
#include <QStringList>

class QPrinter;

namespace qx {

class Printers {
 public:
  // The name of the PDF printer as every list shows it.
  static QString pdfPrinterName();
  static bool isPdfPrinter(const QString& name);

  // The machine's printers followed by the PDF printer.
  static QStringList names();
  // The machine's default printer, "" when it has none.
  static QString systemDefault();
  // The printer the program prints to unless the user chooses another.
  static QString applicationPrinter();

  // Points the printer at the named printer; the PDF printer (or a name the machine does
  // not know) writes a PDF file to pdfPath. Page figures come from the printer's own
  // default paper, at its full resolution.
  static void select(QPrinter& printer, const QString& name, const QString& pdfPath = {});
  // The name of the printer a QPrinter is set to.
  static QString nameOf(const QPrinter& printer);
};

}  // namespace qx
