// The properties window on a loaded workspace, tried as the user does it: open the
// window, edit cells, Apply or OK, and read the file back.

#include "imagefiles/ui/PropertiesWindow.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/grid/GridControl.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "workspace/WorkspaceFixture.h"
#include "workspace/ui/ImagePane.h"

#include <QComboBox>
#include <QPushButton>

namespace qx::test {
namespace {

// Drives the properties window the way a user does, on a workspace loaded by WorkspaceFixture. The
// test edits column 1 of the window's grid and calls the table's afterEdit, as the grid would
// after an edit, then presses Apply or OK. It checks the file bytes and comments written, the
// image in memory, and the document's changed flag. Each window is built on the workspace's
// current pane, so a test must load its set before it calls open. Scoped blocks destroy a window
// before the next one is opened on the same pane.
class PropertiesWindowTest : public WorkspaceFixture {
 protected:
  // Opens the window on the workspace's current file, as the frame's tool does.
  std::unique_ptr<PropertiesWindow> open() {
    return std::make_unique<PropertiesWindow>(ws->currentPane(), *settings);
  }
  // Always writes column 1, the stated-value column, and then runs afterEdit so the computed cells
  // and edit flags are current before a button is pressed.
  void edit(PropertiesWindow& w, int row, const QString& text) {
    w.prd().setText(row, 1, text);
    w.table().afterEdit(row);
  }
};

TEST_F(PropertiesWindowTest, NewResolutionIsSavedKeepingPixelsAndComments) {
  const QString path = makeImage(QStringLiteral("log.tif"), 64, 96, 1, 200);
  imageio::CommentFields c;
  // 64 / 200 = 0.32 and 96 / 200 = 0.48, so the logical size agrees with the stated 200 dpi before
  // the edit.
  c[0] = QStringLiteral("0.32^0.48");
  c[1] = QStringLiteral("10.00^100.00^80.00^200.00");
  c[3] = QStringLiteral("North 1");
  imageio::writeComments(path, c);
  ASSERT_EQ(loadSet({path}), 1);
  const Raster before = imageio::load(path);
  auto w = open();
  EXPECT_EQ(w->prd().text(PropRow::DpiX, 1), QStringLiteral("200"));
  edit(*w, PropRow::DpiX, QStringLiteral("150"));
  edit(*w, PropRow::DpiY, QStringLiteral("150"));
  w->applyButton()->click();

  const FileInfo info = imageio::queryFileInfo(path);
  EXPECT_DOUBLE_EQ(info.xRes, 150);
  EXPECT_DOUBLE_EQ(info.yRes, 150);
  // A new resolution is written back in the same compression, and comments 1 and 3 survive the
  // rewrite.
  EXPECT_EQ(info.format, FileFormat::TiffG4);
  const imageio::CommentFields after = imageio::readComments(path);
  EXPECT_EQ(after[1], c[1]);
  EXPECT_EQ(after[3], c[3]);
  Raster reread = imageio::load(path);
  // The resolution is copied back before comparing, so only the pixels are compared.
  reread.setResolution(before.xRes(), before.yRes());
  EXPECT_TRUE(sameImage(reread, before));
  EXPECT_TRUE(ws->pane(0)->document()->changed());
}

TEST_F(PropertiesWindowTest, JpegCommentsArePackedAndCaseAloneIsNoEdit) {
  const QString path = dir.file(QStringLiteral("core.jpg"));
  imageio::SaveOptions o;
  // A JPEG keeps its fields packed in comment 3 as well|comments||width^height, and the table
  // unpacks them into separate rows.
  o.comments[3] = QStringLiteral("North 1|cored||8.25^11");
  imageio::save(patternRaster(40, 60, 8), path, FileFormat::JpegGrey, 8, o);
  ASSERT_EQ(loadSet({path}), 1);
  {
    auto w = open();
    EXPECT_EQ(w->prd().text(PropRow::WellName, 1), QStringLiteral("North 1"));
    EXPECT_EQ(w->prd().text(PropRow::Comments, 1), QStringLiteral("cored"));
    EXPECT_EQ(w->prd().text(PropRow::LogicalWidth, 1), QStringLiteral("8.25"));
    EXPECT_EQ(w->prd().text(PropRow::LogicalHeight, 1), QStringLiteral("11"));
    const QByteArray bytes = readBytes(path);
    edit(*w, PropRow::WellName, QStringLiteral("north 1"));
    w->applyButton()->click();
    // A change of case alone does not count as an edit, so Apply leaves the file byte for byte the
    // same.
    EXPECT_EQ(readBytes(path), bytes);  // nothing written
  }
  auto w = open();
  edit(*w, PropRow::WellName, QStringLiteral("North 2"));
  w->applyButton()->click();
  // Only the well-name field is replaced, and the rest of the packed text is written back as it
  // was.
  EXPECT_EQ(imageio::readComments(path)[3], QStringLiteral("North 2|cored||8.25^11"));
}

TEST_F(PropertiesWindowTest, BmpHidesCommentRowsAndOkChangesNothing) {
  const QString path = dir.file(QStringLiteral("a.bmp"));
  imageio::save(patternRaster(40, 60, 8), path, FileFormat::BmpWindows, 8);
  ASSERT_EQ(loadSet({path}), 1);
  const QByteArray bytes = readBytes(path);
  {
    auto w = open();
    EXPECT_TRUE(w->prd().grid().isRowHidden(PropRow::WellName));
    EXPECT_TRUE(w->prd().grid().isRowHidden(PropRow::Comments));
    // 40 pixels / 0.2 in = 200 dpi in the computed column.
    edit(*w, PropRow::LogicalWidth, QStringLiteral("0.2"));
    EXPECT_EQ(w->prd().text(PropRow::DpiX, 2), QStringLiteral("200"));
    // Closing with OK after this edit leaves both the file and the document untouched.
    w->okButton()->click();
  }
  EXPECT_EQ(readBytes(path), bytes);
  EXPECT_FALSE(ws->pane(0)->document()->changed());
  auto w = open();
  edit(*w, PropRow::LogicalWidth, QStringLiteral("0.2"));
  w->applyButton()->click();
  // With Apply the same edit marks the document changed, but a BMP has no comment to receive the
  // logical size, so its bytes stay the same.
  EXPECT_EQ(readBytes(path), bytes);  // no comments in a BMP
  EXPECT_TRUE(ws->pane(0)->document()->changed());
}

TEST_F(PropertiesWindowTest, FourBitsConvertTheImageInMemoryOnly) {
  const QString path = makeImage(QStringLiteral("grey.tif"), 40, 60, 8, 200);
  ASSERT_EQ(loadSet({path}), 1);
  const QByteArray bytes = readBytes(path);
  auto w = open();
  // A depth change converts only the bitmap held by the pane. The file is not rewritten, yet the
  // document is marked changed.
  edit(*w, PropRow::Depth, QStringLiteral("4"));
  w->applyButton()->click();
  EXPECT_EQ(ws->currentPane()->bitmap().bits(), 4);
  EXPECT_EQ(readBytes(path), bytes);
  EXPECT_TRUE(ws->pane(0)->document()->changed());
}

// The colour depth editor offers only depths the image can be converted to, and each of
// them applies without an error.
TEST_F(PropertiesWindowTest, EveryOfferedColourDepthApplies) {
  const QString path = makeImage(QStringLiteral("grey.tif"), 40, 60, 8, 200);
  ASSERT_EQ(loadSet({path}), 1);
  QStringList offered;
  {
    auto w = open();
    w->prd().select(PropRow::Depth, 1);
    // The depth cell's editor is a combo box, and its items are the depths offered to the user.
    w->prd().editCell();
    ASSERT_TRUE(w->prd().isEditing());
    auto* box = qobject_cast<QComboBox*>(w->prd().editorWidget());
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
    w->prd().finishEdit(false);
  }
  EXPECT_EQ(offered, QStringList({"1", "4", "8", "24"}));
  for (const QString& bits : offered) {
    // The set is reloaded for every depth, so each conversion starts from the 8-bit file and not
    // from the previous result.
    ASSERT_EQ(loadSet({path}), 1);
    ScopedScriptedPrompts answers;
    auto w = open();
    edit(*w, PropRow::Depth, bits);
    w->applyButton()->click();
    // Any prompt raised during Apply is recorded by the scoped prompts, so an empty record shows
    // no error was shown.
    EXPECT_TRUE(answers.records().isEmpty()) << bits.toStdString() << " " << answers.texts().join("; ").toStdString();
    EXPECT_EQ(ws->currentPane()->bitmap().bits(), bits.toInt());
  }
}

}  // namespace
}  // namespace qx::test
