// The markup window's actions on panes: drawing into the pane's pixels, taking it away
// only from the pane it was drawn on, the annotations kept meanwhile, and moving the view.

#include "markup/ui/MarkupPaneActions.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImagePane.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::markup;

namespace {

Raster whiteLog(int bits = 1) {
  Raster r(900, 1400, bits);
  r.fill(qRgb(255, 255, 255));
  r.setResolution(100, 100);
  return r;
}

// Row 100 is depth 1000, row 1100 depth 2000.
const DepthIndex kIndex{100, 1000, 1100, 2000};

MarkupTable topAt(const char* depth) {
  MarkupItem top = MarkupItem::ofType("Top");
  top.shallowDepth = depth;
  return {top};
}

int darkInRow(const Raster& r, int y) {
  int n = 0;
  for (int x = 0; x < r.width(); ++x) n += qGray(r.pixel(x, y)) < 128;
  return n;
}

}  // namespace

TEST(MarkupPaneActions, DrawsAtTheIndexRowAndUndoGivesTheImageBackOnlyToItsOwnPane) {
  ImagePane a, b;
  a.resize(400, 300);
  b.resize(400, 300);
  a.setBitmap(whiteLog());
  b.setBitmap(whiteLog());
  MarkupPaneActions actions(nullptr);
  ASSERT_EQ(actions.draw(&a, kIndex, topAt("1500")), "");
  EXPECT_GE(darkInRow(a.bitmap(), 600), 800) << "an 8.25 inch line at 100 dpi on the row of depth 1500";
  EXPECT_EQ(a.bitmap().bits(), 1) << "the log stays 1 bit";
  EXPECT_EQ(a.paintZoomFactor(), 100);
  EXPECT_LE(actions.undo().byteSize(), 64 * 1024) << "only the rows drawn on are kept";

  // Drawing on another pane leaves the first drawing where it is.
  ASSERT_EQ(actions.draw(&b, kIndex, topAt("1200")), "");
  actions.restore();
  EXPECT_EQ(darkInRow(b.bitmap(), 300), 0);
  EXPECT_GE(darkInRow(a.bitmap(), 600), 800);

  // Drawing twice after undo gives the same image as once.
  actions.draw(&a, kIndex, topAt("1100"));
  const Raster once = a.bitmap();
  actions.restore();
  actions.draw(&a, kIndex, topAt("1100"));
  EXPECT_TRUE(test::sameImage(once, a.bitmap()));
}

// A pane that shows another log since the drawing never gets the undo rows of the first.
TEST(MarkupPaneActions, UndoIsNotWrittenIntoAnotherLogShownInTheSamePane) {
  ImagePane pane;
  pane.resize(400, 300);
  pane.setBitmap(whiteLog());
  MarkupPaneActions actions(nullptr);
  ASSERT_EQ(actions.draw(&pane, kIndex, topAt("1500")), "");
  const std::shared_ptr<Document> drawnOn = pane.document();
  Raster other = whiteLog();
  other.fill(qRgb(0, 0, 0));
  pane.setDocument(std::make_shared<Document>());
  pane.setBitmap(other);
  const Raster before = pane.bitmap();
  actions.restore();
  EXPECT_TRUE(test::sameImage(before, pane.bitmap()));
  EXPECT_GE(darkInRow(drawnOn->raster(), 600), 800) << "the first log keeps its drawing: no pane shows it";
}

TEST(MarkupPaneActions, BadIndexesDrawNothingAndSaySo) {
  ImagePane pane;
  pane.setBitmap(whiteLog(8));
  MarkupPaneActions actions(nullptr);
  for (const DepthIndex& index : {DepthIndex{}, DepthIndex{100, 1000, 1100, 1000}}) {
    EXPECT_FALSE(actions.draw(&pane, index, topAt("1500")).isEmpty());
    EXPECT_TRUE(actions.undo().isEmpty());
  }
  EXPECT_EQ(actions.draw(nullptr, kIndex, topAt("1500")), "") << "no pane: nothing to do";
}

TEST(MarkupPaneActions, AnnotationsKeptWhileOpenComeBackOnUndo) {
  ImagePane pane;
  pane.setBitmap(whiteLog());
  AnnObject line;
  line.kind = AnnKind::Line;
  line.points = QPolygonF({QPointF(10, 10), QPointF(50, 50)});
  pane.annotations().append(line);
  MarkupPaneActions actions(nullptr);
  actions.keepBackup(&pane);
  ASSERT_TRUE(QFile::exists(MarkupPaneActions::tempAnnotationPath()));
  pane.annotations().clear();
  actions.restore();
  EXPECT_EQ(pane.annotations().count(), 1);
}

TEST(MarkupPaneActions, MoveToDepthPutsTheItemsRowAtTheTop) {
  ImagePane pane;
  pane.resize(400, 300);
  pane.setBitmap(whiteLog());
  MarkupPaneActions actions(nullptr);
  MarkupItem item = MarkupItem::ofType("Core");
  item.shallowDepth = "1500";
  actions.moveToDepth(&pane, kIndex, item);
  EXPECT_EQ(pane.dstTop(), -600);
  item.shallowDepth = "9999";  // beyond the image: the view stays
  actions.moveToDepth(&pane, kIndex, item);
  EXPECT_EQ(pane.dstTop(), -600);
}
