// The transparent overlay of one pane on pane 0.

#include "WorkspaceFixture.h"

#include "platform/imaging/annotations/AnnObject.h"
#include "platform/settings/ProgramFolder.h"

#include <QFile>
#include <QMouseEvent>
#include <QApplication>

using namespace qx;
using namespace qx::test;

namespace {

void sendMouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons buttons) {
  const QPointF local(x, 10);
  QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

class Overlay : public WorkspaceFixture {
 protected:
  void on() {
    host.toolStates["ID_Transparent"] = 1;
    ws->makeTransparent(1);
  }
  void off() {
    host.toolStates["ID_Transparent"] = 0;
    ws->makeTransparent(0);
  }
};

TEST_F(Overlay, CropsToTheViewLaysOverPaneZeroAndComesBackFromItsFile) {
  const QString a = makeImage("a.tif", 120, 3000, 8), b = makeImage("b.tif", 100, 3000, 8), c = makeImage("c.tif", 80, 900);
  ASSERT_EQ(loadSet({a, b, c}), 3);
  ws->leadCurrent = 1;
  ws->pane(1)->setDstTop(-700);
  const QRect thirdBefore = ws->pane(2)->geometry();
  const Raster before = ws->pane(1)->bitmap();
  AnnObject box;
  box.kind = AnnKind::Rectangle;
  box.points = QPolygonF(QRectF(5, 5, 20, 20));
  ws->pane(1)->annotations().append(box);
  prompts->planAnswer(Answer::Yes);  // remove the grid lines
  const int viewRows = ws->pane(1)->scaleHeight();
  on();

  EXPECT_EQ(ws->leadTrans, 1);
  EXPECT_EQ(prompts->titles().last(), "Overlay Option");
  ImagePane* over = ws->pane(1);
  EXPECT_EQ(over->bitmapHeight(), viewRows);
  EXPECT_EQ(over->bitmapWidth(), 100);
  EXPECT_TRUE(over->transparentWhite());
  EXPECT_TRUE(over->annotations().isEmpty());
  EXPECT_TRUE(QFile::exists(programFile("overlay.ann")));
  EXPECT_EQ(over->geometry().topLeft(), ws->pane(0)->geometry().topLeft());
  EXPECT_EQ(ws->pane(2)->geometry(), thirdBefore);
  // The rows in view from the top at 700, black pixels whitened.
  for (int x = 0; x < 100; ++x) {
    const QRgb was = before.pixel(x, 700 + 3);
    ASSERT_EQ(over->bitmap().pixel(x, 3), was == qRgb(0, 0, 0) ? qRgb(255, 255, 255) : was);
  }
  EXPECT_FALSE(host.imageCommands);

  off();
  EXPECT_EQ(ws->leadTrans, -1);
  EXPECT_FALSE(over->transparentWhite());
  EXPECT_TRUE(sameImage(over->bitmap(), before));
  EXPECT_EQ(over->dstTop(), -700);
  EXPECT_EQ(over->annotations().count(), 1);
  EXPECT_FALSE(QFile::exists(programFile("overlay.ann")));
  EXPECT_TRUE(host.imageCommands);
}

TEST_F(Overlay, PaneZeroCurrentOverlaysPaneOneAndOneBitIsNotAsked) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif");
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->leadCurrent = 0;
  const int asked = prompts->records().size();
  on();
  EXPECT_EQ(ws->leadTrans, 1);
  EXPECT_EQ(prompts->records().size(), asked);
  off();
}

TEST_F(Overlay, DraggingSlidesSidewaysWithinTheContainer) {
  const QString a = makeImage("a.tif", 60, 400), b = makeImage("b.tif", 60, 400);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->leadCurrent = 1;
  on();
  ImagePane* over = ws->pane(1);
  const QPoint start = over->pos();
  sendMouse(over->viewport(), QEvent::MouseButtonPress, 20, Qt::LeftButton);
  sendMouse(over->viewport(), QEvent::MouseMove, 50, Qt::LeftButton);
  EXPECT_EQ(over->pos(), start + QPoint(30, 0));
  sendMouse(over->viewport(), QEvent::MouseMove, -5000, Qt::LeftButton);
  sendMouse(over->viewport(), QEvent::MouseButtonRelease, -5000, Qt::NoButton);
  EXPECT_EQ(over->pos(), QPoint(0, start.y()));
  off();
}

TEST_F(Overlay, UnsavedChangesOfTheOverlayImageSurvive) {
  const QString a = makeImage("a.tif", 60, 400), b = makeImage("b.tif", 60, 400);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->leadCurrent = 1;
  ws->pane(1)->mutableBitmap().fill(qRgb(0, 0, 0));
  ws->pane(1)->bitmapChanged();
  ws->fileList.setChanged(2, true);
  on();
  off();
  EXPECT_EQ(ws->pane(1)->bitmap().pixel(7, 300), qRgb(0, 0, 0));
  EXPECT_EQ(ws->pane(1)->bitmapHeight(), 400);
  EXPECT_TRUE(ws->fileList.changed(2));
}

// Resizing the window lays the panes out side by side again: the overlay ends with them,
// the tool released and the overlay pane back from its file at its own scroll position.
TEST_F(Overlay, WindowResizeEndsTheOverlay) {
  const QString a = makeImage("a.tif", 120, 3000, 8), b = makeImage("b.tif", 100, 3000, 8);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->leadCurrent = 1;
  ws->pane(1)->setDstTop(-500);
  const Raster before = ws->pane(1)->bitmap();
  prompts->planAnswer(Answer::No);
  on();
  ASSERT_EQ(ws->leadTrans, 1);
  ASSERT_EQ(ws->pane(1)->geometry().topLeft(), ws->pane(0)->geometry().topLeft());

  ws->resize(1000, 650);
  QApplication::processEvents();
  EXPECT_EQ(ws->leadTrans, -1);
  EXPECT_EQ(host.toolStates.value("ID_Transparent"), 0);
  EXPECT_TRUE(host.imageCommands);
  ImagePane* over = ws->pane(1);
  EXPECT_FALSE(over->transparentWhite());
  EXPECT_TRUE(sameImage(over->bitmap(), before));
  EXPECT_EQ(over->dstTop(), -500);
  EXPECT_GE(over->geometry().left(), ws->pane(0)->geometry().right());
}
