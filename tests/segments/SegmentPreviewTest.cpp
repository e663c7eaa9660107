// The capture hand-off and the Segment Preview window on a real workspace: the three
// options of what follows a capture, sizing, the files written and the pane opened.

#include "../workspace/WorkspaceFixture.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/tools/ToolCatalogue.h"
#include "segments/ui/SegmentPreviewWindow.h"
#include "workspace/SelectionGeometry.h"
#include "workspace/ui/ImagePane.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/PointerInteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace qx;

namespace {

class SegmentPreview : public test::WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    well = makeImage("well.tif", 60, 90, 1, 100);
    ASSERT_EQ(loadSet({well}), 1);
  }
  // What the pointer leaves in the scratch image after a band of rows was selected.
  void capture(int top, int rows) {
    const Raster& src = ws->pane(0)->bitmap();
    ws->lead2().setBitmap(src.copy(QRect(0, top, src.width(), rows)));
  }
  QStringList segmentFiles() const {
    return QDir(dir.path() + "/segment").entryList(QDir::Files, QDir::Name);
  }
  QString well;
};

}  // namespace

TEST_F(SegmentPreview, WhatFollowsACaptureFollowsTheSetting) {
  capture(10, 30);
  // Preview only: the window opens and nothing is written.
  SegmentPreviewWindow* w = SegmentPreviewWindow::showSenderThing(*ws, *settings);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->labelText(), "Segment Preview");
  EXPECT_EQ(w->windowTitle(), "Segment Preview :" + well);
  EXPECT_TRUE(w->preview().hasImage());
  EXPECT_TRUE(segmentFiles().isEmpty());
  w->close();
  QApplication::processEvents();

  settings->save("segmentOption", "Preview + Add");
  w = SegmentPreviewWindow::showSenderThing(*ws, *settings);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->labelText(), "Segment Just Added to List!");
  EXPECT_EQ(segmentFiles(), QStringList({"well_segment_001.tif"}));
  w->close();
  QApplication::processEvents();

  settings->save("segmentOption", "No Preview, Just Add");
  EXPECT_EQ(SegmentPreviewWindow::showSenderThing(*ws, *settings), nullptr);
  EXPECT_EQ(segmentFiles(), QStringList({"well_segment_001.tif", "well_segment_002.tif"}));
  // The segment holds the captured rows, 1 bit, as TIFF.
  const Raster seg = imageio::load(dir.path() + "/segment/well_segment_002.tif");
  EXPECT_EQ(seg.bits(), 1);
  EXPECT_TRUE(test::sameImage(seg, ws->pane(0)->bitmap().copy(QRect(0, 10, 60, 30))));

  settings->save("segmentOption", "something else");
  EXPECT_EQ(SegmentPreviewWindow::showSenderThing(*ws, *settings), nullptr);
  EXPECT_EQ(segmentFiles().size(), 2);
}

TEST_F(SegmentPreview, SizingOptionsAndTheStoredOption) {
  settings->save("segmentSizeOption", "20|8|10");  // beyond the list: "<None>"
  capture(0, 50);
  SegmentPreviewWindow* w = SegmentPreviewWindow::showSenderThing(*ws, *settings);
  ASSERT_NE(w, nullptr);
  ToolCatalogue& t = w->tools();
  EXPECT_EQ(t.selectedIndex("ID_SegmentSizing"), 0);
  EXPECT_EQ(t.itemCount("ID_SegmentSizing"), 15);
  EXPECT_FALSE(t.isVisible("ID_Width"));
  // Multi-Image at 0.3 x 0.2 in (30 x 20 px at 100 dpi): 50 rows give three tiles.
  t.setSelectedIndex("ID_SegmentSizing", 4);
  w->sizingChosen();
  EXPECT_TRUE(t.isVisible("ID_Width"));
  t.setText("ID_Width", "0.3");
  t.setText("ID_Height", "0.2");
  w->sizeBoxLeft("ID_Height");
  EXPECT_EQ(settings->get("segmentSizeOption"), "4|0.3|0.2");
  const QStringList written = w->doSegmentApply(SegmentPreviewWindow::ApplyMode::AddToSegmentList);
  EXPECT_EQ(written.size(), 3);
  for (const QString& p : written) {
    const FileInfo info = imageio::queryFileInfo(p);
    EXPECT_EQ(info.width, 30);
    EXPECT_EQ(info.height, 20);
  }
  // Leaving a box with "0": the option keeps "0", the box shows the image's own size.
  t.setText("ID_Height", "0");
  w->sizeBoxLeft("ID_Height");
  EXPECT_EQ(settings->get("segmentSizeOption"), "4|0.3|0");
  EXPECT_EQ(t.text("ID_Height"), "0.50");
  w->close();
}

TEST_F(SegmentPreview, AddImageWritesBesideTheSourceAndOpensAPane) {
  test::writeBytes(dir.file("well_segment_001.tif"), "NOT MINE TO LOSE");
  capture(5, 20);
  SegmentPreviewWindow* w = SegmentPreviewWindow::showSenderThing(*ws, *settings);
  ASSERT_NE(w, nullptr);
  const QStringList written = w->doSegmentApply(SegmentPreviewWindow::ApplyMode::OpenAsNewImage);
  ASSERT_EQ(written.size(), 1);
  EXPECT_EQ(written[0], dir.file("well_segment_002.tif"));
  EXPECT_EQ(test::readBytes(dir.file("well_segment_001.tif")), "NOT MINE TO LOSE");
  EXPECT_EQ(ws->paneCount(), 2);
  EXPECT_EQ(ws->pane(1)->document()->path(), written[0]);
  w->close();
}

TEST_F(SegmentPreview, AnEmptyCaptureWritesNothing) {
  ws->lead2().freeBitmap();
  settings->save("segmentOption", "No Preview, Just Add");
  SegmentPreviewWindow::showSenderThing(*ws, *settings);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/segment"));
}

// A band cut with the pointer takes the annotations that reach into it into the segment
// file, moved with its rows; those elsewhere on the image stay out.
TEST_F(SegmentPreview, TheAnnotationsOfTheCutBandGoIntoTheSegmentFile) {
  ImagePane* pane = ws->pane(0);
  pane->setDstTop(0);
  const auto object = [](AnnKind kind, QPolygonF points) {
    AnnObject o;
    o.kind = kind;
    o.points = points;
    return o;
  };
  pane->annotations().append(object(AnnKind::Rectangle, QPolygonF(QRectF(5, 25, 15, 10))));
  pane->annotations().append(object(AnnKind::Line, QPolygonF({QPointF(0, 70), QPointF(50, 80)})));
  pane->annotations().append(object(AnnKind::Arrow, QPolygonF({QPointF(10, 10), QPointF(10, 30)})));
  state.selectionMode = SelectionMode::Vertical;
  PointerInteraction& pointer = ws->pointer();
  pointer.mouseDown(pane, 1, 0, 30, 20);
  pointer.mouseMove(pane, 1, 0, 30, 50);
  pointer.mouseUp(pane, 1, 0, 30, 50);
  ASSERT_TRUE(ws->lead2().hasImage());
  ASSERT_EQ(ws->lead2().bitmapHeight(), 30);

  settings->save("segmentOption", "No Preview, Just Add");
  SegmentPreviewWindow::showSenderThing(*ws, *settings);
  const QString file = dir.path() + "/segment/well_segment_001.tif";
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(test::sameImage(imageio::load(file), pane->bitmap().copy(QRect(0, 20, 60, 30))));
  const AnnContainer stored = loadAnnotationsFor(file, true);
  ASSERT_EQ(stored.count(), 2);
  EXPECT_EQ(stored.objects()[0].kind, AnnKind::Rectangle);
  EXPECT_EQ(stored.objects()[0].bounds(), QRectF(5, 5, 15, 10));
  EXPECT_EQ(stored.objects()[1].points, QPolygonF({QPointF(10, -10), QPointF(10, 10)}));
  // The pane keeps its own annotations where they were.
  EXPECT_EQ(pane->annotations().count(), 3);
  EXPECT_EQ(pane->annotations().objects()[0].bounds(), QRectF(5, 25, 15, 10));
}

// The window writes the segment of the log the capture came from, whichever log is current
// by the time Add is pressed.
TEST_F(SegmentPreview, AddWritesTheSegmentOfTheCapturedLogWhileAnotherIsCurrent) {
  const QString other = makeImage("other.tif", 60, 90, 1, 100);
  ASSERT_EQ(loadSet({well, other}), 2);
  ws->setCurrentIndex(0);
  ws->makeMeCurrent();
  capture(10, 30);
  SegmentPreviewWindow* w = SegmentPreviewWindow::showSenderThing(*ws, *settings);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->source(), ws->pane(0)->document());
  ws->setCurrentIndex(1);
  ws->makeMeCurrent();
  EXPECT_EQ(w->doSegmentApply(SegmentPreviewWindow::ApplyMode::AddToSegmentList).size(), 1);
  EXPECT_EQ(segmentFiles(), QStringList({"well_segment_001.tif"}));
  w->close();
  QApplication::processEvents();
}
