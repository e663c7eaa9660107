#pragma once
// The rules of the print window's fields and the texts it shows, kept apart from the
// window: corrections of the scale percentage and the page range, the left margin check,
// the defaults of the print set, the questions and the failure messages.

#include <QString>

namespace qx {

class AppError;

namespace PrintRules {

// A length or size in the print texts: two decimals.
QString twoDecimals(double v);

// "Scale By (%)" on leaving: a value not above 0 becomes "10", one above 500 "500".
QString correctedPercent(const QString& text);

// "Print From Page" / "To Page" on leaving, with n1 entries: From outside 1..n1 becomes 1,
// To outside 1..n1 becomes n1; both exchanged when To < From.
void correctPageRange(QString& from, QString& to, int n1);

// The pages a print run prints, first..last of `pages`: from the range lists, where the
// last entry of "To Page" means to the end of the document.
void printedPages(int from, int to, int n1, int pages, int& first, int& last);

// The warning when the left margin is wider than the page; "" when it fits.
QString leftMarginWarning(double leftMargin, double pageWidthIn);

// Defaults of a newly opened window: the "Select" entry (0 "<All Images>", 1 the only
// image), whether the list is hidden, and Full Size (true) or Half Size.
struct SetDefaults {
  int selectIndex = 0;
  bool listHidden = false;
  bool fullSize = false;
};
SetDefaults defaultsFor(int imageCount);

QString largePreviewQuestion(int pages);
QString printErrorText(const AppError& error);
QString incompatiblePrinterText(const QString& printerName);
QString openErrorText(const AppError& error);
QString printerHint();
QString printerSettingsText(const QString& printerName, double paperWidthIn, double paperHeightIn);

}  // namespace PrintRules
}  // namespace qx
