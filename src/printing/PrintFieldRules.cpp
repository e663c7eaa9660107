/*
 * Helpers for the print window with no state of their own: corrections of typed field values, the
 * mapping of the page range lists to printed pages, and the message texts. Each result is built
 * from its arguments alone, with kCrLf between paragraphs.
 */
#include "printing/PrintFieldRules.h"

#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>

namespace qx::PrintRules {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

QString correctedPercent(const QString& text) {
  const double v = leadingNumber(text);
  // "0" or "-5" becomes "10" and "600" becomes "500". A value in range is returned exactly as
  // typed, not reformatted.
  if (v <= 0) return QStringLiteral("10");
  if (v > 500) return QStringLiteral("500");
  return text;
}

void correctPageRange(QString& from, QString& to, int n1) {
  bool okFrom = false, okTo = false;
  int f = from.trimmed().toInt(&okFrom);
  int t = to.trimmed().toInt(&okTo);
  // With n1 5, From "7" and To "3" give 1 and 3, and From "4" and To "2" become 2 and 4. Text that
  // is not a whole number falls back the same way.
  if (!okFrom || f < 1 || f > n1) f = 1;
  if (!okTo || t < 1 || t > n1) t = n1;
  if (t < f) std::swap(f, t);
  from = QString::number(f);
  to = QString::number(t);
}

void printedPages(int from, int to, int n1, int pages, int& first, int& last) {
  first = std::clamp(from, 1, std::max(1, pages));
  // The last To entry, or a To below 1, prints to the end even when the document has more pages
  // than entries: n1 5, pages 8 and To 5 give last 8. Otherwise To is clamped between first and
  // pages.
  last = (to >= n1 || to < 1) ? pages : std::clamp(to, first, pages);
}

QString leftMarginWarning(double leftMargin, double pageWidthIn) {
  // A margin equal to the page width gives no warning.
  if (leftMargin <= pageWidthIn) return {};
  return QStringLiteral("The Left Margin setting is greater than current page width. Set the left margin to something "
                        "less than ") +
         twoDecimals(pageWidthIn) + QStringLiteral(" inches.");
}

SetDefaults defaultsFor(int imageCount) {
  SetDefaults d;
  // With one image, the window selects it, hides the list and uses Full Size. Any other count
  // keeps <All Images>, a visible list and Half Size.
  if (imageCount == 1) {
    d.selectIndex = 1;
    d.listHidden = true;
    d.fullSize = true;
  }
  return d;
}

QString largePreviewQuestion(int pages) {
  return QStringLiteral("Previewing large images or more than 3 pages of standard letter or A4 paper can use large "
                        "amounts of memory.") +
         kCrLf + kCrLf + QStringLiteral(" Do you want to preview all ") + QString::number(pages) +
         QStringLiteral(" pages (Yes), a max of 3 pages (No), or cancel the preview completely?");
}

QString printErrorText(const AppError& error) {
  return QStringLiteral("Error while printing was : ") + error.text() + QStringLiteral(" # ") +
         QString::number(error.number());
}

QString incompatiblePrinterText(const QString& printerName) {
  return QStringLiteral("The current printer, ") + printerName +
         QStringLiteral(", cannot be used to print from Quorlex with this version of Windows due to incompatibility "
                        "issues. Try another printer if available.");
}

QString openErrorText(const AppError& error) {
  return QStringLiteral("Error in Print window. Error was ") + kCrLf + error.text() + kCrLf + QStringLiteral("# ") +
         QString::number(error.number());
}

QString printerHint() {
  return QStringLiteral("Printer property settings such as page size must be made directly from the Window's Control "
                        "Panel > Printers selection.") +
         kCrLf + kCrLf +
         QStringLiteral("Hint: Close and re-open Quorlex's Print window to ensure changes made from the Control Panel > "
                        "Printers are properly recognized.");
}

QString printerSettingsText(const QString& printerName, double paperWidthIn, double paperHeightIn) {
  return QStringLiteral("Printer: ") + printerName + kCrLf + kCrLf + QStringLiteral("Paper Size: ") + twoDecimals(paperWidthIn) +
         QStringLiteral("Wx") + twoDecimals(paperHeightIn) + QStringLiteral("H") + kCrLf + kCrLf;
}

}  // namespace qx::PrintRules
