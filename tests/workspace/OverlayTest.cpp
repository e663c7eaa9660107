// The transparent overlay of one pane on pane 0.

#include "WorkspaceFixture.h"

#include "platform/imaging/annotations/AnnObject.h"
#include "platform/settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QApplication>

using namespace qx;
using namespace qx::test;

namespace {

// The pointer at a place on the screen, wherever the widget under it has moved to.
void sendMouseAtScreen(QWidget* w, QEvent::Type type, int screenX, Qt::MouseButtons buttons) {
  const QPointF global(screenX, w->mapToGlobal(QPoint(0, 10)).y());
  QMouseEvent e(type, w->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

class Overlay : public WorkspaceFixture {
 protected:
  void on() { ws->setOverlay(true); }
  void off() { ws->setOverlay(false); }
};

TEST_F(Overlay, CropsToTheViewLaysOverPaneZeroAndComesBackFromItsFile) {
  const QString a = makeImage("a.tif", 120, 3000, 8), b = makeImage("b.tif", 100, 3000, 8), c = makeImage("c.tif", 80, 900);
  ASSERT_EQ(loadSet({a, b, c}), 3);
  ws->setCurrentIndex(1);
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

  EXPECT_EQ(ws->overlayPane(), 1);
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
  EXPECT_EQ(ws->overlayPane(), -1);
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
  ws->setCurrentIndex(0);
  const int asked = prompts->records().size();
  on();
  EXPECT_EQ(ws->overlayPane(), 1);
  EXPECT_EQ(prompts->records().size(), asked);
  off();
}

// Both images start together, centred when narrower than the container, else from its
// left edge; the overlay then follows the pointer exactly either way, can be brought back
// to its start, and stops only with a quarter of it left in view.
TEST_F(Overlay, DraggingFollowsThePointerFromWhereBothImagesStart) {
  const struct {
    const char* name;
    int width;
  } cases[] = {{"narrower than the container", 300}, {"wider than the container", 2475}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString a = makeImage("a.tif", c.width, 600), b = makeImage("b.tif", c.width, 600);
    ASSERT_EQ(loadSet({a, b}), 2);
    ws->setCurrentIndex(1);
    on();
    ImagePane* over = ws->pane(1);
    const QWidget* container = over->parentWidget();
    const int cw = container->width();
    const QPoint start = over->pos();
    EXPECT_EQ(start.x(), qMax(0, (cw - over->width()) / 2));
    EXPECT_EQ(ws->pane(0)->pos(), start);
    // A drag is measured from where the button went down; each step is one drag.
    int at = start.x();
    const int grab = over->viewport()->mapToGlobal(QPoint(200, 0)).x();
    for (int dx : {100, 20, 200, -320, -40, 40}) {
      sendMouseAtScreen(over->viewport(), QEvent::MouseButtonPress, grab, Qt::LeftButton);
      sendMouseAtScreen(over->viewport(), QEvent::MouseMove, grab + dx / 2, Qt::LeftButton);
      EXPECT_EQ(over->x(), at + dx / 2) << "while dragging " << dx;
      sendMouseAtScreen(over->viewport(), QEvent::MouseButtonRelease, grab + dx, Qt::NoButton);
      at += dx;
      EXPECT_EQ(over->x(), at) << "after a drag of " << dx;
    }
    EXPECT_EQ(over->pos(), start);
    EXPECT_EQ(ws->pane(0)->pos(), start);
    const int keep = qMin(over->width(), cw) / 4;
    for (int far : {-100000, 100000}) {
      sendMouseAtScreen(over->viewport(), QEvent::MouseButtonPress, grab, Qt::LeftButton);
      sendMouseAtScreen(over->viewport(), QEvent::MouseButtonRelease, grab + far, Qt::NoButton);
      EXPECT_EQ(over->x(), far < 0 ? keep - over->width() : cw - keep);
    }
    off();
    ws->resetLeads();
  }
}

// The annotations are put aside while the overlay is on; a failed write of that file
// says so and keeps them.
TEST_F(Overlay, AnnotationsComeBackWhenTheirFileCannotBeWritten) {
  const QString a = makeImage("a.tif", 60, 400), b = makeImage("b.tif", 60, 400);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->setCurrentIndex(1);
  AnnObject box;
  box.kind = AnnKind::Rectangle;
  box.points = QPolygonF(QRectF(5, 5, 20, 20));
  ws->pane(1)->annotations().append(box);
  ws->pane(1)->annotations().append(box);
  // A folder in the way of the file: it can neither be removed nor replaced.
  const QString annFile = programFile("overlay.ann");
  ASSERT_TRUE(QDir().mkpath(annFile + "/in-the-way"));
  const int asked = int(prompts->records().size());
  on();
  ASSERT_EQ(int(prompts->records().size()), asked + 1);
  const QString text = prompts->texts().last();
  EXPECT_TRUE(text.contains("b.tif") && text.contains(annFile)) << text.toStdString();
  EXPECT_EQ(prompts->titles().last(), "Overlay Images");
  off();
  EXPECT_EQ(ws->pane(1)->annotations().count(), 2);
  EXPECT_TRUE(QFileInfo(annFile).isDir());
  QDir(annFile).removeRecursively();
}

TEST_F(Overlay, UnsavedChangesOfTheOverlayImageSurvive) {
  const QString a = makeImage("a.tif", 60, 400), b = makeImage("b.tif", 60, 400);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->setCurrentIndex(1);
  ws->pane(1)->mutableBitmap().fill(qRgb(0, 0, 0));
  ws->pane(1)->bitmapChanged();
  ws->pane(1)->document()->setChanged(true);
  on();
  off();
  EXPECT_EQ(ws->pane(1)->bitmap().pixel(7, 300), qRgb(0, 0, 0));
  EXPECT_EQ(ws->pane(1)->bitmapHeight(), 400);
  EXPECT_TRUE(ws->pane(1)->document()->changed());
}

// Resizing the window lays the panes out side by side again: the overlay ends with them,
// the tool released and the overlay pane back from its file at its own scroll position.
TEST_F(Overlay, WindowResizeEndsTheOverlay) {
  const QString a = makeImage("a.tif", 120, 3000, 8), b = makeImage("b.tif", 100, 3000, 8);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->setCurrentIndex(1);
  ws->pane(1)->setDstTop(-500);
  const Raster before = ws->pane(1)->bitmap();
  prompts->planAnswer(Answer::No);
  on();
  ASSERT_EQ(ws->overlayPane(), 1);
  ASSERT_EQ(ws->pane(1)->geometry().topLeft(), ws->pane(0)->geometry().topLeft());

  ws->resize(1000, 650);
  QApplication::processEvents();
  EXPECT_EQ(ws->overlayPane(), -1);
  EXPECT_FALSE(ws->overlay());
  EXPECT_TRUE(host.imageCommands);
  ImagePane* over = ws->pane(1);
  EXPECT_FALSE(over->transparentWhite());
  EXPECT_TRUE(sameImage(over->bitmap(), before));
  EXPECT_EQ(over->dstTop(), -500);
  EXPECT_GE(over->geometry().left(), ws->pane(0)->geometry().right());
}
