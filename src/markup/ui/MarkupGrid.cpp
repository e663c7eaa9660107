/*
 * Keeps markup items in a GridModel. Row 0 holds the headers and each later row one item, whose
 * texts sit in keyed columns found through col(). The Use box and colours live in the cells'
 * check-box and colour properties. item() and setItem() convert a row to and from a MarkupItem,
 * and the edit operations read a row, change it through markup's default rules and write it back.
 * Each method taking a row range clamps it to 1..rows()-1, so those edits never reach the header
 * row.
 */
#include "markup/ui/MarkupGrid.h"

#include "platform/settings/KeyFilter.h"

#include <algorithm>

namespace qx {

using namespace markup;

void MarkupGrid::setupColumns() {
  if (g_.cols() != Column::Count) g_.setCols(Column::Count);
  // At least one row must exist so that the header texts written into row 0 below have a row to go
  // to.
  if (g_.rows() < 1) g_.setRows(1);
  g_.setFixedRows(1);
  for (int c = 0; c < Column::Count; ++c) {
    g_.setColKey(c, columnKeys()[c]);
    g_.setText(0, c, headerText(c));
    g_.setColList(c, columnList(c));
  }
}

MarkupItem MarkupGrid::item(int r) const {
  MarkupItem item;
  // Markup column indexes are mapped to grid columns through get(). The Use column is not in this
  // loop; its state comes from the check box.
  for (int c = Column::Type; c < Column::Count; ++c) item.setText(c, get(r, c));
  item.use = UseState(g_.checkBox(r, col(Column::Use)));
  // Colours come from cell background and foreground, not from text, and pass through
  // fixBlackColor on both read and write.
  item.lineColor = fixBlackColor(g_.backColor(r, col(Column::LineColor)));
  item.fillColor = fixBlackColor(g_.backColor(r, col(Column::FillColor)));
  item.fontColor = fixBlackColor(g_.foreColor(r, col(Column::FontProperties)));
  return item;
}

void MarkupGrid::setItem(int r, const MarkupItem& item) {
  if (r < 1 || r >= g_.rows()) return;
  // Only texts that differ are written; unchanged cells are left as they are.
  for (int c = Column::Type; c < Column::Count; ++c)
    if (get(r, c) != item.text(c)) g_.setText(r, col(c), item.text(c));
  g_.setCheckBox(r, col(Column::Use), int(item.use));
  g_.setBackColor(r, col(Column::LineColor), fixBlackColor(item.lineColor));
  g_.setBackColor(r, col(Column::FillColor), fixBlackColor(item.fillColor));
  const int font = col(Column::FontProperties);
  g_.setForeColor(r, font, fixBlackColor(item.fontColor));
  // The font cell's background is derived from its font colour by getContrastColor.
  g_.setBackColor(r, font, getContrastColor(fixBlackColor(item.fontColor)));
}

MarkupTable MarkupGrid::table() const {
  MarkupTable t;
  t.reserve(dataRows());
  // Every data row is taken, unticked ones included; drawing decides later which to use.
  for (int r = 1; r < g_.rows(); ++r) t.append(item(r));
  return t;
}

void MarkupGrid::setTable(const MarkupTable& t) {
  g_.setRows(1);
  g_.setRows(1 + int(t.size()));
  // The i + 1 < rows() guard stops at the rows the grid actually holds if it did not grow to the
  // full size.
  for (int i = 0; i < t.size() && i + 1 < g_.rows(); ++i) setItem(i + 1, t[i]);
}

void MarkupGrid::applyTypeDefaults(int r) {
  if (r < 1 || r >= g_.rows()) return;
  MarkupItem it = item(r);
  markup::applyTypeDefaults(it);
  setItem(r, it);
}

void MarkupGrid::applyEditDefaults(int r, int c) {
  if (r < 1 || r >= g_.rows()) return;
  MarkupItem it = item(r);
  int column = -1;
  // Maps grid column c back to its markup column; when none matches, -1 is passed on to the
  // default rules.
  for (int k = 0; k < Column::Count; ++k)
    if (col(k) == c) column = k;
  markup::applyEditDefaults(it, column);
  setItem(r, it);
}

int MarkupGrid::insertItem(int currentRow, bool copy) {
  int p;
  // Examples: an empty table inserts at 1; current row 3 inserts at 4; current row 0 or an
  // out-of-range row inserts at rows(), after the last row.
  if (dataRows() == 0)
    p = 1;
  else if (currentRow > 0 && currentRow < g_.rows())
    p = currentRow + 1;
  else
    p = g_.rows();
  // When addItem fails, -1 is returned and no row is filled.
  if (!g_.addItem(QString(), p)) return -1;
  // A copy into an empty table (p = 1) has no row above it, so the new row is left as addItem made
  // it, without the Top defaults.
  if (copy && p > 1) {
    setItem(p, item(p - 1));
  } else if (!copy) {
    MarkupItem it;
    it.type = QStringLiteral("Top");
    it.use = UseState::Ticked;
    // The Top defaults are those an edit of the Type column would apply.
    markup::applyEditDefaults(it, Column::Type);
    setItem(p, it);
  }
  return p;
}

void MarkupGrid::applyCell(int srcRow, int srcCol, int firstRow, int lastRow) {
  // srcCol is a grid column index, not a markup column. The range may be given in either order and
  // is clamped to the data rows.
  if (!g_.isValid(srcRow, srcCol)) return;
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, g_.rows() - 1);
  const QString text = g_.text(srcRow, srcCol);
  const int back = g_.backColor(srcRow, srcCol), fore = g_.foreColor(srcRow, srcCol);
  for (int r = firstRow; r <= lastRow; ++r) {
    g_.setText(r, srcCol, text);
    g_.setBackColor(r, srcCol, back);
    g_.setForeColor(r, srcCol, fore);
  }
}

void MarkupGrid::setUse(int firstRow, int lastRow, int state) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, g_.rows() - 1);
  const int c = col(Column::Use);
  // The whole clamped range is set in one setCell call.
  if (firstRow <= lastRow) g_.setCell(CellSetting::CheckBox, firstRow, c, lastRow, c, state);
}

bool MarkupGrid::pasteAllowed(int firstCol) const {
  static const QList<int> refused{Column::Use,       Column::Type,      Column::LineThickness,
                                  Column::LineColor, Column::FillColor, Column::LineStyle,
                                  Column::FillStyle, Column::FontProperties, Column::RemarkPosition};
  // Only the selection's first column is checked against the refused list.
  if (firstCol < 0) return false;
  for (int c : refused)
    if (col(c) == firstCol) return false;
  return true;
}

bool MarkupGrid::paste(const QString& text, int row1, int col1, int row2, int col2) {
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  if (row1 < 1 || !pasteAllowed(col1)) return false;
  // Text with tabs or line breaks, or a selection wider than one column, goes to setClip anchored
  // at (row1, col1). A single value fills every selected row of the column: "12.5" over rows 2..5
  // writes 12.5 into all four, stopping at the last row.
  if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
      col2 > col1) {
    g_.setClip(row1, col1, text);
  } else {
    for (int r = row1; r <= row2 && r < g_.rows(); ++r) g_.setText(r, col1, text);
  }
  return true;
}

int MarkupGrid::filterEditorKey(int c, int key, const QString& editText) const {
  if (c == col(Column::Remark)) {
    // A "^" would become a line break once the table is saved and read back.
    if (key == '^') return 0;
    return filterKey(key, KeyMode::FreeText);
  }
  // Depths accept signed decimals, Left and Right unsigned ones; rejectSecondDot sees the editor
  // text so that a second decimal point can be refused.
  if (c == col(Column::ShallowDepth) || c == col(Column::DeepDepth))
    return filterKey(rejectSecondDot(editText, key), KeyMode::SignedDecimal);
  if (c == col(Column::Left) || c == col(Column::Right))
    return filterKey(rejectSecondDot(editText, key), KeyMode::UnsignedDecimal);
  // Other columns pass only 8 (Backspace) and 13 (Enter).
  if (key == 8 || key == 13) return key;
  return 0;  // list, colour, button and Use columns take no typed keys
}

// A column that has a value list ends its edit on any change.
bool MarkupGrid::endsEditOnChange(int c) const { return !g_.colList(c).isEmpty(); }

void MarkupGrid::setColor(int c, int firstRow, int lastRow, int rgb) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, g_.rows() - 1);
  // c is a grid column index; the range is clamped and one setCell colours the whole block.
  if (firstRow <= lastRow) g_.setCell(CellSetting::BackColor, firstRow, c, lastRow, c, fixBlackColor(rgb));
}

void MarkupGrid::setFont(int c, int firstRow, int lastRow, const QString& fontText, int fontRgb) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, g_.rows() - 1);
  if (firstRow > lastRow) return;
  const int fore = fixBlackColor(fontRgb);
  // Text, font colour and background are each set over the same clamped block, so all three stay
  // in step across rows.
  g_.setCell(CellSetting::Text, firstRow, c, lastRow, c, fontText);
  g_.setCell(CellSetting::ForeColor, firstRow, c, lastRow, c, fore);
  g_.setCell(CellSetting::BackColor, firstRow, c, lastRow, c, getContrastColor(fore));
}

QString MarkupGrid::tableListing() const {
  const QString tabs = QStringLiteral("\t\t");
  QString out = QStringLiteral("Type") + tabs + QStringLiteral("From ") + tabs + QStringLiteral("Right") + tabs +
                QStringLiteral("Remark") + QStringLiteral("\r\n\r\n");
  for (int r = 1; r < g_.rows(); ++r) {
    // Rows whose box state equals UseState::None are left out; any other state, ticked or not, is
    // listed.
    if (g_.checkBox(r, col(Column::Use)) == int(UseState::None)) continue;
    QString type = get(r, Column::Type);
    // Any type containing "Top" is listed as just "Top", for example "Formation Top".
    if (type.contains(QLatin1String("Top"))) type = QStringLiteral("Top");
    out += type + tabs + get(r, Column::ShallowDepth) + tabs + get(r, Column::DeepDepth) + tabs +
           get(r, Column::Remark) + QStringLiteral("\r\n");
  }
  return out;
}

QString MarkupGrid::applySourceText(int row, int c) const {
  // A colour cell shows its value as a colour, so the caption uses the word "Color" instead of the
  // cell's text.
  if (c == col(Column::LineColor) || c == col(Column::FillColor)) return QStringLiteral("Color");
  return g_.text(row, c);
}

}  // namespace qx
