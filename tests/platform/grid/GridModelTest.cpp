/*
 * Exercises GridModel without a view: cell settings, numeric values, row counts, column keys and
 * lists, inserting and moving rows, clipboard text, clearing and the table file format. The fill
 * helper builds a table with one fixed row where every cell holds r<row>c<col>, and column reads
 * one column from top to bottom for comparisons of a whole column. The file tests save a table and
 * load it back, then pass damaged text to fromFileText and require a refusal with an error and a
 * table left as it was.
 */
#include "platform/grid/GridModel.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// A 4 x 3 table with one header row: a, b, c / 1, 2, 3 / ...
void fill(GridModel& g, int rows = 4, int cols = 3) {
  g.setCols(cols);
  g.setRows(rows);
  g.setFixedRows(1);
  // Every cell gets text, the header row included, so row 0 reads r0c0, r0c1 and r0c2.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
}

// Reads rows 0 to rows()-1, so comparing the list also checks the row count.
QStringList column(const GridModel& g, int c) {
  QStringList out;
  for (int r = 0; r < g.rows(); ++r) out << g.text(r, c);
  return out;
}

}  // namespace

TEST(GridModel, CellSettingsReadBackAndRangesSetEveryCell) {
  GridModel g;
  fill(g);
  // The range covers rows 1 to 3 and columns 0 to 1; column 2 keeps the default colour 0, and
  // 0x0000FF reads back as 0xFF.
  g.setCell(CellSetting::BackColor, 1, 0, 3, 1, 0x0000FF);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(g.backColor(r, 0), 0xFF);
    EXPECT_EQ(g.backColor(r, 1), 0xFF);
    EXPECT_EQ(g.backColor(r, 2), 0);
  }
  // A check box value of 1 reads back as Checked and appears as Qt::Checked in the check state
  // role.
  g.setCell(CellSetting::CheckBox, 2, 0, QVariant(1));
  EXPECT_EQ(g.cell(CellSetting::CheckBox, 2, 0).toInt(), CheckBoxState::Checked);
  EXPECT_EQ(g.data(g.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_FALSE(g.data(g.index(1, 0), Qt::CheckStateRole).isValid()) << "no check box";
  g.setCell(CellSetting::ForeColor, 1, 2, 0x123456);
  EXPECT_EQ(g.foreColor(1, 2), 0x123456);
  g.setUserData(1, 1, QStringLiteral("key"));
  EXPECT_EQ(g.cell(CellSetting::Data, 1, 1).toString(), "key");
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::red);
  g.setPicture(3, 2, pic, int(Qt::AlignLeft));
  EXPECT_EQ(g.cell(CellSetting::Picture, 3, 2).value<QImage>(), pic);
  EXPECT_EQ(g.cell(CellSetting::PictureAlignment, 3, 2).toInt(), int(Qt::AlignLeft));
  // Off the table: reads are empty, writes are ignored.
  EXPECT_FALSE(g.cell(CellSetting::Text, 9, 0).isValid());
  g.setText(-1, 0, "x");
  // A range from (2,2) to (99,99) is cut down to rows 2 to 3 of column 2, so (3,2) receives "z".
  g.setCell(CellSetting::Text, 2, 2, 99, 99, "z");
  EXPECT_EQ(g.text(3, 2), "z") << "a range is clipped to the table";
}

TEST(GridModel, NumericValueIsTheLeadingNumberOfTheText) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1000", 1000}, {"-12.5ft", -12.5}, {" 3.25 ", 3.25}, {".5", 0.5}, {"abc", 0}, {"", 0}, {"1e3", 1000}};
  GridModel g;
  g.setCols(1);
  g.setRows(1);
  for (const Case& c : cases) {
    g.setText(0, 0, c.text);
    EXPECT_DOUBLE_EQ(g.cell(CellSetting::Value, 0, 0).toDouble(), c.value) << c.text;
  }
}

TEST(GridModel, RowsOneEmptiesTheTableAndKeepsTheHeader) {
  GridModel g;
  fill(g);
  g.setColKey(1, "Type");
  // Shrinking to one row keeps only the header row and its text.
  g.setRows(1);
  EXPECT_EQ(g.rows(), 1);
  EXPECT_EQ(g.text(0, 1), "r0c1");
  // Growing back adds rows 1 and 2 with empty cells.
  g.setRows(3);
  EXPECT_EQ(g.text(1, 1), "") << "new rows are empty";
  EXPECT_EQ(g.colIndex("Type"), 1) << "keys survive";
}

TEST(GridModel, ColumnKeysAndLists) {
  GridModel g;
  g.setCols(3);
  g.setRows(1);
  g.setColKey(0, "Use");
  g.setColKey(2, "Remark");
  EXPECT_EQ(g.colIndex("Remark"), 2);
  // Keys are matched case-sensitively, and an empty key finds nothing even though column 1 has no
  // key.
  EXPECT_EQ(g.colIndex("remark"), -1) << "keys compare exactly";
  EXPECT_EQ(g.colIndex("Nothing"), -1);
  EXPECT_EQ(g.colIndex(""), -1);

  struct Case {
    QString list;
    GridModel::ListKind kind;
    QStringList items;
  } cases[] = {
      {"", GridModel::ListKind::None, {}},
      {"Thin|Medium|Heavy", GridModel::ListKind::DropDown, {"Thin", "Medium", "Heavy"}},
      {"|Arial|Courier", GridModel::ListKind::EditableList, {"Arial", "Courier"}},
      {"...", GridModel::ListKind::Button, {}},
  };
  // An empty list means none, bar-separated items a drop-down, a leading bar an editable list
  // whose items leave out the empty first entry, and "..." a button with no items.
  for (const Case& c : cases) {
    EXPECT_EQ(GridModel::listKind(c.list), c.kind) << c.list.toStdString();
    EXPECT_EQ(GridModel::listItems(c.list), c.items) << c.list.toStdString();
  }
  g.setColList(1, "A|B");
  EXPECT_EQ(g.listFor(0, 1), "A|B");
  // The edit list overrides the column list for any cell until clearEditList is called.
  g.setEditList("...");
  EXPECT_EQ(g.listFor(0, 1), "...") << "the list set for the next edit wins";
  g.clearEditList();
  EXPECT_EQ(g.listFor(0, 1), "A|B");
}

TEST(GridModel, InsertRemoveAndMoveRowsKeepCellsWithTheirRows) {
  GridModel g;
  fill(g);
  g.setBackColor(2, 0, 7);
  g.setRowHidden(2, true);
  // Inserting at row 2 splits the text on the tab into columns 0 and 1; the old row 2 moves to row
  // 3 and takes its back colour and hidden flag with it.
  ASSERT_TRUE(g.addItem("x\ty", 2));
  EXPECT_EQ(column(g, 0), QStringList({"r0c0", "r1c0", "x", "r2c0", "r3c0"}));
  EXPECT_EQ(g.text(2, 1), "y");
  EXPECT_EQ(g.backColor(3, 0), 7) << "formatting moves with its row";
  EXPECT_TRUE(g.isRowHidden(3));
  // addItem with no arguments appends an empty row, which gives 6 rows; index 99 is refused.
  ASSERT_TRUE(g.addItem());
  EXPECT_EQ(g.rows(), 6);
  EXPECT_FALSE(g.addItem("", 99));

  // Removing row 2 removes the inserted "x" row and leaves the four filled rows followed by the
  // empty appended row.
  ASSERT_TRUE(g.removeItem(2));
  EXPECT_EQ(column(g, 0), QStringList({"r0c0", "r1c0", "r2c0", "r3c0", ""}));
  EXPECT_FALSE(g.removeItem(0)) << "the header row stays";
  // After the removal there are 5 rows, so index 5 lies past the end.
  EXPECT_FALSE(g.removeItem(5));

  // Row 1 is taken out and put in at index 3, so rows 2 and 3 shift up one place each; moving it
  // back restores the order, and the back colour returns to row 2.
  ASSERT_TRUE(g.moveRow(1, 3));
  EXPECT_EQ(column(g, 0), QStringList({"r0c0", "r2c0", "r3c0", "r1c0", ""}));
  ASSERT_TRUE(g.moveRow(3, 1));
  EXPECT_EQ(column(g, 0), QStringList({"r0c0", "r1c0", "r2c0", "r3c0", ""}));
  EXPECT_EQ(g.backColor(2, 0), 7);
  // The header row cannot be moved, and a target of 9 is out of range.
  EXPECT_FALSE(g.moveRow(0, 2));
  EXPECT_FALSE(g.moveRow(1, 9));
}

TEST(GridModel, ClipGivesTabAndCrTextAndSettingItFillsFromTheFirstCell) {
  GridModel g;
  fill(g);
  // Tabs separate columns and CR separates rows, with no trailing CR.
  EXPECT_EQ(g.clip(1, 0, 2, 1), "r1c0\tr1c1\rr2c0\tr2c1");
  EXPECT_EQ(g.clip(2, 1, 1, 0), "r1c0\tr1c1\rr2c0\tr2c1") << "corners in any order";

  struct Case {
    const char* name;
    QString text;
    int row, col;
    QStringList col1;  // column 1 afterwards
    int lastRow, lastCol;
  } cases[] = {
      {"one value", "A", 2, 1, {"r0c1", "r1c1", "A", "r3c1"}, 2, 1},
      {"block with CR", "A\tB\rC\tD", 1, 1, {"r0c1", "A", "C", "r3c1"}, 2, 2},
      {"LF and CR LF", "A\nB\r\nC\n", 1, 1, {"r0c1", "A", "B", "C"}, 3, 1},
      {"beyond the table is dropped", "A\tB\tC\tD\rE\rF\rG", 2, 1, {"r0c1", "r1c1", "A", "E"}, 3, 2},
      {"off the table", "A", 9, 1, {"r0c1", "r1c1", "r2c1", "r3c1"}, -1, -1},
  };
  // Traced for the case that runs past the table: "A\tB\tC\tD" starts at (2,1), so A and B fill
  // columns 1 and 2 and C and D are dropped; E goes to (3,1); F and G fall below row 3. The last
  // row and column reported are the largest written, (3,2), even though row 3 got only column 1.
  for (const Case& c : cases) {
    GridModel t;
    fill(t);
    int lr = 0, lc = 0;
    // lr and lc start at 0, so the off-table case shows the call itself sets them to -1.
    t.setClip(c.row, c.col, c.text, &lr, &lc);
    EXPECT_EQ(column(t, 1), c.col1) << c.name;
    EXPECT_EQ(lr, c.lastRow) << c.name;
    EXPECT_EQ(lc, c.lastCol) << c.name;
    EXPECT_EQ(t.rows(), 4) << c.name << ": the table never grows";
  }
}

TEST(GridModel, ClearTextFormattingOrEverything) {
  GridModel g;
  fill(g);
  g.setCell(CellSetting::BackColor, 1, 0, 2, 2, 5);
  g.setCheckBox(1, 0, 1);
  // Clearing text keeps the back colour and the check box of the cleared cells.
  g.clear(1, 0, 1, 2, ClearWhat::Text);
  EXPECT_EQ(g.text(1, 1), "");
  EXPECT_EQ(g.backColor(1, 1), 5);
  EXPECT_EQ(g.checkBox(1, 0), 1);
  // Clearing formatting keeps the text and sets the back colour back to 0; clearAll resets both
  // text and check boxes.
  g.clear(2, 0, 2, 2, ClearWhat::Formatting);
  EXPECT_EQ(g.text(2, 1), "r2c1");
  EXPECT_EQ(g.backColor(2, 1), 0);
  g.clearAll();
  EXPECT_EQ(g.text(0, 0), "");
  EXPECT_EQ(g.checkBox(1, 0), 0);
}

TEST(GridModel, TableFileKeepsContentsAndLayout) {
  test::TempFolder dir;
  GridModel g;
  fill(g, 5, 4);
  g.setFixedCols(1);
  g.setColKey(1, "Remark Position");
  g.setColList(1, "Above Left|Right Top");
  g.setColList(2, "...");
  // The text holds a newline, a tab, a backslash and a literal backslash-e, so the file's escaping
  // must bring back each one exactly.
  g.setText(2, 2, "two\nlines\twith tab \\ and \\e");
  // An empty text and a text with leading and trailing spaces must also come back unchanged.
  g.setText(3, 3, "");
  g.setText(4, 3, " lead and trail ");
  g.setCheckBox(1, 1, 2);
  g.setBackColor(1, 2, 0x010101);
  g.setForeColor(1, 3, 0xFFFFFF);
  g.setUserData(2, 1, "data 1");
  QImage pic(3, 2, QImage::Format_ARGB32);
  pic.fill(Qt::blue);
  g.setPicture(4, 1, pic, 1);
  g.setColWidth(2, 77);
  g.setColHidden(3, true);
  g.setRowHeight(2, 40);
  g.setRowHidden(4, true);
  ASSERT_TRUE(g.saveFile(dir.file("t.qxg")));

  GridModel back;
  QString error;
  ASSERT_TRUE(back.loadFile(dir.file("t.qxg"), &error)) << error.toStdString();
  ASSERT_EQ(back.rows(), 5);
  ASSERT_EQ(back.cols(), 4);
  EXPECT_EQ(back.fixedRows(), 1);
  EXPECT_EQ(back.fixedCols(), 1);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) {
      const GridCell* a = g.cellAt(r, c);
      const GridCell* b = back.cellAt(r, c);
      EXPECT_EQ(a->text, b->text) << r << "," << c;
      EXPECT_EQ(a->checkBox, b->checkBox);
      EXPECT_EQ(a->backColor, b->backColor);
      EXPECT_EQ(a->foreColor, b->foreColor);
      EXPECT_EQ(a->data.toString(), b->data.toString());
      // Both pictures are converted to one format, so only their pixels are compared.
      EXPECT_EQ(a->picture.convertToFormat(QImage::Format_ARGB32), b->picture.convertToFormat(QImage::Format_ARGB32));
      EXPECT_EQ(a->pictureAlignment, b->pictureAlignment);
    }
  EXPECT_EQ(back.colIndex("Remark Position"), 1);
  EXPECT_EQ(back.colList(1), "Above Left|Right Top");
  EXPECT_EQ(back.colList(2), "...");
  EXPECT_EQ(back.colWidth(2), 77);
  EXPECT_TRUE(back.isColHidden(3));
  EXPECT_EQ(back.rowHeight(2), 40);
  EXPECT_TRUE(back.isRowHidden(4));
  // Writing the loaded table gives the same text as writing the original table.
  EXPECT_EQ(back.toFileText(), g.toFileText());
}

TEST(GridModel, DamagedTableFilesAreRefusedAndLeaveTheTableAsItWas) {
  // The "no end" case drops the last four bytes of this text; "too many cells" and "huge size"
  // give products of rows and columns far above what a table may hold.
  const QByteArray good = [] {
    GridModel g;
    fill(g);
    return g.toFileText();
  }();
  struct Case {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"empty", ""},
      {"other magic", "QXGRID 2\nsize 1 1 0 0\nend\n"},
      {"no end", good.left(good.size() - 4)},
      {"truncated in a cell", good.left(good.size() / 2)},
      {"huge size", "QXGRID 1\nsize 999999999 999999 0 0\nend\n"},
      {"too many cells", "QXGRID 1\nsize 1000000 4000 0 0\nend\n"},
      {"negative size", "QXGRID 1\nsize -1 2 0 0\nend\n"},
      {"fixed beyond size", "QXGRID 1\nsize 2 2 3 0\nend\n"},
      {"cell off the table", "QXGRID 1\nsize 2 2 0 0\ncell 5 0 text x\nend\n"},
      {"col off the table", "QXGRID 1\nsize 2 2 0 0\ncol 2 10 0 \\e \\e\nend\n"},
      {"bad escape", "QXGRID 1\nsize 2 2 0 0\ncell 0 0 text a\\q\nend\n"},
      {"dangling escape", "QXGRID 1\nsize 2 2 0 0\ncell 0 0 text a\\\nend\n"},
      {"colour out of range", "QXGRID 1\nsize 2 2 0 0\ncell 0 0 back 16777216\nend\n"},
      {"check out of range", "QXGRID 1\nsize 2 2 0 0\ncell 0 0 check 3\nend\n"},
      {"bad picture", "QXGRID 1\nsize 2 2 0 0\ncell 0 0 picture AAAA\nend\n"},
      {"unknown record", "QXGRID 1\nsize 2 2 0 0\nfoo\nend\n"},
      {"too many fields", "QXGRID 1\nsize 2 2 0 0\ncell 0 0 text a b\nend\n"},
      {"not a number", "QXGRID 1\nsize 2x 2 0 0\nend\n"},
  };
  for (const Case& c : cases) {
    GridModel g;
    fill(g);
    // The snapshot taken before the load lets each refused file be checked as leaving the table
    // byte-for-byte as it was.
    const QByteArray before = g.toFileText();
    QString error;
    EXPECT_FALSE(g.fromFileText(c.text, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_EQ(g.toFileText(), before) << c.name;
  }
  // Random junk and random damage of a good file never crash.
  QRandomGenerator rng(7);
  for (int i = 0; i < 300; ++i) {
    QByteArray bytes = good;
    // Each round overwrites four random bytes of the good file with random values.
    for (int k = 0; k < 4; ++k) bytes[int(rng.bounded(int(bytes.size())))] = char(rng.bounded(256));
    GridModel g;
    g.fromFileText(bytes);
    // Whether the load succeeds or not, the cell count must stay within kMaxCells.
    EXPECT_LE(qint64(g.rows()) * g.cols(), GridModel::kMaxCells);
  }
}

TEST(GridModel, MissingFileAndSaveIntoMissingFolderFail) {
  test::TempFolder dir;
  GridModel g;
  fill(g);
  QString error;
  EXPECT_FALSE(g.loadFile(dir.file("none.qxg"), &error));
  EXPECT_FALSE(g.saveFile(dir.file("no/such/folder/t.qxg"), &error));
  // The same error string is reused, so only the last failure's message is checked.
  EXPECT_FALSE(error.isEmpty());
  // A failed load of a damaged file leaves an existing good file whole when saved over.
  ASSERT_TRUE(g.saveFile(dir.file("t.qxg")));
  // A file without its end record, which loadFile must refuse.
  test::writeBytes(dir.file("bad.qxg"), "QXGRID 1\nsize 1 1 0 0\n");
  EXPECT_FALSE(g.loadFile(dir.file("bad.qxg")));
  // The table still holds the text from fill after the refused load.
  EXPECT_EQ(g.text(1, 1), "r1c1");
}
