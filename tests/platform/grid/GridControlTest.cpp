/*
 * Drives a shown GridControl with Qt Test key and mouse events, then checks its signals, its state
 * and its model. Each test builds a fresh Fixture, whose constructor fills the grid, shows it and
 * waits until the window is exposed. Editing tests follow one order: select a cell, call editCell,
 * send keys to the widget that has focus, then read results through text and through counters
 * captured by the signal lambdas. When an editor closes through queued work, the test runs the
 * event loop before it reads anything.
 */
#include "platform/grid/GridControl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// A shown grid with a header row, a check box column, a drop-down, a button and a text column.
struct Fixture {
  GridControl grid;
  Fixture() {
    grid.setCols(4);
    grid.setRows(4);
    grid.grid().setFixedRows(1);
    grid.grid().setColList(1, "Thin|Medium|Heavy");
    grid.grid().setColList(2, "...");
    // Data rows start at 1 because row 0 is fixed and stays empty; each row gets an unchecked box
    // in column 0, the first list item in column 1 and the text t1, t2 or t3 in column 3.
    for (int r = 1; r < 4; ++r) {
      grid.grid().setCheckBox(r, 0, CheckBoxState::Unchecked);
      grid.setText(r, 1, "Thin");
      grid.setText(r, 3, QStringLiteral("t%1").arg(r));
    }
    grid.resize(500, 300);
    grid.show();
    // Exposure gives the grid real geometry, which the visualRect-based clicks and the focus-based
    // editor lookups depend on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // Returns whatever has focus, so it means the cell editor only while an edit is open and the
  // editor has taken focus.
  QWidget* editor() const { return QApplication::focusWidget(); }
};

}  // namespace

TEST(GridControl, SelectionCornersRowsAndCurrentCell) {
  Fixture f;
  // The first pair (3,3) becomes the current cell and the second (1,1) the other corner;
  // getSelection reports the rectangle with the smaller corner first.
  f.grid.select(3, 3, 1, 1);
  EXPECT_EQ(f.grid.row(), 3);
  EXPECT_EQ(f.grid.col(), 3);
  EXPECT_EQ(f.grid.rowSel(), 1);
  EXPECT_EQ(f.grid.colSel(), 1);
  int r1, c1, r2, c2;
  f.grid.getSelection(r1, c1, r2, c2);
  EXPECT_EQ(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 3, 3}));
  EXPECT_EQ(f.grid.selectedRows(), QList<int>({1, 2, 3}));
  EXPECT_TRUE(f.grid.isSelected(2));
  EXPECT_FALSE(f.grid.isSelected(0));
  // Rows 1 to 3 by columns 1 to 3: "Thin", the empty column 2, then t1 to t3, with cells joined by
  // tabs and rows by CR.
  EXPECT_EQ(f.grid.clip(), "Thin\t\tt1\rThin\t\tt2\rThin\t\tt3");
  f.grid.select(2, 3);
  // With one cell selected at (2,3), the two CR-separated lines fill downward: "a" goes into row 2
  // and "b" into row 3.
  f.grid.setClip("a\rb");
  EXPECT_EQ(f.grid.text(2, 3), "a");
  EXPECT_EQ(f.grid.text(3, 3), "b");
  EXPECT_EQ(f.grid.topRow(), 0);
}

TEST(GridControl, TypedKeysPassTheEditorEventsAndAfterEditFollowsTheCommit) {
  Fixture f;
  QList<int> pressed;
  int afterEdits = 0;
  QObject::connect(&f.grid, &GridControl::keyPressEdit, [&](int, int, int& key) {
    pressed << key;
    if (key == 'x') key = 0;       // dropped
    if (key == 'u') key = 'U';     // replaced
  });
  QObject::connect(&f.grid, &GridControl::afterEdit, [&](int r, int c) {
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
    ++afterEdits;
  });
  f.grid.select(2, 3);
  f.grid.editCell();
  ASSERT_TRUE(f.grid.isEditing());
  EXPECT_EQ(f.grid.editText(), "t2");
  // Clearing first means the typed keys alone make the result: a is kept, x is dropped and u
  // becomes U, which gives "aU1".
  f.grid.setEditText("");
  QTest::keyClicks(f.editor(), "axu1");
  EXPECT_EQ(f.grid.editText(), "aU1");
  QTest::keyClick(f.editor(), Qt::Key_Return);
  QApplication::processEvents();  // the item delegate ends an edit on Enter through the event loop
  EXPECT_FALSE(f.grid.isEditing());
  EXPECT_EQ(f.grid.text(2, 3), "aU1");
  EXPECT_EQ(afterEdits, 1);
  // Only the first three keys are compared, so the result does not depend on whether the digit and
  // Return also reach the handler.
  EXPECT_EQ(pressed.mid(0, 3), QList<int>({'a', 'x', 'u'}));
}

TEST(GridControl, EscapeDropsTheEditAndBeforeEditCanRefuseIt) {
  Fixture f;
  int afterEdits = 0;
  QObject::connect(&f.grid, &GridControl::afterEdit, [&] { ++afterEdits; });
  f.grid.select(1, 3);
  f.grid.editCell();
  QTest::keyClicks(f.editor(), "zz");
  // Escape discards the typed "zz", so the cell keeps t1 and afterEdit is never raised.
  QTest::keyClick(f.editor(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(f.grid.text(1, 3), "t1");
  EXPECT_EQ(afterEdits, 0);

  bool refuse = true;
  // cancel is passed by reference, and the captured flag lets the same handler first refuse the
  // edit and then allow it.
  QObject::connect(&f.grid, &GridControl::beforeEdit, [&](int, int, bool& cancel) { cancel = refuse; });
  // After Escape the current cell is still (1,3), so each editCell call asks for the same cell
  // again.
  f.grid.editCell();
  EXPECT_FALSE(f.grid.isEditing());
  refuse = false;
  f.grid.editCell();
  EXPECT_TRUE(f.grid.isEditing());
}

TEST(GridControl, DropDownTakesOnlyListItemsAndEditListAppliesToOneEdit) {
  Fixture f;
  int changes = 0;
  QObject::connect(&f.grid, &GridControl::changeEdit, [&] { ++changes; });
  f.grid.select(1, 1);
  f.grid.editCell();
  auto* combo = qobject_cast<QComboBox*>(f.editor());
  ASSERT_NE(combo, nullptr);
  combo->hidePopup();
  // The column list has no leading bar, so the combo box offers only its three items and takes no
  // typed text.
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->count(), 3);
  // Index 2 is "Heavy"; changing the index must raise changeEdit at least once.
  combo->setCurrentIndex(2);
  EXPECT_GE(changes, 1);
  f.grid.finishEdit();
  QApplication::processEvents();
  EXPECT_EQ(f.grid.text(1, 1), "Heavy");

  // A list set in before-edit is used for that edit only; a leading bar makes it editable.
  QObject::connect(&f.grid, &GridControl::beforeEdit, [&](int r, int, bool&) {
    if (r == 2) f.grid.grid().setEditList("|Arial|Courier");
  });
  // Flushes deferred deletions so the first combo box is gone and findChild below can only find
  // the one for this edit.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  f.grid.select(2, 1);
  f.grid.editCell();
  combo = f.grid.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isEditable());
  // The editable list accepts "Times" even though it is not one of its items.
  combo->setEditText("Times");
  f.grid.finishEdit();
  EXPECT_EQ(f.grid.text(2, 1), "Times");
  // Row 3 still gets the column list, which shows that the list set in before-edit was dropped
  // after one edit.
  EXPECT_EQ(f.grid.grid().listFor(3, 1), "Thin|Medium|Heavy");
}

TEST(GridControl, EllipsisButtonRaisesCellButtonClickWithTheEditorClosed) {
  Fixture f;
  int row = -1, col = -1;
  bool editingAtClick = true;
  QObject::connect(&f.grid, &GridControl::cellButtonClick, [&](int r, int c) {
    row = r;
    col = c;
    // Records whether the editor was still open when the signal came; the test expects it closed,
    // so the handler can write the cell.
    editingAtClick = f.grid.isEditing();
    f.grid.setText(r, c, "from the dialog");
  });
  f.grid.select(3, 2);
  f.grid.editCell();
  ASSERT_TRUE(f.grid.isEditing());
  auto* button = f.grid.findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  button->click();
  QApplication::processEvents();
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 2);
  EXPECT_FALSE(editingAtClick);
  // The text written in the handler is still there afterwards, so closing the editor did not write
  // its own text over it.
  EXPECT_EQ(f.grid.text(3, 2), "from the dialog");
}

TEST(GridControl, CheckBoxesToggleWithSpaceAndClickAndOpenNoEditor) {
  Fixture f;
  f.grid.select(1, 0);
  // Keys go to the grid itself because a check box cell opens no editor that could take focus.
  QTest::keyClick(&f.grid, Qt::Key_Space);
  EXPECT_EQ(f.grid.grid().checkBox(1, 0), CheckBoxState::Checked);
  QTest::keyClick(&f.grid, Qt::Key_Space);
  EXPECT_EQ(f.grid.grid().checkBox(1, 0), CheckBoxState::Unchecked);
  // Typing letters on a check box cell must not start an edit either.
  QTest::keyClicks(&f.grid, "ab");
  EXPECT_FALSE(f.grid.isEditing());
}

TEST(GridControl, GridKeysAndMouseEventsReachTheWindowAndRightClickKeepsTheSelection) {
  Fixture f;
  QList<int> downs;
  QObject::connect(&f.grid, &GridControl::keyDown, [&](int& code, int shift) {
    downs << code << shift;
    if (code == 'C' && shift == 2) code = 0;
  });
  f.grid.select(1, 3);
  // With Control held, the handler receives 2 as the shift argument.
  QTest::keyClick(&f.grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(downs, QList<int>({'C', 2}));

  int button = 0, mouseRow = -2;
  QObject::connect(&f.grid, &GridControl::mouseDown, [&](int b, int, int, int) {
    button = b;
    mouseRow = f.grid.mouseRow();
  });
  // visualRect is in viewport coordinates, so the mouse events below go to the viewport.
  const QRect cell = f.grid.visualRect(f.grid.grid().index(3, 3));
  QTest::mouseClick(f.grid.viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_EQ(button, 2);
  EXPECT_EQ(mouseRow, 3);
  // A right click reports button 2 and mouseRow 3 but does not move the current cell; the left
  // click that follows does.
  EXPECT_EQ(f.grid.row(), 1) << "a right click leaves the current cell";
  QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(f.grid.row(), 3);
  // This point near the far corner of the 500 by 300 widget lies below the last row, where
  // mouseRow reports -1.
  QTest::mouseMove(f.grid.viewport(), QPoint(490, 290));
  EXPECT_EQ(f.grid.mouseRow(), -1);
}

TEST(GridControl, RowsDraggedByTheirFixedCellMove) {
  Fixture f;
  // With one fixed column, column 0 becomes the handle by which a row is dragged.
  f.grid.grid().setFixedCols(1);
  f.grid.setRowDragEnabled(true);
  int from = 0, to = 0;
  QObject::connect(&f.grid, &GridControl::afterMoveRow, [&](int a, int b) {
    from = a;
    to = b;
  });
  const QPoint p1 = f.grid.visualRect(f.grid.grid().index(1, 0)).center();
  const QPoint p3 = f.grid.visualRect(f.grid.grid().index(3, 0)).center();
  // The row is pressed on its fixed cell in row 1 and released over row 3, which moves row 1 to
  // row 3 and shifts rows 2 and 3 up.
  QTest::mousePress(f.grid.viewport(), Qt::LeftButton, {}, p1);
  QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, p3);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
  EXPECT_EQ(f.grid.text(3, 3), "t1");
}

TEST(GridControl, AutoSizeFitsTheWidestLineAndHiddenColumnsFollowTheModel) {
  Fixture f;
  f.grid.setText(0, 3, "Line\nThickness");
  f.grid.setText(2, 3, "a much longer text than the others");
  // Afterwards column 3 is at least as wide as its longest text, and row 0 is at least two lines
  // high because its header text holds a line break.
  f.grid.autoSize(0, 3);
  const QFontMetrics m(f.grid.font());
  EXPECT_GE(f.grid.colWidth(3), m.horizontalAdvance("a much longer text than the others"));
  EXPECT_GE(f.grid.rowHeight(0), 2 * m.height()) << "the two-line header row grows";
  f.grid.setColHidden(2, true);
  EXPECT_TRUE(f.grid.isColumnHidden(2));
  // The width set on the control must also be the width stored in the model.
  f.grid.setColWidth(1, 55);
  EXPECT_EQ(f.grid.colWidth(1), 55);
  EXPECT_EQ(f.grid.grid().colWidth(1), 55);
}
