/*
 * Implements the table view over its GridModel. The model holds the cells and the layout settings
 * (widths, heights, hidden rows and columns), and applyLayoutSettings copies them onto the view
 * after each layout change or reset of the model. Width changes on the view flow back into the
 * model. Key and mouse events become signals whose reference arguments let a slot drop a key or
 * cancel an edit. edit and closeEditor bracket the delegate's editor and record the edited cell,
 * so afterEdit fires only for committed text. Selection queries read the QItemSelectionModel and
 * fall back to the current cell.
 */
#include "platform/grid/GridControl.h"

#include "platform/grid/GridEditorDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>

namespace qx {

GridControl::GridControl(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), delegate_(new GridEditorDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Four-pixel minimum sections let rows and columns be set smaller than the style's default
  // minimum.
  verticalHeader()->setMinimumSectionSize(4);
  horizontalHeader()->setMinimumSectionSize(4);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  setWordWrap(false);
  setMouseTracking(true);
  connect(model_, &GridModel::layoutSettingsChanged, this, &GridControl::applyLayoutSettings);
  connect(model_, &GridModel::modelReset, this, &GridControl::applyLayoutSettings);
  // Any column resize on the view, including one made by setColumnWidth, is written into the model
  // with the model's signals blocked, so this does not trigger another applyLayoutSettings.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
    if (!applyingLayout_) {
      const QSignalBlocker block(model_);
      model_->setColWidth(col, width);
    }
  });
}

GridControl::~GridControl() = default;

void GridControl::applyLayoutSettings() {
  // Raised during the loop so that the sectionResized handler does not copy these widths back into
  // the model.
  applyingLayout_ = true;
  for (int c = 0; c < model_->cols(); ++c) {
    setColumnHidden(c, model_->isColHidden(c));
    // A negative width or height in the model leaves the view's current size unchanged.
    if (model_->colWidth(c) >= 0 && columnWidth(c) != model_->colWidth(c)) setColumnWidth(c, model_->colWidth(c));
  }
  for (int r = 0; r < model_->rows(); ++r) {
    if (model_->isRowHidden(r) != isRowHidden(r)) setRowHidden(r, model_->isRowHidden(r));
    // The QTableView call is used because GridControl::setRowHeight would store the height in the
    // model again.
    if (model_->rowHeight(r) >= 0 && rowHeight(r) != model_->rowHeight(r)) QTableView::setRowHeight(r, model_->rowHeight(r));
  }
  applyingLayout_ = false;
}

int GridControl::row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int GridControl::col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

// Out-of-range rows are ignored. The column stays, or is 0 without a current cell, and the
// selection collapses to that single cell.
void GridControl::setRow(int r) {
  if (r < 0 || r >= rows()) return;
  select(r, std::max(col(), 0));
}

void GridControl::setCol(int c) {
  if (c < 0 || c >= cols()) return;
  select(std::max(row(), 0), c);
}

// Returns the first range that contains the index, or an invalid range when none does, for example
// when the current cell lies outside every selected range.
static QItemSelectionRange rangeHolding(const QItemSelection& selection, const QModelIndex& index) {
  for (const QItemSelectionRange& range : selection)
    if (range.contains(index)) return range;
  return {};
}

int GridControl::rowSel() const {
  const QModelIndex cur = currentIndex();
  if (!cur.isValid()) return -1;
  const QItemSelectionRange range = rangeHolding(selectionModel()->selection(), cur);
  if (!range.isValid()) return cur.row();
  // With a range over rows 2..5, a current cell in row 2 gives 5 and one in row 5 gives 2. A
  // current cell in row 3 also gives 2, because only the top edge is compared.
  return range.top() == cur.row() ? range.bottom() : range.top();
}

int GridControl::colSel() const {
  const QModelIndex cur = currentIndex();
  if (!cur.isValid()) return -1;
  const QItemSelectionRange range = rangeHolding(selectionModel()->selection(), cur);
  if (!range.isValid()) return cur.column();
  return range.left() == cur.column() ? range.right() : range.left();
}

// All ranges are merged into their bounding box, so ranges (1,1)-(2,2) and (4,0)-(4,1) report rows
// 1..4 and columns 0..2. With no range at all, only the current cell is reported.
void GridControl::getSelection(int& row1, int& col1, int& row2, int& col2) const {
  row1 = col1 = row2 = col2 = -1;
  const QItemSelection selection = selectionModel()->selection();
  for (const QItemSelectionRange& range : selection) {
    if (row1 < 0) {
      row1 = range.top();
      col1 = range.left();
      row2 = range.bottom();
      col2 = range.right();
    } else {
      row1 = std::min(row1, range.top());
      col1 = std::min(col1, range.left());
      row2 = std::max(row2, range.bottom());
      col2 = std::max(col2, range.right());
    }
  }
  if (row1 < 0 && currentIndex().isValid()) {
    row1 = row2 = currentIndex().row();
    col1 = col2 = currentIndex().column();
  }
}

QList<int> GridControl::selectedRows() const {
  // A set drops rows counted by overlapping ranges; sorting happens afterwards.
  QSet<int> seen;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) seen.insert(r);
  QList<int> rows(seen.begin(), seen.end());
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool GridControl::isSelected(int r) const {
  for (const QItemSelectionRange& range : selectionModel()->selection())
    if (r >= range.top() && r <= range.bottom()) return true;
  return false;
}

// Nothing happens when (r, c) lies outside the model. The far corner is clamped, so select(2, 1,
// 99, 99) on a 10x5 grid selects rows 2..9 and columns 1..4. The current index is moved with
// NoUpdate, and ClearAndSelect then replaces the whole selection.
void GridControl::select(int r, int c, int r2, int c2) {
  if (!model_->isValid(r, c)) return;
  if (r2 < 0) r2 = r;
  if (c2 < 0) c2 = c;
  r2 = std::min(r2, rows() - 1);
  c2 = std::min(c2, cols() - 1);
  const QModelIndex current = model_->index(r, c);
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(current, model_->index(r2, c2)), QItemSelectionModel::ClearAndSelect);
  scrollTo(current);
}

int GridControl::topRow() const {
  const int r = rowAt(0);
  // rowAt(0) is -1 when no row is under the top edge; the result is then 0 if rows exist, else -1.
  return r < 0 ? (rows() > 0 ? 0 : -1) : r;
}

void GridControl::setTopRow(int r) {
  // The column is used only to form a valid index for the scroll.
  if (r >= 0 && r < rows()) scrollTo(model_->index(r, std::max(0, col())), QAbstractItemView::PositionAtTop);
}

// Requires both the view's editing state and a live delegate editor.
bool GridControl::isEditing() const { return state() == QAbstractItemView::EditingState && delegate_->editor(); }
QString GridControl::editText() const { return isEditing() ? delegate_->editorText() : QString(); }

void GridControl::setEditText(const QString& text) {
  if (isEditing()) delegate_->setEditorText(text);
}

void GridControl::editCell() {
  if (currentIndex().isValid()) QTableView::edit(currentIndex());
}

// commitData writes the editor text into the model first. The closeEditor override then raises
// afterEdit only when the delegate recorded a commit.
void GridControl::finishEdit(bool commit) {
  QWidget* editor = delegate_->editor();
  if (!isEditing() || !editor) return;
  if (commit) commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int GridControl::colWidth(int c) const { return columnWidth(c); }

// The width goes to the model in every case. The view is resized only for a valid column and a
// width of 0 or more.
void GridControl::setColWidth(int c, int width) {
  model_->setColWidth(c, width);
  if (c >= 0 && c < cols() && width >= 0) setColumnWidth(c, width);
}

int GridControl::rowHeight(int r) const { return QTableView::rowHeight(r); }

void GridControl::setRowHeight(int r, int height) {
  model_->setRowHeight(r, height);
  if (r >= 0 && r < rows() && height >= 0) QTableView::setRowHeight(r, height);
}

// The range is normalised first: swapped if reversed, then clamped into the table. In mode 1 only
// row heights change, to lineSpacing times the most lines found in col1..col2 plus 6; a cell
// "a\nb\nc" counts as 3 lines.
void GridControl::autoSize(int col1, int col2, bool equalWidths, int extraSpace) {
  if (col2 < 0) col2 = col1;
  if (col1 > col2) std::swap(col1, col2);
  col1 = std::max(col1, 0);
  col2 = std::min(col2, cols() - 1);
  const QFontMetrics metrics(font());
  // Each width gets padding of twice the advance of 'x' plus 2, and extraSpace on top of that.
  const int pad = 2 * metrics.horizontalAdvance(QLatin1Char('x')) + 2;
  const int checkWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
  if (autoSizeMode_ == 1) {
    for (int r = 0; r < rows(); ++r) {
      int lines = 1;
      for (int c = col1; c <= col2; ++c) lines = std::max<int>(lines, int(text(r, c).count(QLatin1Char('\n'))) + 1);
      setRowHeight(r, lines * metrics.lineSpacing() + 6);
    }
    return;
  }
  std::vector<int> widths;
  for (int c = col1; c <= col2; ++c) {
    int width = 0;
    for (int r = 0; r < rows(); ++r) {
      const GridCell* cell = model_->cellAt(r, c);
      int w = 0;
      // A cell's width is its widest line, plus the check indicator and 6, plus the picture width
      // and 4, plus room for the ellipsis button in button-list columns below the fixed rows.
      for (const QString& line : cell->text.split(QLatin1Char('\n')))
        w = std::max(w, metrics.horizontalAdvance(line));
      if (cell->checkBox) w += checkWidth;
      if (!cell->picture.isNull()) w += cell->picture.width() + 4;
      if (GridModel::listKind(model_->colList(c)) == GridModel::ListKind::Button && r >= model_->fixedRows())
        w += metrics.horizontalAdvance(QStringLiteral("...")) + 12;
      width = std::max(width, w);
    }
    widths.push_back(width + pad + extraSpace);
  }
  // With equalWidths, columns measured at 40, 90 and 55 all become 90.
  if (equalWidths && !widths.empty()) std::fill(widths.begin(), widths.end(), *std::max_element(widths.begin(), widths.end()));
  // widths was filled from col1 onward, hence the offset.
  for (int c = col1; c <= col2; ++c) setColWidth(c, widths[size_t(c - col1)]);
  // Fixed rows grow to hold their line breaks (two-line headers).
  for (int r = 0; r < model_->fixedRows(); ++r) {
    int lines = 1;
    for (int c = 0; c < cols(); ++c) lines = std::max<int>(lines, int(text(r, c).count(QLatin1Char('\n'))) + 1);
    // Only multi-line fixed rows are resized; single-line ones keep their height.
    if (lines > 1) setRowHeight(r, lines * metrics.lineSpacing() + 6);
  }
}

QString GridControl::clip() const {
  int r1, c1, r2, c2;
  getSelection(r1, c1, r2, c2);
  // Copies the bounding box of the selection.
  return r1 < 0 ? QString() : model_->clip(r1, c1, r2, c2);
}

void GridControl::setClip(const QString& text) {
  int r1, c1, r2, c2;
  getSelection(r1, c1, r2, c2);
  // Pasting starts at the top-left corner of the selection's bounding box.
  if (r1 >= 0) model_->setClip(r1, c1, text);
}

void GridControl::clear(bool selectionOnly, ClearWhat what) {
  if (!selectionOnly) {
    model_->clearAll(what);
    return;
  }
  int r1, c1, r2, c2;
  getSelection(r1, c1, r2, c2);
  if (r1 >= 0) model_->clear(r1, c1, r2, c2, what);
}

void GridControl::setGridColor(int rgb) {
  setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(GridModel::toColor(rgb).name()));
}

// Any positive width only turns grid lines on; the thickness is not applied.
void GridControl::setGridLineWidth(int width) { setShowGrid(width > 0); }

void GridControl::setForeColor(int rgb) {
  QPalette p = palette();
  p.setColor(QPalette::Text, GridModel::toColor(rgb));
  setPalette(p);
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4. Ctrl+Shift gives 3.
int GridControl::shiftState(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1;
  if (modifiers & Qt::ControlModifier) shift |= 2;
  if (modifiers & Qt::AltModifier) shift |= 4;
  return shift;
}

void GridControl::keyPressEvent(QKeyEvent* event) {
  int code = GridEditorDelegate::keyCodeOf(event);
  if (code != 0) {
    emit keyDown(code, shiftState(event->modifiers()));
    // Read again after the emit, because a directly connected slot may have set code to 0, which
    // swallows the key here.
    if (code == 0) {
      event->accept();
      return;
    }
  }
  const int original = GridEditorDelegate::charOf(event);
  if (original != 0) {
    int key = original;
    // key is a writable copy handed to the slots; zeroing it swallows the key.
    emit keyPress(key);
    if (key == 0) {
      event->accept();
      return;
    }
  }
  // A check box cell toggles with the space key.
  const QModelIndex cur = currentIndex();
  // Any non-zero check state counts. Checked becomes Unchecked and every other state becomes
  // Checked, and the key never reaches the base view, so no text editor opens.
  if (event->key() == Qt::Key_Space && cur.isValid() && model_->checkBox(cur.row(), cur.column()) != 0) {
    const int state = model_->checkBox(cur.row(), cur.column());
    model_->setCheckBox(cur.row(), cur.column(),
                        state == CheckBoxState::Checked ? CheckBoxState::Unchecked : CheckBoxState::Checked);
    event->accept();
    return;
  }
  // Copying is the window's business (its key handlers), not the view's.
  if (event->matches(QKeySequence::Copy)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

// Off the cells, both values become -1.
void GridControl::trackMouse(const QPoint& pos) {
  const QModelIndex index = indexAt(pos);
  mouseRow_ = index.isValid() ? index.row() : -1;
  mouseCol_ = index.isValid() ? index.column() : -1;
}

static int buttonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

void GridControl::mousePressEvent(QMouseEvent* event) {
  trackMouse(event->position().toPoint());
  const QPoint p = event->position().toPoint();
  // Emitted before the base handler moves the current cell, so slots still see the previous cell
  // and selection.
  emit mouseDown(buttonCode(event->button()), shiftState(event->modifiers()), p.x(), p.y());
  // The right button leaves the current cell and the selection to the window's handler.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  // Reset on every non-right press, so a press that does not qualify leaves no drag pending.
  dragFrom_ = -1;
  if (rowDrag_ && event->button() == Qt::LeftButton && mouseRow_ >= model_->fixedRows() &&
      (mouseCol_ >= 0 && (mouseCol_ < model_->fixedCols() || (model_->fixedCols() == 0 && event->modifiers() & Qt::AltModifier))))
    dragFrom_ = mouseRow_;
  QTableView::mousePressEvent(event);
}

void GridControl::mouseMoveEvent(QMouseEvent* event) {
  trackMouse(event->position().toPoint());
  QTableView::mouseMoveEvent(event);
}

void GridControl::mouseReleaseEvent(QMouseEvent* event) {
  trackMouse(event->position().toPoint());
  // The base release runs first, so the view completes its own click handling before any row is
  // moved.
  if (event->button() != Qt::RightButton) QTableView::mouseReleaseEvent(event);
  if (dragFrom_ >= 0 && mouseRow_ >= model_->fixedRows() && mouseRow_ != dragFrom_) {
    const int from = dragFrom_, to = mouseRow_;
    // The row moves only when the release lands on a different non-fixed row and the model accepts
    // the move. The moved row is then selected at its new place before afterMoveRow is raised.
    if (model_->moveRow(from, to)) {
      select(to, std::max(col(), 0));
      emit afterMoveRow(from, to);
    }
  }
  dragFrom_ = -1;
  const QPoint p = event->position().toPoint();
  // mouseUp fires last, after any row move.
  emit mouseUp(buttonCode(event->button()), shiftState(event->modifiers()), p.x(), p.y());
}

bool GridControl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // An editor opens only on a valid, editable cell without a check box, with no editor already
  // open and an allowed trigger. SelectedClicked counts only on the current cell.
  const bool opens = index.isValid() && state() != QAbstractItemView::EditingState &&
                     (model_->flags(index) & Qt::ItemIsEditable) &&
                     model_->checkBox(index.row(), index.column()) == CheckBoxState::None &&
                     (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger)) &&
                     !(trigger == QAbstractItemView::SelectedClicked && index != currentIndex());
  if (!opens) {
    // A click on a check box toggles it; no text editor opens on such a cell.
    if (index.isValid() && model_->checkBox(index.row(), index.column()) != CheckBoxState::None &&
        state() != QAbstractItemView::EditingState)
      return QTableView::edit(index, QAbstractItemView::NoEditTriggers, event);
    return QTableView::edit(index, trigger, event);
  }
  bool cancel = false;
  // cancel is passed by reference; a directly connected slot that sets it refuses the edit, and
  // the model's edit list is discarded.
  emit beforeEdit(index.row(), index.column(), cancel);
  if (cancel) {
    model_->clearEditList();
    return false;
  }
  // Recorded before the base opens the editor, because closeEditor reads it to raise afterEdit. A
  // base call that opens nothing clears it again.
  editRow_ = index.row();
  editCol_ = index.column();
  delegate_->resetCommitted();
  const bool opened = QTableView::edit(index, trigger, event);
  if (!opened) {
    model_->clearEditList();
    editRow_ = editCol_ = -1;
  }
  return opened;
}

void GridControl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The cell and the commit flag are read and reset before the base call. With an EditNextItem
  // hint the base may open the next editor, which must start without stale values.
  const int r = editRow_, c = editCol_;
  const bool committed = delegate_->committed();
  editRow_ = editCol_ = -1;
  delegate_->resetCommitted();
  QTableView::closeEditor(editor, hint);
  // The delegate forgets its editor only when that is the one being closed.
  if (editor == delegate_->editor()) delegate_->forgetEditor();
  model_->clearEditList();
  // Raised after the editor is gone and only for a committed edit, so a cancelled edit raises
  // nothing.
  if (committed && r >= 0) emit afterEdit(r, c);
}

void GridControl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  emit selChange();
}

void GridControl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A single click that moves both the current cell and the selection can raise selChange twice.
  if (current != previous) emit selChange();
}

}  // namespace qx
