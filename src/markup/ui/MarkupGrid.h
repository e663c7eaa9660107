#pragma once
// The rules of the markup table on its grid, apart from the window: the 14 keyed columns
// and their lists, the defaults applied after an edit, inserting and copying items,
// applying one cell to other rows, what may be pasted where, the keys each cell editor
// takes, and the table's listing as text. Row 0 is the header row; data rows are 1..Rows-1.

#include "markup/MarkupItem.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

namespace qx {

class MarkupGrid {
 public:
  explicit MarkupGrid(GridModel& grid) : g_(grid) {}

  // Column index of a key (-1 when the grid has no such column).
  int col(const QString& key) const { return g_.colIndex(key); }
  // Column index of the table's column (markup::Column), found by its key.
  int col(int column) const { return g_.colIndex(markup::columnKeys().value(column)); }
  int dataRows() const { return std::max(0, g_.rows() - 1); }

  // The item of data row r, and setting row r from an item (texts, Use box, colours).
  markup::MarkupItem item(int row) const;
  void setItem(int row, const markup::MarkupItem& item);
  // All data rows, and replacing them (Rows = 1 + the table's size).
  markup::MarkupTable table() const;
  void setTable(const markup::MarkupTable& table);

  // Step 2 of the set-up: 14 columns with their keys, header texts and lists; one header row.
  void setupColumns();

  // The defaults after an edit of (row, col).
  void applyEditDefaults(int row, int col);
  // The base defaults and then those of the row's type.
  void applyTypeDefaults(int row);

  // Inserts an item: at row 1 in an empty table, after currentRow when it is not 0, else
  // after the last row. With copy the new row takes over row p - 1's texts, colours and
  // Use box; otherwise it becomes a ticked "Top" with the top defaults. Returns p.
  int insertItem(int currentRow, bool copy);

  // Copies the cell (srcRow, srcCol)'s text, background and text colour into the same
  // column of rows first..last.
  void applyCell(int srcRow, int srcCol, int firstRow, int lastRow);

  // Tick (1), untick (2) the Use box of rows first..last.
  void setUse(int firstRow, int lastRow, int state);

  // Pasting: nothing goes into the list, colour, button and Use columns.
  bool pasteAllowed(int firstCol) const;
  // Pastes clipboard text into the selection; returns false when nothing was pasted.
  bool paste(const QString& text, int row1, int col1, int row2, int col2);

  // The key a cell editor of column `col` passes on (0 drops it), given the editor's text.
  int filterEditorKey(int col, int key, const QString& editText) const;
  // Whether a change of the editor's text ends the edit at once (list and button columns).
  bool endsEditOnChange(int col) const;

  // Sets the colour columns of rows first..last; colours pass through fixBlackColor.
  void setColor(int col, int firstRow, int lastRow, int rgb);
  // Sets the font text and font colour of rows first..last (background: the contrast colour).
  void setFont(int col, int firstRow, int lastRow, const QString& fontText, int fontRgb);

  // The listing of Table To Tiff: header, then one line per row with a Use box.
  QString tableListing() const;

  // The source text of Apply To captions: the cell's text, or "Color" in colour columns.
  QString applySourceText(int row, int col) const;

 private:
  QString get(int row, int column) const { return g_.text(row, col(column)); }

  GridModel& g_;
};

}  // namespace qx
