#include "platform/imaging/view/ImagingControl.h"
#include "platform/imaging/view/PanWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace qx {
namespace {

// A 400 x 3000 1-bit image, white above row 1500 and black below, in a control whose
// visible area is 200 x 150. The pan window's drawing area is 300 high, so the image is
// shown at 10 %: 40 x 300 pixels, centred in the 48-pixel minimum width.
class PanWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    Raster image(400, 3000, 1);
    for (int y = 0; y < 1500; ++y)
      for (int x = 0; x < 400; ++x) image.setPixelIndex(x, y, 1);
    control.setFrameShape(QFrame::NoFrame);
    control.setAutoScroll(false);
    control.resize(200, 150);
    control.setBitmap(image);
    control.setPaintZoomFactor(50);
    control.show();
    control.setPanWinHeight(300);
    control.showPanWin(true);
    QApplication::processEvents();
    win = control.panWindow();
    ASSERT_NE(win, nullptr);
  }

  void TearDown() override { control.showPanWin(false); }

  void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), win->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(win, &event);
  }

  ImagingControl control;
  PanWindow* win = nullptr;
};

TEST_F(PanWindowTest, WindowIsAToolWindowFittedToTheImage) {
  EXPECT_TRUE(win->isWindow());
  EXPECT_TRUE(win->isVisible());
  EXPECT_TRUE(win->windowTitle().isEmpty());
  EXPECT_TRUE(win->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(win->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(win->size(), QSize(PanWindow::kMinWidth, 300));
  EXPECT_DOUBLE_EQ(win->scalePercent(), 10.0);
  EXPECT_EQ(win->imageRect(), QRect(4, 0, 40, 300));

  // A wide image fills the width instead; another image resizes the window.
  control.setBitmap(Raster(3000, 1000, 8));
  EXPECT_EQ(win->size(), QSize(PanWindow::kMaxWidth, 300));
  EXPECT_EQ(win->imageRect(), QRect(0, 50, 600, 200));
}

TEST_F(PanWindowTest, OutlineFollowsTheDisplayRectangle) {
  // Window rectangle of the visible area for zoom, display top and view height.
  const struct {
    double zoom;
    int top, viewHeight;
    QRect expect;
  } cases[] = {
      {50, 0, 150, {4, 0, 40, 30}},      {50, -750, 150, {4, 150, 40, 30}}, {25, 0, 150, {4, 0, 40, 60}},
      {25, -450, 150, {4, 180, 40, 60}}, {50, 0, 300, {4, 0, 40, 60}},     {100, -2850, 150, {4, 285, 20, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " " << c.top << " " << c.viewHeight);
    control.resize(200, c.viewHeight);
    control.setPaintZoomFactor(c.zoom);
    control.setDstLeft(0);
    control.setDstTop(c.top);
    ASSERT_EQ(control.dstTop(), c.top);
    EXPECT_EQ(win->viewRect(), c.expect);
  }
}

TEST_F(PanWindowTest, PaintsTheScaledImageAndTheOutline) {
  control.setDstTop(-750);  // rows 1500..1800: the outline at window rows 150..180
  const QImage shot = win->grab().toImage();
  ASSERT_EQ(shot.size(), win->size());
  const QRgb outline = PanWindow::viewRectColor().rgb();
  const QRect r = win->viewRect();
  EXPECT_EQ(shot.pixel(r.left(), r.center().y()), outline);
  EXPECT_EQ(shot.pixel(r.center().x(), r.top()), outline);
  EXPECT_EQ(shot.pixel(r.center().x(), r.bottom()), outline);
  EXPECT_EQ(shot.pixel(30, 50), qRgb(255, 255, 255));  // white upper half
  EXPECT_EQ(shot.pixel(30, 250), qRgb(0, 0, 0));       // black lower half
  EXPECT_EQ(shot.pixel(1, 50), control.palette().color(QPalette::Window).rgb());  // beside the image
}

TEST_F(PanWindowTest, DraggingScrollsTheControl) {
  QSignalSpy moved(&control, &ImagingControl::displayPositionChanged);
  // Grab the outline (window rows 0..30) and drag it down 50 pixels: 500 image rows.
  mouse(QEvent::MouseButtonPress, {10, 15}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, {10, 65}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(control.dstTop(), -250);
  EXPECT_EQ(win->viewRect().top(), 50);
  // Past the end: the control stops at the bottom of the image.
  mouse(QEvent::MouseMove, {10, 400}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(control.dstTop(), control.scaleHeight() - control.dstHeight());
  mouse(QEvent::MouseButtonRelease, {10, 400}, Qt::LeftButton, Qt::NoButton);
  EXPECT_GE(moved.count(), 2);
  // After release, moves do nothing; a press beside the outline centres it there.
  mouse(QEvent::MouseMove, {10, 100}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(control.dstTop(), control.scaleHeight() - control.dstHeight());
  mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {10, 100}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(control.dstTop(), -(100 - 15) * 5);
  EXPECT_EQ(win->viewRect().top(), 85);
}

TEST_F(PanWindowTest, ReportsShowAndCloseIncludingTheCloseBox) {
  QSignalSpy notify(&control, &ImagingControl::panWindowNotify);
  control.showPanWin(true);  // already shown: nothing new
  EXPECT_EQ(notify.count(), 0);
  control.showPanWin(false);
  ASSERT_EQ(notify.count(), 1);
  EXPECT_EQ(notify.takeFirst().at(0).toInt(), 2);
  EXPECT_FALSE(control.panWinShown());
  EXPECT_FALSE(win->isVisible());
  control.showPanWin(false);
  EXPECT_EQ(notify.count(), 0);

  control.showPanWin(true);
  ASSERT_EQ(notify.count(), 1);
  EXPECT_EQ(notify.takeFirst().at(0).toInt(), 0);
  EXPECT_TRUE(control.panWinShown());

  // The user's close box: the window system asks the window to close.
  ASSERT_NE(win->windowHandle(), nullptr);
  win->windowHandle()->close();
  QApplication::processEvents();
  ASSERT_EQ(notify.count(), 1);
  EXPECT_EQ(notify.takeFirst().at(0).toInt(), 2);
  EXPECT_FALSE(control.panWinShown());
}

TEST_F(PanWindowTest, KeepsItsPositionAcrossClosing) {
  control.setPanWinPosition(QPoint(120, 80));
  EXPECT_EQ(control.panWinPosition(), QPoint(120, 80));
  control.showPanWin(false);
  EXPECT_EQ(control.panWinPosition(), QPoint(120, 80));
  control.showPanWin(true);
  QApplication::processEvents();
  EXPECT_EQ(control.panWinPosition(), QPoint(120, 80));
}

TEST(PanWindowAlone, NotShownBeforeAsked) {
  ImagingControl control;
  EXPECT_FALSE(control.panWinShown());
  EXPECT_EQ(control.panWindow(), nullptr);
  EXPECT_EQ(control.panWinPosition(), QPoint(-1, -1));
  // Shown without an image it stays empty and reports no outline.
  control.showPanWin(true);
  EXPECT_TRUE(control.panWinShown());
  EXPECT_TRUE(control.panWindow()->viewRect().isEmpty());
  control.showPanWin(false);
}

}  // namespace
}  // namespace qx
