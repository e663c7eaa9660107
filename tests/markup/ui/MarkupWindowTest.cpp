/*
 * Drives the markup window through its toolbar ids, grid cells and scripted prompts, with every
 * image action replaced by a lambda that only records what was asked. The Fixture builds one
 * window over a temporary folder and settings file. It logs each image action as a word in calls
 * and each drawn table in drawn, and can open a fresh window later so a test can see what outlived
 * the last one. Cells are reached through MarkupGrid's column mapping. Answers, colours, fonts and
 * files are planned before the action that asks for them, in the order the window asks.
 */
#include "convert/TextImage.h"
#include "markup/LmuFile.h"
#include "markup/ui/MarkupGrid.h"
#include "markup/ui/MarkupWindow.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::markup;

namespace {

// A markup window for an image path in a temporary folder, with the image actions recorded.
struct Fixture {
  // Declared first because the members after it take their paths from dir.file, and members are
  // built in declaration order.
  test::TempFolder dir;
  SettingsStore settings{dir.file("q.ini")};
  // Stands in for the question, colour, font and file dialogs: it gives planned answers and keeps
  // a record of each prompt's text, title and owner.
  ScopedScriptedPrompts prompts;
  QString image = dir.file("log.tif");
  // Each image action appends one word ("keep", "restore", "release", "draw", "text", or "move "
  // plus the depth), so tests can check the order, e.g. restore before draw.
  QStringList calls;
  QList<MarkupTable> drawn;
  // A QPointer goes null once the window is deleted, which is how tests see that OK or the close
  // box ended the window.
  QPointer<MarkupWindow> win;

  Fixture() {
    // Removes the table an earlier OK may have kept, so a new fixture opens on an empty table.
    QFile::remove(MarkupWindow::tempTablePath());
    open();
  }
  ~Fixture() {
    // Still alive at the end of the test: delete-on-close is turned off first so that only this
    // delete ends the window.
    if (win) {
      win->setAttribute(Qt::WA_DeleteOnClose, false);
      delete win;
    }
  }
  // Can be called again after the window is gone; the same settings and image path are used, so
  // the new window sees what the old one left on disk.
  void open() {
    MarkupImageActions a;
    a.currentImagePath = [this] { return image; };
    // Always reports an index, so drawing is never refused for want of one.
    a.depthIndexReady = [] { return true; };
    a.keepBackup = [this] { calls << "keep"; };
    a.restoreBackup = [this] { calls << "restore"; };
    a.releaseBackup = [this] { calls << "release"; };
    a.draw = [this](const MarkupTable& t) {
      calls << "draw";
      drawn << t;
    };
    a.moveToDepth = [this](const MarkupItem& item) { calls << "move " + item.shallowDepth; };
    a.showTextToImage = [this] { calls << "text"; };
    win = new MarkupWindow(settings, a);
    win->show();
    win->open();
  }
  // Grid positions go through col() so tests name logical Column values, not grid column numbers.
  GridControl& g() { return win->grid(); }
  // Lets a window closed with delete-on-close go.
  static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  MarkupGrid rules() { return MarkupGrid(g().grid()); }
  int col(int column) { return rules().col(column); }
  QString text(int row, int column) { return g().text(row, col(column)); }
  bool enabled(const char* id) { return win->tools().isEnabled(id); }
  // Types keys into the cell's editor and ends the edit with Enter.
  void type(int row, int column, const QString& keys) {
    // The editor's text is cleared before typing so the keys replace the cell's text;
    // finishEdit(true) commits what the editor accepted.
    g().select(row, col(column));
    g().editCell();
    g().setEditText("");
    QTest::keyClicks(g().editorWidget(), keys);
    g().finishEdit(true);
    QApplication::processEvents();
  }
  // Picks a list item in the cell's drop-down, as a user does.
  void pick(int row, int column, const QString& item) {
    // The popup is hidden so the choice is made by index alone; the posted deletions then remove
    // the editor the window drops once a choice ends the edit.
    g().select(row, col(column));
    g().editCell();
    auto* combo = qobject_cast<QComboBox*>(g().editorWidget());
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    combo->setCurrentIndex(combo->findText(item));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace

TEST(MarkupWindow, EmptyTableDisablesRowToolsAndAddItemInsertsATopWithItsTypeListOpen) {
  Fixture f;
  // A new window has only the header row, whose depth cell reads "Top\nDepth"; with no item rows
  // the row tools stay disabled.
  EXPECT_EQ(f.g().rows(), 1);
  EXPECT_EQ(f.g().cols(), 14);
  EXPECT_EQ(f.g().text(0, f.col(Column::ShallowDepth)), "Top\nDepth");
  for (const char* id : {"ID_CopyItem", "ID_DeleteItem", "ID_Save", "ID_DrawMarkupItems", "ID_TableToTiff",
                         "ID_MoveImagetoDepth"})
    EXPECT_FALSE(f.enabled(id)) << id;
  EXPECT_EQ(f.g().grid().colIndex("Remark Position"), 13);
  // AddItem appends a Top row with its defaults, ticked, and leaves its type cell in edit; the
  // table then counts as changed, which enables Save.
  f.win->toolClick("ID_AddItem");
  ASSERT_EQ(f.g().rows(), 2);
  EXPECT_EQ(f.text(1, Column::Type), "Top");
  EXPECT_EQ(f.g().grid().checkBox(1, f.col(Column::Use)), int(UseState::Ticked));
  EXPECT_EQ(f.text(1, Column::Remark), "Formation Top");
  EXPECT_EQ(f.text(1, Column::Left), "0");
  EXPECT_EQ(f.text(1, Column::Right), "8.25");
  EXPECT_EQ(f.g().grid().backColor(1, f.col(Column::LineColor)), rgb(0, 0, 255));
  EXPECT_TRUE(f.g().isEditing());
  EXPECT_EQ(f.g().col(), f.col(Column::Type));
  EXPECT_TRUE(f.enabled("ID_Save"));
  EXPECT_TRUE(f.win->tableChanged());
}

TEST(MarkupWindow, NewOffersToSaveAChangedTableAndLeavesOneTop) {
  Fixture f;
  // Two rows are added, New asks to save, No is answered, and the table goes back to the header
  // plus one default Top row.
  f.win->toolClick("ID_AddItem");
  f.win->toolClick("ID_AddItem");
  f.prompts.planAnswer(Answer::No);
  f.win->toolClick("ID_New");
  EXPECT_EQ(f.prompts.texts(), QStringList({"Markup table changes have not been saved. Saved table now?"}));
  EXPECT_EQ(f.prompts.titles(), QStringList({"Changes Not Saved!"}));
  ASSERT_EQ(f.g().rows(), 2);
  EXPECT_EQ(f.text(1, Column::LineThickness), "Medium");
  EXPECT_EQ(f.text(1, Column::RemarkPosition), "Above Left");
}

TEST(MarkupWindow, ChoosingTypesAndStylesInTheirListsAppliesTheDefaults) {
  Fixture f;
  f.win->toolClick("ID_AddItem");
  // Ends the edit AddItem opened without committing it, so pick starts from a cell that is not in
  // edit.
  f.g().finishEdit(false);
  // Choosing Perf2 replaces colour, fill, remark, thickness, left, right and position with Perf2's
  // defaults.
  f.pick(1, Column::Type, "Perf2");
  EXPECT_FALSE(f.g().isEditing()) << "a choice in a list ends the edit";
  EXPECT_EQ(f.text(1, Column::Type), "Perf2");
  EXPECT_EQ(f.g().grid().backColor(1, f.col(Column::LineColor)), rgb(255, 0, 0));
  EXPECT_EQ(f.text(1, Column::FillStyle), "Solid");
  EXPECT_EQ(f.text(1, Column::Remark), "4 SPF");
  EXPECT_EQ(f.text(1, Column::LineThickness), "Medium");
  EXPECT_EQ(f.text(1, Column::Left), "2.5");
  EXPECT_EQ(f.text(1, Column::Right), "3.25");
  EXPECT_EQ(f.text(1, Column::RemarkPosition), "Right Top");
  f.pick(1, Column::LineStyle, "Solid");
  EXPECT_EQ(f.text(1, Column::LineThickness), "Medium") << "Solid keeps the thickness";
  // Dashed forces Thin, while Solid left the Medium thickness as it was.
  f.pick(1, Column::LineStyle, "Dashed");
  EXPECT_EQ(f.text(1, Column::LineThickness), "Thin");
}

TEST(MarkupWindow, EditorsTakeOnlyTheKeysOfTheirColumn) {
  Fixture f;
  f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  // Worked cases: in a depth column "1x2.3.4" gives "12.34", the letter and every point after the
  // first refused; Left refuses the minus, so "-1.2.5" gives "1.25"; Remark drops the marks shown,
  // among them "|", the field separator of the .lmu lines used below.
  struct Case {
    int column;
    QString keys;
    QString result;
  } cases[] = {
      {Column::ShallowDepth, "1x2.3.4", "12.34"},
      {Column::DeepDepth, "-5.5a", "-5.5"},
      {Column::Left, "-1.2.5", "1.25"},
      {Column::Remark, "a|b^c[d]~e f", "abcde f"},
  };
  for (const Case& c : cases) {
    f.type(1, c.column, c.keys);
    EXPECT_EQ(f.text(1, c.column), c.result) << c.keys.toStdString();
  }
  // Esc puts the stored text back.
  f.g().select(1, f.col(Column::Remark));
  f.g().editCell();
  QTest::keyClicks(f.g().editorWidget(), "zz");
  QTest::keyClick(f.g().editorWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(f.text(1, Column::Remark), "abcde f");
}

TEST(MarkupWindow, PasteFillsSelectedTextCellsAndNeverListOrColourColumns) {
  Fixture f;
  // Three rows receive "Shale" in Remark; then the same paste over list, colour and check-box
  // columns must change nothing, so row 2's type stays Top.
  for (int i = 0; i < 3; ++i) f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  QGuiApplication::clipboard()->setText("Shale");
  f.g().select(1, f.col(Column::Remark), 3, f.col(Column::Remark));
  f.win->toolClick("ID_Paste");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.text(r, Column::Remark), "Shale");
  for (int column : {Column::Type, Column::LineColor, Column::Use, Column::RemarkPosition}) {
    f.g().select(1, f.col(column), 3, f.col(column));
    f.win->toolClick("ID_Paste");
    EXPECT_EQ(f.text(2, Column::Type), "Top") << column;
    EXPECT_NE(f.text(2, column), "Shale") << column;
  }
  // A block goes in from the selection's first cell.
  QGuiApplication::clipboard()->setText("100\t110\r200\t210");
  f.g().select(2, f.col(Column::ShallowDepth));
  f.win->toolClick("ID_Paste");
  EXPECT_EQ(f.text(2, Column::ShallowDepth), "100");
  EXPECT_EQ(f.text(3, Column::DeepDepth), "210");
  // Copy gives the selected block; Ctrl+C on the grid does the same.
  f.g().select(2, f.col(Column::ShallowDepth), 3, f.col(Column::DeepDepth));
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&f.g(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "100\t110\r200\t210");
}

TEST(MarkupWindow, ApplyToAllFromAColourCellAndCheckBoxMenus) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  // Only row 2 gets green; the right click on its colour cell names the column "Color" in both
  // captions, and ApplyToAll copies it to rows 1 to 3.
  f.g().grid().setBackColor(2, f.col(Column::LineColor), rgb(0, 128, 0));
  f.g().select(2, 1);
  f.win->rightClick(2, f.col(Column::LineColor), QPoint(10, 10));
  EXPECT_EQ(f.win->tools().caption("ID_ApplyToAll"), "Apply \"Color\" to All");
  EXPECT_EQ(f.win->tools().caption("ID_ApplyToSelected"), "Apply \"Color\" to Selected");
  f.win->toolClick("ID_ApplyToAll");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.g().grid().backColor(r, f.col(Column::LineColor)), rgb(0, 128, 0));

  // A right click on any cell of row 3 offers moving the image to that row's shallow depth, which
  // reaches moveToDepth as "move 1234.5".
  f.g().setText(3, f.col(Column::ShallowDepth), "1234.5");
  f.win->rightClick(3, f.col(Column::Remark), QPoint(10, 10));
  EXPECT_EQ(f.win->tools().caption("ID_MoveImagetoDepth"), "Move Image to 1234.5");
  f.win->toolClick("ID_MoveImagetoDepth");
  EXPECT_TRUE(f.calls.contains("move 1234.5"));

  // Grid column 0 holds the Use boxes, so it is addressed directly; CheckJustThisOne ticks only
  // the clicked row.
  f.win->toolClick("ID_CheckNone");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.g().grid().checkBox(r, 0), int(UseState::NotTicked));
  f.win->rightClick(2, 0, QPoint(10, 10));
  f.win->toolClick("ID_CheckJustThisOne");
  EXPECT_EQ(f.g().grid().checkBox(2, 0), int(UseState::Ticked));
  EXPECT_EQ(f.g().grid().checkBox(1, 0), int(UseState::NotTicked));
  f.win->toolClick("ID_CheckAll");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.g().grid().checkBox(r, 0), int(UseState::Ticked));

  // The header row applies nothing.
  f.win->rightClick(0, f.col(Column::Remark), QPoint(10, 10));
  EXPECT_FALSE(f.enabled("ID_ApplyToAll"));
}

TEST(MarkupWindow, ColourAndFontButtonsSetEverySelectedRow) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  // Rows 1 and 2 are selected, so each chosen colour reaches both and never row 3; with no colour
  // planned the third click is cancelled and nothing changes.
  f.g().select(1, f.col(Column::FillColor), 2, f.col(Column::FillColor));
  f.prompts.planColor(QColor(0, 0, 0));
  f.win->cellButton(1, f.col(Column::FillColor));
  EXPECT_EQ(f.g().grid().backColor(1, f.col(Column::FillColor)), rgb(1, 1, 1)) << "black is stored as 1, 1, 1";
  EXPECT_EQ(f.g().grid().backColor(2, f.col(Column::FillColor)), rgb(1, 1, 1));
  f.prompts.planColor(QColor(10, 20, 30));
  f.win->cellButton(1, f.col(Column::FillColor));
  EXPECT_EQ(f.g().grid().backColor(2, f.col(Column::FillColor)), rgb(10, 20, 30));
  EXPECT_NE(f.g().grid().backColor(3, f.col(Column::FillColor)), rgb(10, 20, 30));
  f.win->cellButton(1, f.col(Column::FillColor));  // cancelled: the colour stays
  EXPECT_EQ(f.g().grid().backColor(1, f.col(Column::FillColor)), rgb(10, 20, 30));

  // The font button asks for a font and then a colour: the cell shows the font as text, the colour
  // as its ink, and 1, 1, 1 behind yellow for contrast.
  const int font = f.col(Column::FontProperties);
  f.g().select(3, font);
  QFont chosen("Courier");
  chosen.setPointSize(14);
  chosen.setBold(false);
  f.prompts.planFont(chosen);
  f.prompts.planColor(QColor(255, 255, 0));
  f.win->cellButton(3, font);
  EXPECT_EQ(f.g().text(3, font), "Courier, 14 pt, Normal");
  EXPECT_EQ(f.g().grid().foreColor(3, font), rgb(255, 255, 0));
  EXPECT_EQ(f.g().grid().backColor(3, font), rgb(1, 1, 1)) << "contrast behind yellow";
}

TEST(MarkupWindow, DeleteAsksAndRemovesTheSelectedRows) {
  Fixture f;
  for (int i = 0; i < 4; ++i) f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  // Shallow depths 1 to 4 tag the rows; rows 2 and 3 are selected, No keeps all five grid rows,
  // Yes leaves the rows tagged 1 and 4.
  for (int r = 1; r <= 4; ++r) f.g().setText(r, f.col(Column::ShallowDepth), QString::number(r));
  f.g().select(2, 2, 3, 2);
  f.prompts.planAnswer(Answer::No);
  f.win->toolClick("ID_DeleteItem");
  EXPECT_EQ(f.g().rows(), 5);
  EXPECT_EQ(f.prompts.texts().last(), "Delete selected rows now? ");
  f.prompts.planAnswer(Answer::Yes);
  f.win->toolClick("ID_DeleteItem");
  ASSERT_EQ(f.g().rows(), 3);
  EXPECT_EQ(f.text(1, Column::ShallowDepth), "1");
  EXPECT_EQ(f.text(2, Column::ShallowDepth), "4");
}

// Saving proposes log.lmu beside log.tif and clears the changed flag; OK closes the window and
// keeps the table in the temporary file. Reopened over log.tif the window reads log.lmu; over
// other.tif, which has no table, it takes the kept one and names other.lmu as its file.
TEST(MarkupWindow, SavedTableOpensAgainBesideItsImageAndOkKeepsItForTheNextOpening) {
  Fixture f;
  f.win->toolClick("ID_AddItem");
  f.pick(1, Column::Type, "Perf1");
  f.type(1, Column::ShallowDepth, "1000.5");
  f.type(1, Column::DeepDepth, "1010");
  f.g().setText(1, f.col(Column::Remark), "two\nlines");
  f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  const MarkupTable before = MarkupGrid(f.g().grid()).table();

  const QString lmu = f.dir.file("log.lmu");
  f.prompts.planFiles(test::chosenFile(lmu));
  f.win->toolClick("ID_Save");
  EXPECT_EQ(f.prompts.records().last().file.title, "Save MarkUp Data As");
  EXPECT_EQ(f.prompts.records().last().file.initialName, lmu);
  EXPECT_FALSE(f.win->tableChanged());
  ASSERT_TRUE(QFile::exists(lmu));
  f.win->ok();
  f.settle();
  EXPECT_FALSE(f.win);
  EXPECT_TRUE(QFile::exists(MarkupWindow::tempTablePath()));

  f.open();  // the image's own file
  EXPECT_EQ(MarkupGrid(f.g().grid()).table(), before);
  EXPECT_EQ(f.win->markupFile(), lmu);
  EXPECT_FALSE(f.win->tableChanged());
  f.win->toolClick("ID_Exit");
  f.settle();

  f.image = f.dir.file("other.tif");  // no file of its own: the table kept by OK
  f.open();
  EXPECT_EQ(MarkupGrid(f.g().grid()).table(), before);
  EXPECT_EQ(f.win->markupFile(), f.dir.file("other.lmu"));
}

TEST(MarkupWindow, OpeningADamagedFileSaysSoKeepsTheTableAndAFailedSaveKeepsTheChangedFlag) {
  Fixture f;
  f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  f.g().setText(1, f.col(Column::ShallowDepth), "1234");
  const MarkupTable before = MarkupGrid(f.g().grid()).table();
  // A well-formed data row; each damaged file below breaks one thing: bytes that are not text, no
  // header section, a header with no data, a colour written as "blue", a line cut short.
  const QString good = "1|Perf1|2000||x|Solid|1|Thin|Solid|1|0|1|Arial, 10 pt, Bold|Inside|1|\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
  } damaged[] = {
      {"garbage.lmu", QByteArray("\x00\x01garbage\xff", 11)},
      {"noheader.lmu", "~Markup Data\r\n" + good.toLatin1()},
      {"nodata.lmu", ("~Header\r\n" + lmuHeaderLine() + "\r\n").toLatin1()},
      // Rows before the bad one were read: they do not replace the table either.
      {"badcolour.lmu", ("~Header\r\n" + lmuHeaderLine() + "\r\n~Markup Data\r\n" + good +
                         "1|Top|2100||y|Solid|blue|Thin|Solid|1|0|1|Arial, 10 pt, Bold|Inside|1|\r\n")
                            .toLatin1()},
      {"shortline.lmu", ("~Header\r\n" + lmuHeaderLine() + "\r\n~Markup Data\r\n" + good + "1|Top|2100|\r\n").toLatin1()},
  };
  // Prompts are cleared each time so last() refers to this opening; each file must be refused with
  // the same message while the table, the changed flag and Save stay as they were.
  for (const auto& c : damaged) {
    const QString bad = f.dir.file(c.name);
    test::writeBytes(bad, c.bytes);
    f.prompts.clear();
    f.prompts.planFiles(test::chosenFile(bad));
    f.win->toolClick("ID_Open");
    ASSERT_FALSE(f.prompts.texts().isEmpty()) << c.name;
    EXPECT_EQ(f.prompts.texts().last(),
              bad + " is not a valid Quorlex Log Markup data file. \r\n\r\n"
                    "Select only '.lmu' files saved from the Quorlex Markup window.")
        << c.name;
    EXPECT_EQ(f.prompts.titles().last(), "Invalid File") << c.name;
    EXPECT_EQ(MarkupGrid(f.g().grid()).table(), before) << c.name << ": the table stays";
    EXPECT_TRUE(f.win->tableChanged()) << c.name << ": still unsaved";
    EXPECT_NE(f.win->markupFile(), bad) << c.name << ": Draw never writes over the damaged file";
    EXPECT_TRUE(f.enabled("ID_Save")) << c.name;
  }
  // Draw writes the table beside the image, so the damaged file chosen last keeps its bytes.
  f.calls.clear();
  f.win->toolClick("ID_DrawMarkupItems");
  EXPECT_EQ(test::readBytes(f.dir.file("badcolour.lmu")), damaged[3].bytes);

  // Saving into a folder that does not exist fails, keeps the changed flag and tells the user.
  f.prompts.planFiles(test::chosenFile(f.dir.file("no/such/folder/t.lmu")));
  f.win->toolClick("ID_Save");
  EXPECT_TRUE(f.win->tableChanged());
  EXPECT_TRUE(f.prompts.texts().last().startsWith("The markup table was not saved."));
}

TEST(MarkupWindow, DrawRestoresFirstAndTheCloseBoxTakesTheDrawingAway) {
  Fixture f;
  f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  f.g().setText(1, f.col(Column::ShallowDepth), "1000");
  f.calls.clear();
  // Draw restores first, so an earlier drawing is removed before the new one; the table is also
  // written as log.lmu beside log.tif.
  f.win->toolClick("ID_DrawMarkupItems");
  EXPECT_EQ(f.calls, QStringList({"restore", "draw"}));
  ASSERT_EQ(f.drawn.size(), 1);
  EXPECT_EQ(f.drawn[0][0].shallowDepth, "1000");
  EXPECT_TRUE(f.win->markupDrawn());
  EXPECT_TRUE(f.enabled("ID_Undo"));
  EXPECT_TRUE(QFile::exists(f.dir.file("log.lmu"))) << "drawing writes the table beside the image";
  f.prompts.planAnswer(Answer::No);  // do not save the table
  // The close box, answered No to saving, restores and releases: calls.mid(2) skips the restore
  // and draw of the drawing itself.
  f.win->close();
  f.settle();
  EXPECT_FALSE(f.win);
  EXPECT_EQ(f.calls.mid(2), QStringList({"restore", "release"}));
}

TEST(MarkupWindow, OkAfterDrawingAsksAndNoKeepsTheWindowOpen) {
  Fixture f;
  f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  f.win->toolClick("ID_DrawMarkupItems");
  // Restores counted after drawing, so the final check shows OK adds none.
  const auto restores = f.calls.count("restore");
  f.prompts.clear();
  f.prompts.planAnswer(Answer::No);  // the markup table changes are not saved
  // The second question makes the drawing permanent; No keeps the window open, and Yes then closes
  // it with a release and no further restore.
  f.prompts.planAnswer(Answer::No);  // the drawing does not become permanent
  f.win->ok();
  ASSERT_TRUE(f.win);
  EXPECT_TRUE(f.prompts.texts().last().startsWith(
      "All applied Markup items will now become a permanent part of the image. Proceed?\r\n\r\nHint:"));
  f.prompts.planAnswer(Answer::Yes);
  f.win->ok();
  f.settle();
  EXPECT_FALSE(f.win);
  EXPECT_EQ(f.calls.last(), "release");
  EXPECT_EQ(f.calls.count("restore"), restores) << "OK keeps the drawing";
}

// Questions, messages and file dialogs must each name this window as owner; the titles are checked
// in the order they were asked.
TEST(MarkupWindow, EveryQuestionAndMessageOpensOverTheWindowThatAsks) {
  // The window stays above all others: a box that belongs to the main window would open
  // beneath it, out of sight.
  Fixture f;
  f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  f.g().select(1, f.col(Column::Remark));
  f.prompts.planAnswer(Answer::No);
  f.win->toolClick("ID_DeleteItem");  // "Please Confirm"
  f.prompts.planAnswer(Answer::No);
  f.win->toolClick("ID_New");  // "Changes Not Saved!"
  const QString bad = f.dir.file("bad.lmu");
  test::writeBytes(bad, "not a table");
  f.prompts.planFiles(test::chosenFile(bad));
  f.prompts.planAnswer(Answer::No);
  f.win->toolClick("ID_Open");  // "Changes Not Saved!", then "Invalid File"
  f.win->toolClick("ID_DrawMarkupItems");
  f.prompts.planAnswer(Answer::No);
  f.prompts.planAnswer(Answer::No);
  f.win->ok();  // "Changes Not Saved!", then "Please Confirm"
  QStringList titles;
  for (const ScriptedPrompts::Record& r : f.prompts.records()) {
    titles << r.title;
    if (r.kind == "message")
      EXPECT_EQ(r.message.owner, f.win.data()) << r.title.toStdString();
    else
      EXPECT_EQ(r.file.owner, f.win.data()) << r.title.toStdString();
  }
  EXPECT_EQ(titles, QStringList({"Please Confirm", "Changes Not Saved!", "Open MarkUp Data", "Changes Not Saved!",
                                 "Invalid File", "Changes Not Saved!", "Please Confirm"}));
}

TEST(MarkupWindow, TableToTiffWritesTheListingOfRowsWithAUseBox) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  MarkupGrid rules(f.g().grid());
  // Row 1's type text is set to "Top (Unconformity)" yet its listing line says "Top"; row 2 is
  // unticked and still listed; row 3, with no Use box, is left out.
  f.g().setText(1, f.col(Column::Type), "Top (Unconformity)");
  f.g().setText(1, f.col(Column::ShallowDepth), "900");
  f.g().setText(2, f.col(Column::Type), "Core");
  f.g().setText(2, f.col(Column::ShallowDepth), "950");
  f.g().setText(2, f.col(Column::DeepDepth), "960");
  f.g().setText(2, f.col(Column::Remark), "cored\ninterval");
  f.g().grid().setCheckBox(2, 0, int(UseState::NotTicked));
  f.g().grid().setCheckBox(3, 0, int(UseState::None));
  // Worked line: "Top", then 900, then an empty deep-depth cell, which leaves four tabs before
  // "Formation Top", the remark AddItem filled in.
  EXPECT_EQ(rules.tableListing(),
            "Type\t\tFrom \t\tRight\t\tRemark\r\n\r\n"
            "Top\t\t900\t\t\t\tFormation Top\r\n"
            "Core\t\t950\t\t960\t\tcored\ninterval\r\n");
  f.win->toolClick("ID_TableToTiff");
  EXPECT_TRUE(f.calls.contains("text"));
  // The file in the program folder has the remark's line break as "\r\n" and one more "\r\n" at
  // the end.
  const QByteArray written = test::readBytes(programFile("texttoTiff.txt"));
  EXPECT_TRUE(written.startsWith("Type\t\tFrom \t\tRight\t\tRemark\r\n\r\nTop\t\t900"));
  EXPECT_TRUE(written.contains("cored\r\ninterval\r\n"));
  EXPECT_TRUE(written.endsWith("interval\r\n\r\n")) << "one extra line break at the end";
}

namespace {
// Where the words of a line of a text image begin: ink starting after a blank stretch
// wider than minGap dots.
QList<int> cellStarts(const Raster& img, int top, int rows, int minGap) {
  QList<int> starts;
  // Starts above minGap so ink in column 0 counts as a start. With minGap 10, ink at 0 to 5 then
  // at 18 gives starts 0 and 18, as the gap is 12; a gap of 8 adds none.
  int blank = minGap + 1;
  for (int x = 0; x < img.width(); ++x) {
    bool ink = false;
    for (int y = top; y < top + rows && y < img.height() && !ink; ++y) ink = qGray(img.pixel(x, y)) < 128;
    if (ink && blank > minGap) starts << x;
    blank = ink ? 0 : blank + 1;
  }
  return starts;
}
}  // namespace

TEST(MarkupWindow, TableToTiffColumnsLineUpUnderTheirHeaders) {
  // The listing drawn as the text image of a 300 dots per inch log: every cell starts where
  // its column's header starts, whatever the widths of the cells before it.
  Fixture f;
  for (int i = 0; i < 3; ++i) f.win->toolClick("ID_AddItem");
  f.g().finishEdit(false);
  const struct {
    const char* type;
    const char* shallow;
    const char* deep;
    const char* remark;
  } rows[] = {{"Top", "900", "", "Formation Top"},
              {"Perf2", "12345.25", "12350.5", "4 SPF"},
              {"Packer", "7", "8", "Packer set at seven hundred"}};
  for (int r = 1; r <= 3; ++r) {
    f.g().setText(r, f.col(Column::Type), rows[r - 1].type);
    f.g().setText(r, f.col(Column::ShallowDepth), rows[r - 1].shallow);
    f.g().setText(r, f.col(Column::DeepDepth), rows[r - 1].deep);
    f.g().setText(r, f.col(Column::Remark), rows[r - 1].remark);
  }
  f.win->toolClick("ID_TableToTiff");
  const QString listing = QString::fromUtf8(test::readBytes(programFile("texttoTiff.txt"))).replace("\r\n", "\n");
  FontSpec font;
  font.name = "DejaVu Sans";
  font.size = 12;
  TextCanvas canvas;
  canvas.width = 2550;
  canvas.bits = 1;
  canvas.xRes = canvas.yRes = 300;
  TextImageLayout layout;
  const Raster img = makeTextImage(listing, font, canvas, &layout);
  // Half a line is taken as wider than any space between two words of one cell, so only column
  // breaks start a new cell.
  const int gap = layout.lineHeight / 2;  // wider than a blank between two words
  const QList<int> header = cellStarts(img, 0, layout.lineHeight, gap);
  ASSERT_EQ(header.size(), 4) << "Type, From, Right, Remark";
  // Header positions each row's cells start under; the Top row has no deep depth, so its third
  // cell falls under Remark.
  const QList<QList<int>> columnsOfRow = {{0, 1, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
  for (int r = 0; r < 3; ++r) {
    const QList<int> starts = cellStarts(img, (r + 2) * layout.lineHeight, layout.lineHeight, gap);
    ASSERT_EQ(starts.size(), columnsOfRow[r].size()) << rows[r].type;
    for (int k = 0; k < starts.size(); ++k)
      EXPECT_NEAR(starts[k], header[columnsOfRow[r][k]], 6) << rows[r].type << " cell " << k;
  }
}
