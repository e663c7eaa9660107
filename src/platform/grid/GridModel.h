#pragma once
// The contents of an editable table, apart from any window: a rectangle of cells counted
// from 0 (row 0 and column 0 are the first fixed ones when FixedRows/FixedCols > 0), each
// cell with its text, picture, check box, colours, numeric value and user data; per-column
// keys and list texts, hidden rows and columns, widths and heights, block text in and out,
// and a table file of its own.
//
// Colours are packed RGB (red + 256 * green + 65536 * blue); 0 means "the default colour".
//
// List texts: "A|B|C" gives a drop-down list, "|A|B" an editable list (typing allowed),
// "..." an ellipsis button that raises the control's cell button event; "" a plain editor.
//
// Table file ("QXGRID" format, version 1), UTF-8, one record per line ending in LF:
//   QXGRID 1
//   size ROWS COLS FIXEDROWS FIXEDCOLS
//   col INDEX WIDTH HIDDEN KEY LIST          (one line per column; KEY, LIST escaped)
//   row INDEX HEIGHT HIDDEN                  (only rows with a height or hidden)
//   cell ROW COL FIELD VALUE                 (only fields that differ from the empty cell)
//   end
// FIELD is one of text, check, back, fore, align, data, picture (PNG bytes in base64).
// Escapes in KEY, LIST, text and data: "\\" backslash, "\t" TAB, "\n" LF, "\r" CR, "\s"
// a blank, "\e" an empty text. Fields on a line are separated by one blank.
// Loading checks every number against the limits below before it allocates anything and
// refuses the whole file (the table stays as it was) at the first malformed record.

#include <QAbstractTableModel>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace qx {

// The settings of Cell(setting, ...).
enum class CellSetting {
  Text = 0,
  Picture = 3,           // QImage
  PictureAlignment = 4,  // int, Qt::Alignment flags (0 = centred)
  CheckBox = 5,          // int, see CheckBoxState
  BackColor = 6,         // int, packed RGB, 0 = default
  ForeColor = 7,         // int, packed RGB, 0 = default
  Value = 18,            // double, leading number of the text (read only)
  Data = 20,             // QVariant user data
};

// The check box of a cell.
namespace CheckBoxState {
constexpr int None = 0;
constexpr int Checked = 1;
constexpr int Unchecked = 2;
}  // namespace CheckBoxState

// What Clear empties.
enum class ClearWhat { Everything, Formatting, Text };

struct GridCell {
  QString text;
  QImage picture;
  int pictureAlignment = 0;
  int checkBox = CheckBoxState::None;
  int backColor = 0;
  int foreColor = 0;
  QVariant data;
  bool operator==(const GridCell& other) const;
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Limits of a table (enforced by every setter and by load).
  static constexpr int kMaxRows = 1'000'000;
  static constexpr int kMaxCols = 4096;
  static constexpr qint64 kMaxCells = 2'000'000;

  explicit GridModel(QObject* parent = nullptr);

  // Size. Setting Rows to 1 empties the table and keeps the header row.
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  void setRows(int rows);
  void setCols(int cols);
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }
  void setFixedRows(int n);
  void setFixedCols(int n);
  bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
  bool isValid(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

  // Cell(setting, row, col): an invalid cell reads as an empty QVariant and ignores writes.
  QVariant cell(CellSetting setting, int row, int col) const;
  void setCell(CellSetting setting, int row, int col, const QVariant& value);
  // Sets every cell of the block (corners in any order).
  void setCell(CellSetting setting, int row1, int col1, int row2, int col2, const QVariant& value);

  // Shorthands of cell/setCell.
  QString text(int row, int col) const;
  void setText(int row, int col, const QString& text);
  int checkBox(int row, int col) const;
  void setCheckBox(int row, int col, int state);
  int backColor(int row, int col) const;
  void setBackColor(int row, int col, int rgb);
  int foreColor(int row, int col) const;
  void setForeColor(int row, int col, int rgb);
  double value(int row, int col) const;  // leading number of the text, 0 without one
  QVariant userData(int row, int col) const;
  void setUserData(int row, int col, const QVariant& data);
  QImage picture(int row, int col) const;
  void setPicture(int row, int col, const QImage& picture, int alignment = 0);
  const GridCell* cellAt(int row, int col) const;  // nullptr off the table

  // Column keys: ColIndex gives -1 when no column has the key (compared exactly).
  QString colKey(int col) const;
  void setColKey(int col, const QString& key);
  int colIndex(const QString& key) const;

  // List texts: per column, and for the one cell about to be edited (cleared when the
  // edit ends, see takeEditList).
  QString colList(int col) const;
  void setColList(int col, const QString& list);
  void setEditList(const QString& list) { editList_ = list; editListSet_ = true; }
  // The list in force for an edit of (row, col): the per-cell one when set, else the column's.
  QString listFor(int row, int col) const;
  void clearEditList() { editList_.clear(); editListSet_ = false; }

  enum class ListKind { None, DropDown, EditableList, Button };
  static ListKind listKind(const QString& list);
  static QStringList listItems(const QString& list);  // the items of a bar list

  // Layout: -1 = the view's default width or height.
  int colWidth(int col) const;
  void setColWidth(int col, int width);
  int rowHeight(int row) const;
  void setRowHeight(int row, int height);
  bool isColHidden(int col) const;
  void setColHidden(int col, bool hidden);
  bool isRowHidden(int row) const;
  void setRowHidden(int row, bool hidden);

  // AddItem: inserts a row at index (-1 or Rows: after the last row); text with TABs fills
  // its cells from column 0. RemoveItem removes one row (a fixed row is never removed).
  // MoveRow moves a row to a new position (both data rows). Each returns false when the
  // index is off the table.
  bool addItem(const QString& text = QString(), int index = -1);
  bool removeItem(int index);
  bool moveRow(int from, int to);

  // Block text: TAB between columns, CR between rows.
  QString clip(int row1, int col1, int row2, int col2) const;
  // Fills cells from (row, col) with the block; cells beyond the table are dropped (the
  // table never grows). Accepts CR LF, LF or CR between rows. Returns the last row and
  // column written (both -1 when nothing was written) through lastRow/lastCol.
  void setClip(int row, int col, const QString& text, int* lastRow = nullptr, int* lastCol = nullptr);
  // Empties the block.
  void clear(int row1, int col1, int row2, int col2, ClearWhat what = ClearWhat::Everything);
  void clearAll(ClearWhat what = ClearWhat::Everything);

  // The table file (format in the header comment).
  QByteArray toFileText() const;
  // Returns false and leaves the table unchanged with a reason in *error on a bad file.
  bool fromFileText(const QByteArray& text, QString* error = nullptr);
  // Writes through a temporary file in the same folder and a rename.
  bool saveFile(const QString& path, QString* error = nullptr) const;
  bool loadFile(const QString& path, QString* error = nullptr);

  // QAbstractTableModel: DisplayRole/EditRole text, CheckStateRole, BackgroundRole,
  // ForegroundRole, DecorationRole picture, TextAlignmentRole, UserRole user data.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  static QColor toColor(int rgb);
  static int fromColor(const QColor& color);

 signals:
  // A row or column was shown or hidden, or a width or height changed.
  void layoutSettingsChanged();

 private:
  GridCell& at(int row, int col) { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }
  const GridCell& at(int row, int col) const { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }
  void resize(int rows, int cols);
  void cellChanged(int row1, int col1, int row2, int col2);

  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 0;
  int fixedCols_ = 0;
  std::vector<GridCell> cells_;  // row-major
  QStringList colKeys_;
  QStringList colLists_;
  std::vector<int> colWidths_;
  std::vector<char> colHidden_;
  std::vector<int> rowHeights_;
  std::vector<char> rowHidden_;
  QString editList_;
  bool editListSet_ = false;
};

}  // namespace qx
