/*
 * Tests the magnifier lens. startMagGlass sets the lens size, its zoom percent and its background
 * colour; a left press on the viewport then shows the lens centred on the pointer, and the release
 * hides it. The lens enlarges the image's own pixels by its zoom, whatever the view's zoom, and
 * shows the background beyond the image. While the magnifier is on, press, move and double-click
 * signals and panning are held back, but releases are still reported. stopMagGlass brings all of
 * them back and hides the lens.
 */
#include "platform/imaging/view/ImagingControl.h"
#include "platform/imaging/view/MagnifierLens.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qx {
namespace {

const QColor kBack(0, 51, 102);

// A 24-bit pattern image (every pixel differs from its neighbours) in a 200 x 150 view.
class MagnifierTest : public testing::Test {
 protected:
  // Auto-pan is on so the tests can show that panning pauses while the magnifier is on. The 120 x
  // 90 image fits inside the 200 x 150 view at the default zoom.
  void SetUp() override {
    image = test::patternRaster(120, 90, 24);
    control.setFrameShape(QFrame::NoFrame);
    control.setAutoScroll(false);
    control.setAutoPan(true);
    control.resize(200, 150);
    control.setBitmap(image);
    control.show();
    QApplication::processEvents();
  }

  void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), control.viewport()->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(control.viewport(), &event);
  }

  // Kept so lens pixels can be compared with the source pixels.
  Raster image;
  ImagingControl control;
};

TEST_F(MagnifierTest, LensShowsTheImageUnderThePointerEnlarged) {
  // Whatever the view's zoom, the lens shows lensZoom % of the image's own pixels.
  const struct {
    double viewZoom;
    int lensZoom;
    QPoint pointer;
  } cases[] = {{100, 200, {30, 40}}, {50, 200, {30, 20}}, {300, 200, {100, 75}}, {100, 400, {60, 45}},
               {200, 300, {81, 33}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewZoom << " " << c.lensZoom);
    control.setPaintZoomFactor(c.viewZoom);
    control.setDstLeft(0);
    control.setDstTop(0);
    control.startMagGlass(150, 100, c.lensZoom, kBack);
    MagnifierLens* lens = control.magnifierLens();
    ASSERT_NE(lens, nullptr);
    mouse(QEvent::MouseButtonPress, c.pointer, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(lens->isVisible());
    // The 150 x 100 lens is centred on the pointer: its top-left is the pointer minus (75, 50).
    EXPECT_EQ(lens->geometry(), QRect(c.pointer - QPoint(75, 50), QSize(150, 100)));

    // Adding half a pixel takes the centre of the view pixel. Truncating the result gives the
    // image pixel under the pointer.
    const QPointF under = control.viewToImage(QPointF(c.pointer) + QPointF(0.5, 0.5));
    const QPoint pixel(int(under.x()), int(under.y()));
    const QImage shot = lens->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(150, 100));
    EXPECT_EQ(shot.pixel(75, 50), image.pixel(pixel.x(), pixel.y()));
    // Pixels one image pixel apart lie m lens pixels apart.
    const double m = c.lensZoom / 100.0;
    for (int d : {-3, -1, 2, 4}) {
      SCOPED_TRACE(d);
      // Image pixel x + d has its centre at x + d + 0.5. Its offset from the pointer, times m,
      // gives its lens column. For example, at 100 % view, pointer (30, 40) and m = 2, d = 2 gives
      // floor(75 + (32.5 - 30.5) * 2) = 79.
      const int lx = int(std::floor(75 + (pixel.x() + d + 0.5 - under.x()) * m));
      const int ly = int(std::floor(50 + (pixel.y() + d + 0.5 - under.y()) * m));
      EXPECT_EQ(lens->lensImage().pixel(lx, 50), image.pixel(pixel.x() + d, pixel.y()));
      EXPECT_EQ(lens->lensImage().pixel(75, ly), image.pixel(pixel.x(), pixel.y() + d));
    }
    mouse(QEvent::MouseButtonRelease, c.pointer, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(lens->isVisible());
  }
}

TEST_F(MagnifierTest, BackgroundShowsBeyondTheImage) {
  // The view zoom is 100 % with no offset, so view x 119 is image column 119 and the pointer point
  // is 119.5.
  control.startMagGlass(150, 100, 200, kBack);
  // Pointer on the last image column (x 119): right of the lens centre lies no image.
  mouse(QEvent::MouseButtonPress, {119, 45}, Qt::LeftButton, Qt::LeftButton);
  const QImage& lens = control.magnifierLens()->lensImage();
  EXPECT_EQ(lens.pixel(75, 50), image.pixel(119, 45));
  // Column 120 would begin at lens x 75 + (120 - 119.5) * 2 = 76, so x 77 lies past the image's
  // right edge.
  EXPECT_EQ(lens.pixel(77, 50), kBack.rgb());
  EXPECT_EQ(lens.pixel(140, 50), kBack.rgb());
  // Column 87 spans lens x 75 + (87 - 119.5) * 2 = 10 up to 12, so lens x 10 shows 119 - 32.
  EXPECT_EQ(lens.pixel(10, 50), image.pixel(119 - 32, 45));
  mouse(QEvent::MouseButtonRelease, {119, 45}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(MagnifierTest, PointerSignalsAndPanningPauseWhileOn) {
  // At 400 % the display is 480 x 360, larger than the 200 x 150 view, so a drag could pan.
  control.setPaintZoomFactor(400);  // large enough to pan
  QSignalSpy down(&control, &ImagingControl::mouseDown);
  QSignalSpy moved(&control, &ImagingControl::mouseMove);
  QSignalSpy up(&control, &ImagingControl::mouseUp);
  QSignalSpy dbl(&control, &ImagingControl::doubleClicked);

  control.startMagGlass(150, 100, 200, kBack);
  EXPECT_TRUE(control.magGlassActive());
  MagnifierLens* lens = control.magnifierLens();
  mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, {60, 40}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(lens->geometry().center(), QRect(QPoint(60, 40) - QPoint(75, 50), QSize(150, 100)).center());
  EXPECT_EQ(control.dstTop(), 0);  // no panning
  EXPECT_EQ(control.dstLeft(), 0);
  mouse(QEvent::MouseButtonRelease, {60, 40}, Qt::LeftButton, Qt::NoButton);
  mouse(QEvent::MouseButtonDblClick, {60, 40}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {60, 40}, Qt::LeftButton, Qt::NoButton);
  mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::NoButton);
  mouse(QEvent::MouseButtonPress, {20, 20}, Qt::RightButton, Qt::RightButton);
  mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(down.count(), 0);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(dbl.count(), 0);
  // There are three releases, at both buttons' ups and after the double-click. Presses, moves and
  // the double-click report nothing.
  EXPECT_EQ(up.count(), 3);  // the workspace still hears of releases
  EXPECT_FALSE(lens->isVisible());

  // Stopped: signals and panning come back.
  control.stopMagGlass();
  EXPECT_FALSE(control.magGlassActive());
  mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(lens->isVisible());
  mouse(QEvent::MouseMove, {60, 40}, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {60, 40}, Qt::LeftButton, Qt::NoButton);
  mouse(QEvent::MouseButtonDblClick, {60, 40}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(down.count(), 1);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(dbl.count(), 1);
  // The drag from (100, 100) to (60, 40) now pans by (-40, -60), and one of each signal arrives.
  EXPECT_EQ(control.dstLeft(), -40);
  EXPECT_EQ(control.dstTop(), -60);
}

TEST_F(MagnifierTest, StoppingWhileHeldHidesTheLens) {
  control.setPaintZoomFactor(400);
  control.startMagGlass(80, 60, 200, kBack);
  mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(control.magnifierLens()->isVisible());
  // The lens takes the size given to startMagGlass.
  EXPECT_EQ(control.magnifierLens()->size(), QSize(80, 60));
  control.stopMagGlass();
  EXPECT_FALSE(control.magnifierLens()->isVisible());
  // The rest of the drag is an ordinary one again, without a press: no panning.
  mouse(QEvent::MouseMove, {40, 40}, Qt::NoButton, Qt::LeftButton);
  // The press was taken while the magnifier was on, so no pan has started and the image stays put.
  EXPECT_EQ(control.dstTop(), 0);
}

}  // namespace
}  // namespace qx
