#pragma once
// The table control of every editable table: a QTableView over a GridModel. Row 0 (and
// column 0 when FixedCols > 0) are cells of the model shown in the header colour; the
// view's own headers are hidden, so that indices in the model and on screen agree.
//
// Editors by the list in force for the cell (GridModel::listFor): a drop-down list, an
// editable list, a text field with an ellipsis button (the button raises cellButtonClick),
// or a plain text field. A cell with a check box toggles on a click or the space key.
// Fixed cells are neither selectable nor editable.
//
// Events are signals emitted synchronously; the int& / bool& arguments may be changed by
// a directly connected slot: a key set to 0 is dropped, cancel = true refuses the edit.

#include "platform/grid/GridModel.h"

#include <QTableView>

namespace qx {

class GridEditorDelegate;

class GridControl : public QTableView {
  Q_OBJECT

 public:
  explicit GridControl(QWidget* parent = nullptr);
  ~GridControl() override;

  GridModel& grid() { return *model_; }
  const GridModel& grid() const { return *model_; }

  // Shorthands of the model.
  int rows() const { return model_->rows(); }
  void setRows(int rows) { model_->setRows(rows); }
  int cols() const { return model_->cols(); }
  void setCols(int cols) { model_->setCols(cols); }
  QString text(int row, int col) const { return model_->text(row, col); }
  void setText(int row, int col, const QString& t) { model_->setText(row, col, t); }
  int colIndex(const QString& key) const { return model_->colIndex(key); }

  // Current cell (-1 when none) and the other end of the selection.
  int row() const;
  int col() const;
  void setRow(int row);
  void setCol(int col);
  int rowSel() const;
  int colSel() const;
  // The selection's corners in order (all -1 without a selection).
  void getSelection(int& row1, int& col1, int& row2, int& col2) const;
  // Rows with at least one selected cell, in ascending order.
  QList<int> selectedRows() const;
  bool isSelected(int row) const;
  // Makes (row, col) current and selects the block up to (row2, col2) (to (row, col)
  // itself when row2/col2 are -1).
  void select(int row, int col, int row2 = -1, int col2 = -1);

  int topRow() const;
  void setTopRow(int row);
  // Cell under the pointer at the last mouse event over the grid (-1 off the cells).
  int mouseRow() const { return mouseRow_; }
  int mouseCol() const { return mouseCol_; }

  // The open editor: its text ("" and ignored when no editor is open).
  bool isEditing() const;
  QString editText() const;
  // The widget that takes the keys of the open editor (nullptr when none is open).
  QWidget* editorWidget() const;
  void setEditText(const QString& text);
  // Opens the editor on the current cell (raising beforeEdit, which may cancel it).
  void editCell();
  // Closes the open editor, keeping (commit = true) or dropping its text.
  void finishEdit(bool commit = true);

  // Layout in pixels.
  int colWidth(int col) const;
  void setColWidth(int col, int width);
  int rowHeight(int row) const;
  void setRowHeight(int row, int height);
  void setColHidden(int col, bool hidden) { model_->setColHidden(col, hidden); }
  void setRowHidden(int row, bool hidden) { model_->setRowHidden(row, hidden); }
  // Widths to fit the contents of columns col1..col2 (col2 = -1: col1 alone); with
  // equalWidths all get the widest; extraSpace pixels are added to each.
  void autoSize(int col1, int col2 = -1, bool equalWidths = false, int extraSpace = 0);
  // AutoSizeMode: 0 column widths, 1 row heights.
  int autoSizeMode() const { return autoSizeMode_; }
  void setAutoSizeMode(int mode) { autoSizeMode_ = mode; }

  // Block text of the selection; setting it fills the block from the selection's first cell.
  QString clip() const;
  void setClip(const QString& text);
  // Clear of the selection (selectionOnly) or of the whole table.
  void clear(bool selectionOnly, ClearWhat what = ClearWhat::Everything);

  bool saveGrid(const QString& path, QString* error = nullptr) const { return model_->saveFile(path, error); }

  // Look: packed RGB.
  void setGridColor(int rgb);
  void setGridLineWidth(int width);
  void setForeColor(int rgb);
  QVariant tag() const { return tag_; }
  void setTag(const QVariant& tag) { tag_ = tag; }
  // Rows may be dragged by their fixed column cell (or, without fixed columns, by any cell
  // with Alt held); the drop raises afterMoveRow.
  void setRowDragEnabled(bool enabled) { rowDrag_ = enabled; }

 signals:
  void keyDown(int& keyCode, int shift);
  void keyPress(int& key);
  void mouseDown(int button, int shift, int x, int y);
  void mouseUp(int button, int shift, int x, int y);
  void selChange();
  void beforeEdit(int row, int col, bool& cancel);
  void afterEdit(int row, int col);
  void keyPressEdit(int row, int col, int& key);
  void keyDownEdit(int row, int col, int& keyCode, int shift);
  void changeEdit();
  void cellButtonClick(int row, int col);
  void afterMoveRow(int row, int newPosition);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class GridEditorDelegate;
  void applyLayoutSettings();
  void trackMouse(const QPoint& pos);
  static int shiftState(Qt::KeyboardModifiers modifiers);

  GridModel* model_;
  GridEditorDelegate* delegate_;
  int mouseRow_ = -1;
  int mouseCol_ = -1;
  int autoSizeMode_ = 0;
  QVariant tag_;
  bool rowDrag_ = false;
  int dragFrom_ = -1;
  bool applyingLayout_ = false;
  int editRow_ = -1;  // cell of the open editor
  int editCol_ = -1;
};

}  // namespace qx
