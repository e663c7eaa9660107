/*
 * Stores an editable table as one row-major vector of cells, with parallel per-column and per-row
 * vectors for keys, list texts, widths, heights and hidden flags. Every mutation keeps these
 * vectors sized to rows_ and cols_. Mutations report to views through the Qt model protocol: reset
 * for a resize, insert, remove and move notifications for rows, dataChanged for cell edits, and
 * layoutSettingsChanged for layout. Block operations share clampBlock, so out-of-range corners are
 * cut back to the table rather than rejected. The same cells are exposed through direct accessors
 * and through Qt item roles, and both paths end in setCell.
 */
#include "platform/grid/GridModel.h"

#include <QColor>
#include <QRegularExpression>
#include <algorithm>

namespace qx {

namespace {

// Orders a block's corners and limits it to the table; an empty result has row1 > row2 or
// col1 > col2.
void clampBlock(int& row1, int& col1, int& row2, int& col2, int rows, int cols) {
  // Swaps first, so (5,5,2,2) becomes (2,2,5,5) before clipping. On an empty table row2 becomes
  // -1, which makes any block empty.
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  row1 = std::max(row1, 0);
  col1 = std::max(col1, 0);
  row2 = std::min(row2, rows - 1);
  col2 = std::min(col2, cols - 1);
}

}  // namespace


bool GridCell::operator==(const GridCell& other) const {
  return text == other.text && picture == other.picture && pictureAlignment == other.pictureAlignment &&
         checkBox == other.checkBox && backColor == other.backColor && foreColor == other.foreColor &&
         data == other.data;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

static int clampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

void GridModel::resize(int rows, int cols) {
  rows = clampInt(rows, 0, kMaxRows);
  cols = clampInt(cols, 0, kMaxCols);
  // Caps the cell count by cutting rows. For example, 1000 rows by 4096 columns would be 4,096,000
  // cells, so rows becomes 2,000,000 / 4096 = 488. max(cols,1) avoids dividing by zero.
  if (qint64(rows) * cols > kMaxCells) rows = int(kMaxCells / std::max(cols, 1));
  if (rows == rows_ && cols == cols_) return;
  beginResetModel();
  std::vector<GridCell> cells(size_t(rows) * size_t(cols));
  const int keepRows = std::min(rows, rows_), keepCols = std::min(cols, cols_);
  // at() still uses the old cols_ here, so the overlapping top-left block is moved before cols_
  // changes. Reordering these steps would scramble cells.
  for (int r = 0; r < keepRows; ++r)
    for (int c = 0; c < keepCols; ++c) cells[size_t(r) * size_t(cols) + size_t(c)] = std::move(at(r, c));
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
  while (colKeys_.size() < cols) colKeys_.append(QString());
  while (colLists_.size() < cols) colLists_.append(QString());
  // Pads with empty texts when growing and truncates when shrinking.
  colKeys_.resize(cols);
  colLists_.resize(cols);
  colWidths_.resize(size_t(cols), -1);
  colHidden_.resize(size_t(cols), 0);
  rowHeights_.resize(size_t(rows), -1);
  rowHidden_.resize(size_t(rows), 0);
  // Fixed rows and columns never exceed the new size.
  fixedRows_ = std::min(fixedRows_, rows_);
  fixedCols_ = std::min(fixedCols_, cols_);
  endResetModel();
  emit layoutSettingsChanged();
}

void GridModel::setRows(int rows) { resize(rows, cols_); }
void GridModel::setCols(int cols) { resize(rows_, cols); }

void GridModel::setFixedRows(int n) {
  fixedRows_ = clampInt(n, 0, rows_);
  // The whole table is reported because the fixed state changes background, alignment and flags
  // across the table.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void GridModel::setFixedCols(int n) {
  fixedCols_ = clampInt(n, 0, cols_);
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

const GridCell* GridModel::cellAt(int row, int col) const { return isValid(row, col) ? &at(row, col) : nullptr; }

QVariant GridModel::cell(CellSetting setting, int row, int col) const {
  if (!isValid(row, col)) return {};
  const GridCell& c = at(row, col);
  switch (setting) {
    case CellSetting::Text: return c.text;
    case CellSetting::Picture: return c.picture;
    case CellSetting::PictureAlignment: return c.pictureAlignment;
    case CellSetting::CheckBox: return c.checkBox;
    case CellSetting::BackColor: return c.backColor;
    case CellSetting::ForeColor: return c.foreColor;
    case CellSetting::Value: return value(row, col);
    case CellSetting::Data: return c.data;
  }
  return {};
}

void GridModel::setCell(CellSetting setting, int row, int col, const QVariant& value) {
  setCell(setting, row, col, row, col, value);
}

void GridModel::setCell(CellSetting setting, int row1, int col1, int row2, int col2, const QVariant& value) {
  clampBlock(row1, col1, row2, col2, rows_, cols_);
  // Value is derived from the text and cannot be written.
  if (row1 > row2 || col1 > col2 || setting == CellSetting::Value) return;
  for (int r = row1; r <= row2; ++r) {
    for (int c = col1; c <= col2; ++c) {
      GridCell& cell = at(r, c);
      switch (setting) {
        case CellSetting::Text: cell.text = value.toString(); break;
        case CellSetting::Picture: cell.picture = value.value<QImage>(); break;
        case CellSetting::PictureAlignment: cell.pictureAlignment = value.toInt(); break;
        // Values outside 0..2 are clamped, for example 7 becomes Unchecked (2).
        case CellSetting::CheckBox: cell.checkBox = clampInt(value.toInt(), 0, 2); break;
        // Bits above 24 are dropped, so only packed RGB is kept.
        case CellSetting::BackColor: cell.backColor = value.toInt() & 0xFFFFFF; break;
        case CellSetting::ForeColor: cell.foreColor = value.toInt() & 0xFFFFFF; break;
        case CellSetting::Data: cell.data = value; break;
        case CellSetting::Value: break;
      }
    }
  }
  cellChanged(row1, col1, row2, col2);
}

void GridModel::cellChanged(int row1, int col1, int row2, int col2) {
  emit dataChanged(index(row1, col1), index(row2, col2));
}

QString GridModel::text(int row, int col) const { return isValid(row, col) ? at(row, col).text : QString(); }
void GridModel::setText(int row, int col, const QString& t) { setCell(CellSetting::Text, row, col, t); }
int GridModel::checkBox(int row, int col) const { return isValid(row, col) ? at(row, col).checkBox : 0; }
void GridModel::setCheckBox(int row, int col, int state) { setCell(CellSetting::CheckBox, row, col, state); }
int GridModel::backColor(int row, int col) const { return isValid(row, col) ? at(row, col).backColor : 0; }
void GridModel::setBackColor(int row, int col, int rgb) { setCell(CellSetting::BackColor, row, col, rgb); }
int GridModel::foreColor(int row, int col) const { return isValid(row, col) ? at(row, col).foreColor : 0; }
void GridModel::setForeColor(int row, int col, int rgb) { setCell(CellSetting::ForeColor, row, col, rgb); }
QVariant GridModel::userData(int row, int col) const { return isValid(row, col) ? at(row, col).data : QVariant(); }
void GridModel::setUserData(int row, int col, const QVariant& d) { setCell(CellSetting::Data, row, col, d); }
QImage GridModel::picture(int row, int col) const { return isValid(row, col) ? at(row, col).picture : QImage(); }

void GridModel::setPicture(int row, int col, const QImage& picture, int alignment) {
  if (!isValid(row, col)) return;
  at(row, col).picture = picture;
  at(row, col).pictureAlignment = alignment;
  cellChanged(row, col, row, col);
}

double GridModel::value(int row, int col) const {
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  // Reads only a leading number. For example, " 12.5kg" gives 12.5, ".5" gives 0.5, "1e3x" gives
  // 1000, and "abc" or "-" gives 0.
  const QRegularExpressionMatch m = number.match(text(row, col).trimmed());
  return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

QString GridModel::colKey(int col) const { return (col >= 0 && col < cols_) ? colKeys_[col] : QString(); }

void GridModel::setColKey(int col, const QString& key) {
  if (col >= 0 && col < cols_) colKeys_[col] = key;
}

int GridModel::colIndex(const QString& key) const {
  // An empty key never matches, so unkeyed columns are not found. With duplicate keys, the first
  // column wins.
  if (key.isEmpty()) return -1;
  return int(colKeys_.indexOf(key));
}

QString GridModel::colList(int col) const { return (col >= 0 && col < cols_) ? colLists_[col] : QString(); }

void GridModel::setColList(int col, const QString& list) {
  if (col >= 0 && col < cols_) colLists_[col] = list;
}

// editListSet_ decides, not emptiness, so an empty per-cell list forces a plain editor even when
// the column has a list.
QString GridModel::listFor(int /*row*/, int col) const { return editListSet_ ? editList_ : colList(col); }

GridModel::ListKind GridModel::listKind(const QString& list) {
  if (list.isEmpty()) return ListKind::None;
  if (list == QLatin1String("...")) return ListKind::Button;
  // Only the exact text "..." is a button. A leading bar makes the list editable.
  if (list.startsWith(QLatin1Char('|'))) return ListKind::EditableList;
  return ListKind::DropDown;
}

QStringList GridModel::listItems(const QString& list) {
  if (listKind(list) == ListKind::Button || list.isEmpty()) return {};
  QString body = list.startsWith(QLatin1Char('|')) ? list.mid(1) : list;
  // split keeps empty parts. For example, "|A||B" gives A, an empty item, and B.
  return body.split(QLatin1Char('|'));
}

int GridModel::colWidth(int col) const { return (col >= 0 && col < cols_) ? colWidths_[size_t(col)] : -1; }
int GridModel::rowHeight(int row) const { return (row >= 0 && row < rows_) ? rowHeights_[size_t(row)] : -1; }
bool GridModel::isColHidden(int col) const { return col >= 0 && col < cols_ && colHidden_[size_t(col)]; }
bool GridModel::isRowHidden(int row) const { return row >= 0 && row < rows_ && rowHidden_[size_t(row)]; }

void GridModel::setColWidth(int col, int width) {
  if (col < 0 || col >= cols_) return;
  // Clamped to -1..100000. For example, -5 is stored as -1, meaning the view's default.
  colWidths_[size_t(col)] = std::max(-1, std::min(width, 100000));
  emit layoutSettingsChanged();
}

void GridModel::setRowHeight(int row, int height) {
  if (row < 0 || row >= rows_) return;
  rowHeights_[size_t(row)] = std::max(-1, std::min(height, 100000));
  emit layoutSettingsChanged();
}

void GridModel::setColHidden(int col, bool hidden) {
  if (col < 0 || col >= cols_) return;
  colHidden_[size_t(col)] = hidden;
  emit layoutSettingsChanged();
}

void GridModel::setRowHidden(int row, bool hidden) {
  if (row < 0 || row >= rows_) return;
  rowHidden_[size_t(row)] = hidden;
  emit layoutSettingsChanged();
}

bool GridModel::addItem(const QString& text, int index) {
  if (index < 0) index = rows_;
  // Refuses an insert past the end, or one that would break the row or cell limits.
  if (index > rows_ || rows_ >= kMaxRows || qint64(rows_ + 1) * cols_ > kMaxCells) return false;
  beginInsertRows(QModelIndex(), index, index);
  // A row is cols_ consecutive cells starting at index * cols_.
  cells_.insert(cells_.begin() + ptrdiff_t(size_t(index) * size_t(cols_)), size_t(cols_), GridCell());
  rowHeights_.insert(rowHeights_.begin() + index, -1);
  rowHidden_.insert(rowHidden_.begin() + index, 0);
  ++rows_;
  if (!text.isEmpty()) {
    const QStringList fields = text.split(QLatin1Char('\t'));
    // Fields beyond the last column are ignored, and missing ones leave cells empty. The text is
    // filled before endInsertRows, so views first see the row already filled.
    for (int c = 0; c < cols_ && c < fields.size(); ++c) at(index, c).text = fields[c];
  }
  endInsertRows();
  return true;
}

bool GridModel::removeItem(int index) {
  // Fixed rows are refused.
  if (index < fixedRows_ || index >= rows_) return false;
  beginRemoveRows(QModelIndex(), index, index);
  auto first = cells_.begin() + ptrdiff_t(size_t(index) * size_t(cols_));
  cells_.erase(first, first + cols_);
  rowHeights_.erase(rowHeights_.begin() + index);
  rowHidden_.erase(rowHidden_.begin() + index);
  --rows_;
  endRemoveRows();
  return true;
}

bool GridModel::moveRow(int from, int to) {
  if (from < fixedRows_ || from >= rows_ || to < fixedRows_ || to >= rows_) return false;
  if (from == to) return true;
  // Qt's destination is the row before which the moved row lands, in the old numbering.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  std::vector<GridCell> moved(std::make_move_iterator(cells_.begin() + ptrdiff_t(size_t(from) * size_t(cols_))),
                              std::make_move_iterator(cells_.begin() + ptrdiff_t(size_t(from + 1) * size_t(cols_))));
  auto first = cells_.begin() + ptrdiff_t(size_t(from) * size_t(cols_));
  cells_.erase(first, first + cols_);
  // After the erase, to is in the new numbering, which is the row's final position.
  cells_.insert(cells_.begin() + ptrdiff_t(size_t(to) * size_t(cols_)), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
  // The row's height and hidden flag travel with its cells.
  const int h = rowHeights_[size_t(from)];
  const char hid = rowHidden_[size_t(from)];
  rowHeights_.erase(rowHeights_.begin() + from);
  rowHidden_.erase(rowHidden_.begin() + from);
  rowHeights_.insert(rowHeights_.begin() + to, h);
  rowHidden_.insert(rowHidden_.begin() + to, hid);
  endMoveRows();
  return true;
}

QString GridModel::clip(int row1, int col1, int row2, int col2) const {
  clampBlock(row1, col1, row2, col2, rows_, cols_);
  QString out;
  for (int r = row1; r <= row2; ++r) {
    // For example, a 2×2 block gives "a\tb\rc\td". An empty block gives an empty text.
    if (r > row1) out += QLatin1Char('\r');
    for (int c = col1; c <= col2; ++c) {
      if (c > col1) out += QLatin1Char('\t');
      out += at(r, c).text;
    }
  }
  return out;
}

void GridModel::setClip(int row, int col, const QString& text, int* lastRow, int* lastCol) {
  int lr = -1, lc = -1;
  if (isValid(row, col)) {
    QString t = text;
    // CR LF is replaced first, so that it becomes one CR rather than two breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (t.endsWith(QLatin1Char('\r'))) t.chop(1);  // a trailing row break ends the block
    const QStringList lines = t.split(QLatin1Char('\r'));
    // Rows and columns beyond the table are dropped. For example, "a\tb\rc" at (1,1) of a 3×3
    // table writes (1,1), (1,2) and (2,1), leaving lastRow 2 and lastCol 2.
    for (int i = 0; i < lines.size() && row + i < rows_; ++i) {
      const QStringList fields = lines[i].split(QLatin1Char('\t'));
      for (int j = 0; j < fields.size() && col + j < cols_; ++j) {
        at(row + i, col + j).text = fields[j];
        lr = std::max(lr, row + i);
        lc = std::max(lc, col + j);
      }
    }
    // One dataChanged covers the bounding block of what was written. An empty text still writes an
    // empty text into (row, col).
    if (lr >= 0) cellChanged(row, col, lr, lc);
  }
  if (lastRow) *lastRow = lr;
  if (lastCol) *lastCol = lc;
}

void GridModel::clear(int row1, int col1, int row2, int col2, ClearWhat what) {
  clampBlock(row1, col1, row2, col2, rows_, cols_);
  if (row1 > row2 || col1 > col2) return;
  for (int r = row1; r <= row2; ++r) {
    for (int c = col1; c <= col2; ++c) {
      GridCell& cell = at(r, c);
      if (what == ClearWhat::Text) {
        cell.text.clear();
      } else if (what == ClearWhat::Formatting) {
        // Formatting resets everything but the text.
        const QString keep = cell.text;
        cell = GridCell();
        cell.text = keep;
      } else {
        cell = GridCell();
      }
    }
  }
  cellChanged(row1, col1, row2, col2);
}

void GridModel::clearAll(ClearWhat what) {
  // Skipped on an empty table, where the full block would have negative corners.
  if (rows_ > 0 && cols_ > 0) clear(0, 0, rows_ - 1, cols_ - 1, what);
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

// Red is the low byte. For example, 255 gives pure red, and 65536 gives a blue level of 1.
QColor GridModel::toColor(int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
int GridModel::fromColor(const QColor& color) { return color.red() + 256 * color.green() + 65536 * color.blue(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !isValid(index.row(), index.column())) return {};
  const GridCell& c = at(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return c.text;
    case Qt::CheckStateRole:
      // A cell without a check box returns no state, so no check box is drawn.
      if (c.checkBox == CheckBoxState::None) return {};
      return c.checkBox == CheckBoxState::Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
      // A cell's own colour wins over the grey shown for fixed cells.
      if (c.backColor != 0) return toColor(c.backColor);
      if (isFixed(index.row(), index.column())) return QColor(224, 224, 224);
      return {};
    case Qt::ForegroundRole: return c.foreColor != 0 ? QVariant(toColor(c.foreColor)) : QVariant();
    case Qt::DecorationRole: return c.picture.isNull() ? QVariant() : QVariant(c.picture);
    case Qt::TextAlignmentRole:
      if (isFixed(index.row(), index.column())) return int(Qt::AlignCenter);
      return {};
    case Qt::UserRole: return c.data;
    default: return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !isValid(index.row(), index.column())) return false;
  if (role == Qt::EditRole || role == Qt::DisplayRole) {
    setText(index.row(), index.column(), value.toString());
    return true;
  }
  if (role == Qt::CheckStateRole) {
    // Any state other than Checked, including partially checked, is stored as Unchecked. This also
    // gives a check box to a cell that had none.
    const auto state = Qt::CheckState(value.toInt());
    setCheckBox(index.row(), index.column(), state == Qt::Checked ? CheckBoxState::Checked : CheckBoxState::Unchecked);
    return true;
  }
  if (role == Qt::UserRole) {
    setUserData(index.row(), index.column(), value);
    return true;
  }
  return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || !isValid(index.row(), index.column())) return Qt::NoItemFlags;
  // Fixed cells are enabled but not selectable, editable or checkable.
  if (isFixed(index.row(), index.column())) return Qt::ItemIsEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  // Checkable only when the cell has a check box.
  if (at(index.row(), index.column()).checkBox != CheckBoxState::None) f |= Qt::ItemIsUserCheckable;
  return f;
}

}  // namespace qx
