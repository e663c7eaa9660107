// Depth pairs through the frame and the workspace: picked, listed and edited, stored with
// the file, kept by saves (also into other formats), dropped when the image is turned,
// moved when it is resized, and used by scrolling in step by depth.

#include "FrameFixture.h"
#include "app/ui/DepthPairsCommands.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/InterpretationCommands.h"
#include "app/ui/MainWindow.h"
#include "app/ui/StatusPanel.h"
#include "workspace/SaveChanges.h"
#include "imagefiles/SaveImage.h"
#include "interpretation/DepthIndexing.h"
#include "interpretation/DepthScroll.h"
#include "imagefiles/comments/StoredDepth.h"
#include "interpretation/ui/DepthPairsWindow.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/grid/GridControl.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/PointerInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// Pairs of a 300 x 2000 log whose scale changes at row 1000.
DepthRegistration stretchedPairs() { return DepthRegistration({{100, 1000}, {1000, 1090}, {1900, 1135}}); }

class DepthPairsFixture : public test::FrameFixture {
 protected:
  void open(const QStringList& paths) { openThroughDialog(paths); }
  void reopen(const QString& path) {
    ws().pane(0)->document()->setChanged(false);
    tools().action("ID_New")->trigger();
    open({path});
  }
  // The workspace's save of the current pane into a file and format of its choice.
  void saveAs(const QString& path, int format, int bits) {
    SaveRequest request = paneSaveRequest(ws(), ws().currentIndex(), false);
    request.saveFilName = path;
    request.frmat = format;
    request.Fbits = bits;
    ASSERT_TRUE(savePane(ws(), ws().currentIndex(), request, *settings).written());
  }
  void typePair(int row, const QString& depth) {
    frame->state().pickRow = row;
    tools().setText("ID_DepthPair", depth);
    emit tools().textChanged("ID_DepthPair", depth);
    emit tools().fieldLeft("ID_DepthPair");
  }
  InterpretationCommands& interp() { return frame->commands().interpretation(); }
  DepthPairsCommands& pairs() { return frame->commands().depthPairsCommands(); }
};

TEST_F(DepthPairsFixture, PairsPickedOnTheImageAreStoredWithTheFileAndReadBack) {
  const QString a = makeImage("a.tif");
  open({a});
  prompts.planAnswer(Answer::Ok);
  tools().action("ID_depthIndex")->trigger();
  EXPECT_TRUE(tools().isVisible("ID_DepthPair"));
  typePair(100, "1000");
  EXPECT_TRUE(imageio::readDepthPairsTag(a).isEmpty()) << "one pair waits for a second";
  typePair(1900, "1135");
  typePair(1000, "1090");
  EXPECT_EQ(interp().depthPairs(), stretchedPairs());
  EXPECT_EQ(imageio::readDepthPairsTag(a), stretchedPairs().toText());
  EXPECT_EQ(imageio::readComments(a)[1], "100.00^1000.00^1900.00^1135.00");
  EXPECT_EQ(tools().text("ID_TopDepth"), "1000.00");

  // A pick out of order is refused with a message and changes nothing.
  prompts.clear();
  typePair(1500, "1050");
  EXPECT_EQ(prompts.titles(), QStringList({"Depth Pairs"}));
  EXPECT_EQ(interp().depthPairs(), stretchedPairs());

  reopen(a);
  EXPECT_EQ(interp().depthPairs(), stretchedPairs());
  EXPECT_DOUBLE_EQ(*interp().registration().depthOfRow(1450), 1112.5);
  EXPECT_EQ(readStoredDepth(a, 2000).registration, stretchedPairs());

  // A click on the image shows the depth under the pointer in the status line.
  ws().pointer().mouseDown(ws().currentPane(), 1, 0, 20, 300);
  const double depth = *stretchedPairs().depthOfRow(frame->state().pickRow);
  EXPECT_TRUE(frame->statusPanel()->caption().endsWith(" : Depth " + depthText(depth)))
      << frame->statusPanel()->caption().toStdString();
}

TEST_F(DepthPairsFixture, ChangingATwoPointPickReplacesThePairs) {
  const QString a = makeImage("a.tif");
  open({a});
  ASSERT_TRUE(pairs().store(stretchedPairs()));
  prompts.planAnswer(Answer::Ok);
  tools().action("ID_depthIndex")->trigger();
  frame->state().pickRow = 1800;
  tools().setText("ID_BaseDepth", "1130");
  emit tools().textChanged("ID_BaseDepth", "1130");
  emit tools().fieldLeft("ID_BaseDepth");
  EXPECT_TRUE(interp().depthPairs().isEmpty());
  EXPECT_TRUE(imageio::readDepthPairsTag(a).isEmpty());
  EXPECT_EQ(imageio::readComments(a)[1], "100.00^1000.00^1800.00^1130.00");
  EXPECT_EQ(interp().registration().pairs().size(), 2);
}

TEST_F(DepthPairsFixture, SavesKeepThePairsAcrossFormats) {
  const QString a = makeImage("a.tif");
  open({a});
  ASSERT_TRUE(pairs().store(stretchedPairs()));
  // TIFF to JPEG: the pairs move to the side file.
  const QString b = dir.file("b.jpg");
  saveAs(b, FileFormat::JpegGrey, 8);
  EXPECT_EQ(imageio::readDepthPairsText(b, false), stretchedPairs().toText());
  open({b});
  EXPECT_EQ(interp().depthPairs(), stretchedPairs());
  EXPECT_EQ(tools().text("ID_BaseDepth"), "1135.00");
  // JPEG to BMP to TIFF: side file, then the tag with the two-point index made from them.
  const QString c = dir.file("c.bmp");
  saveAs(c, FileFormat::BmpWindows, 8);
  open({c});
  const QString d = dir.file("d.tif");
  saveAs(d, FileFormat::TiffPackBits, 8);
  EXPECT_FALSE(QFile::exists(d + ".qxdepth"));
  EXPECT_EQ(imageio::readComments(d)[1], "100.00^1000.00^1900.00^1135.00");
  open({d});
  EXPECT_EQ(interp().depthPairs(), stretchedPairs());
  // Saving over its own file keeps them too.
  ws().pane(0)->document()->setChanged(true);
  saveAs(d, FileFormat::TiffPackBits, 8);
  reopen(d);
  EXPECT_EQ(interp().depthPairs(), stretchedPairs());
}

TEST_F(DepthPairsFixture, TurningTheImageDropsThePairsAndResizingMovesThem) {
  const QString a = makeImage("a.tif");
  open({a});
  ASSERT_TRUE(pairs().store(stretchedPairs()));
  prompts.planAnswer(Answer::Ok);  // the note before the log is reversed
  tools().action("ID_ImageFlip")->trigger();
  EXPECT_TRUE(interp().depthPairs().isEmpty());
  saveAs(a, FileFormat::TiffG4, 1);
  reopen(a);
  EXPECT_TRUE(interp().depthPairs().isEmpty()) << "no pairs are stored for the turned image";
  EXPECT_EQ(imageio::readComments(a)[1], "100.00^1000.00^1900.00^1135.00") << "the index stays as before";

  // Half the height: the pairs follow their rows.
  ASSERT_TRUE(pairs().store(stretchedPairs()));
  ImagePane* p = ws().currentPane();
  const int oldHeight = p->bitmapHeight();
  p->setBitmap(resample(p->bitmap(), 300, 1000, 0));
  followResize(*p->document(), oldHeight);
  saveAs(a, FileFormat::TiffG4, 1);
  reopen(a);
  EXPECT_EQ(interp().depthPairs(), DepthRegistration({{50, 1000}, {500, 1090}, {950, 1135}}));
  EXPECT_EQ(imageio::readComments(a)[1], "50.00^1000.00^950.00^1135.00");

  // Another change of height that does not move the pairs leaves them out of the save.
  p = ws().currentPane();
  p->setBitmap(resample(p->bitmap(), 300, 700, 0));
  saveAs(a, FileFormat::TiffG4, 1);
  EXPECT_TRUE(imageio::readDepthPairsTag(a).isEmpty());
}

TEST_F(DepthPairsFixture, WindowListsEditsAndRefusesBadPairs) {
  const QString a = makeImage("a.tif");
  open({a});
  ASSERT_TRUE(pairs().store(stretchedPairs()));
  DepthPairsWindow* w = pairs().showWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Depth Pairs");
  GridControl& grid = w->table();
  ASSERT_EQ(grid.rows(), 4);
  EXPECT_EQ(grid.text(2, 0), "1000.00");
  EXPECT_EQ(grid.text(2, 1), "1090.00");

  // Equal depths: refused with the message, nothing stored.
  grid.setText(2, 1, "1135");
  EXPECT_EQ(w->problemText(), "Depth pairs 2 and 3 have the same depth.");
  prompts.clear();
  EXPECT_FALSE(w->apply());
  EXPECT_EQ(prompts.titles(), QStringList({"Depth Pairs"}));
  EXPECT_EQ(imageio::readDepthPairsTag(a), stretchedPairs().toText());

  // A fourth pair added below the second, then Apply stores them.
  grid.setText(2, 1, "1090");
  grid.setRow(2);
  w->addRow();
  ASSERT_EQ(grid.rows(), 5);
  grid.setText(3, 0, "1450");
  grid.setText(3, 1, "1110");
  EXPECT_TRUE(w->problemText().isEmpty());
  EXPECT_TRUE(w->apply());
  EXPECT_EQ(interp().depthPairs().pairs().size(), 4);
  EXPECT_EQ(readStoredDepth(a, 2000).registration.pairs().size(), 4);

  // Deleting every pair removes them from the file; the two-point index stays.
  for (int i = 0; i < 4; ++i) {
    grid.setRow(1);
    w->deleteRow();
  }
  w->ok();
  EXPECT_TRUE(imageio::readDepthPairsTag(a).isEmpty());
  EXPECT_EQ(imageio::readComments(a)[1], "100.00^1000.00^1900.00^1135.00");
}

TEST_F(DepthPairsFixture, ScrollLockByDepthKeepsDepthsInLine) {
  // A at 1 row a foot from 1000 ft, B at 2 rows a foot from 900 ft, C without an index.
  const QString a = makeImage("a.tif", 300, 3000);
  const QString b = makeImage("b.tif", 300, 3000);
  const QString c = makeImage("c.tif", 300, 3000);
  open({a});
  ASSERT_TRUE(pairs().store(DepthRegistration({{1, 1000}, {2001, 3000}})));
  open({b});
  ASSERT_TRUE(pairs().store(DepthRegistration({{1, 900}, {1001, 1400}, {2001, 1600}})));
  open({c, b, a});  // the dialog gives the files last chosen first
  ASSERT_EQ(ws().paneCount(), 3);
  ASSERT_EQ(ws().pane(0)->document()->path(), a);
  tools().action("ID_ScrollByDepth")->trigger();
  EXPECT_EQ(tools().state("ID_ScrollByDepth"), 1);
  EXPECT_EQ(settings->get("ScrollByDepth", "0"), "1");
  prompts.planAnswer(Answer::Ok);
  tools().action("ID_ScrollLock")->trigger();
  ASSERT_TRUE(ws().scrollByDepth());
  ASSERT_EQ(ws().paneRegistration(0).pairs().size(), 2);
  ASSERT_EQ(ws().paneRegistration(1).pairs().size(), 3);
  ASSERT_TRUE(ws().scrollLockLayout());
  const DepthRegistration regA = DepthRegistration({{1, 1000}, {2001, 3000}});
  const DepthRegistration regB = DepthRegistration({{1, 900}, {1001, 1400}, {2001, 1600}});
  // Steps that keep depth in reach of B (below 1600 ft B runs out of image).
  int checked = 0;
  for (int step : {0, 150, 150}) {
    SCOPED_TRACE(step);
    ws().scrollLockedBy(-step, false);
    const ImagePane* pa = ws().pane(0);
    const ImagePane* pb = ws().pane(1);
    const double za = pa->paintZoomFactor() / 100, zb = pb->paintZoomFactor() / 100;
    const double depthA = *depthAtScreen(regA, pa->dstTop(), pa->scaleHeight() / 2.0, za);
    const double depthB = *depthAtScreen(regB, pb->dstTop(), pb->scaleHeight() / 2.0, zb);
    if (depthA < 1000) continue;  // A's top is in view: B may not reach so high
    EXPECT_NEAR(depthB, depthA, 1.0 / zb) << "B in line with A";
    ++checked;
  }
  EXPECT_GE(checked, 2);
  // C has no registration: it scrolls by rows with A.
  EXPECT_LT(ws().pane(2)->dstTop(), 0);
}

}  // namespace
