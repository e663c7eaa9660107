/*
 * Tests the imaging control's display geometry, pixel rendering, annotation drawing, mouse signals
 * and file loading. A fixture shows a frameless control with a known window colour and a fixed
 * visible area. It renders exactly that area into an image through render, and it sends mouse
 * events straight to the viewport. Most expectations are worked numbers: a display size from a
 * zoom, a top clamped between the image end and the view, a pan distance from a drag, or a view
 * pixel compared with the raster pixel it should show.
 */
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qx {
namespace {

// Window colour set in the palette; every rendered pixel outside the image must come out in this
// colour.
const QRgb kBack = qRgb(0, 51, 102);

// A shown control whose visible area is exactly w x h (no frame; bars off unless asked).
class ControlTest : public testing::Test {
 protected:
  // Auto-scroll off means no scroll bars, so the visible area is exactly 200 x 150 and the
  // clamping numbers below hold.
  void SetUp() override { makeView(false); }

  // The palette and size are set before show, and pending events are processed so the size is
  // applied before any test reads scaleWidth or scaleHeight.
  void makeView(bool autoScroll, int w = 200, int h = 150) {
    control.setFrameShape(QFrame::NoFrame);
    QPalette pal = control.palette();
    pal.setColor(QPalette::Window, QColor(kBack));
    control.setPalette(pal);
    control.setAutoScroll(autoScroll);
    control.resize(w, h);
    control.show();
    QApplication::processEvents();
  }

  // Sized to the visible area and filled green first, so any pixel the control leaves unpainted
  // shows up as a mismatch.
  QImage renderView() {
    QImage out(control.scaleWidth(), control.scaleHeight(), QImage::Format_RGB32);
    out.fill(Qt::green);
    QPainter p(&out);
    control.render(p, out.rect());
    return out;
  }

  void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The global position is mapped from the viewport because the events go to the viewport, not
    // to the control itself.
    QMouseEvent event(type, QPointF(pos), control.viewport()->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(control.viewport(), &event);
  }

  ImagingControl control;
};

TEST_F(ControlTest, ZoomSetsDisplaySize) {
  control.setBitmap(Raster(300, 1000, 1));
  const struct {
    double zoom, expectZoom;
    int width, height;
  } cases[] = {{100, 100, 300, 1000}, {50, 50, 150, 500},     {25, 25, 75, 250},   {33.3, 33.3, 100, 333},
               {200, 200, 600, 2000}, {12.5, 12.5, 38, 125}, {0, 100, 300, 1000}, {-5, 100, 300, 1000}};
  // The display size rounds the scaled length: 300 at 12.5 % is 37.5, giving 38, and 1000 at 33.3
  // % is 333. A zoom of 0 or below falls back to 100 %.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    control.setPaintZoomFactor(c.zoom);
    EXPECT_DOUBLE_EQ(control.paintZoomFactor(), c.expectZoom);
    EXPECT_EQ(control.dstWidth(), c.width);
    EXPECT_EQ(control.dstHeight(), c.height);
    // At 50 % the display is 500 high on a 150-pixel view, so the top clamps to -350. At 200 % it
    // clamps to 150 - 2000 = -1850.
    control.setDstTop(-1000000);  // as far down as it goes: the bottom meets the view's bottom
    EXPECT_EQ(control.dstTop(), qMin(0, control.scaleHeight() - c.height));
  }
}

TEST_F(ControlTest, DisplayTopIsClampedAndNegativeWhenScrolledDown) {
  control.setBitmap(Raster(100, 1000, 1));
  // Every case below depends on a 150-pixel view: the lowest top is 150 - 1000 = -850.
  ASSERT_EQ(control.scaleHeight(), 150);
  const struct {
    bool autoScroll;
    int set, expect;
  } cases[] = {{true, -300, -300}, {true, 50, 0},   {true, -5000, -850}, {true, -850, -850},
               {false, -300, -300}, {false, 40, 40}, {false, -5000, -850}, {false, 5000, 150}};
  // With auto-scroll on, a positive top clamps to 0. Without it, the image may move down, but at
  // most to the view height, so 5000 becomes 150.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoScroll << " " << c.set);
    control.setAutoScroll(c.autoScroll);
    control.setDstTop(c.set);
    EXPECT_EQ(control.dstTop(), c.expect);
  }
  // An image shorter than the view stays at the top.
  control.setAutoScroll(true);
  // A 100-row image is shorter than the 150-row view, so even -30 clamps to 0.
  control.setBitmap(Raster(100, 100, 1));
  control.setDstTop(-30);
  EXPECT_EQ(control.dstTop(), 0);
}

TEST_F(ControlTest, ScrollBarsFollowTheDisplayAndReportMoves) {
  makeView(true);
  control.setBitmap(Raster(1000, 3000, 1));
  QApplication::processEvents();  // the bars are shown or hidden from the event loop
  QSignalSpy moved(&control, &ImagingControl::displayPositionChanged);
  QScrollBar* v = control.verticalScrollBar();
  EXPECT_TRUE(v->isVisible());
  // The bar's range is the overflow of the display past the view, and its value is the negated
  // display top.
  EXPECT_EQ(v->maximum(), control.dstHeight() - control.scaleHeight());

  control.setDstTop(-400);
  EXPECT_EQ(v->value(), 400);
  EXPECT_EQ(moved.count(), 1);
  control.setDstTop(-400);  // no change, no report
  EXPECT_EQ(moved.count(), 1);

  v->setValue(900);  // the user scrolls
  EXPECT_EQ(control.dstTop(), -900);
  EXPECT_EQ(moved.count(), 2);
  control.horizontalScrollBar()->setValue(10);
  EXPECT_EQ(control.dstLeft(), -10);
  EXPECT_EQ(moved.count(), 3);

  // Hiding the bars does not restrict setDstTop: -1200 is still within the lowest top of 150 -
  // 3000 = -2850.
  control.setAutoScroll(false);  // no bars; code still moves the image
  QApplication::processEvents();
  EXPECT_FALSE(v->isVisible());
  control.setDstTop(-1200);
  EXPECT_EQ(control.dstTop(), -1200);
  EXPECT_EQ(moved.count(), 4);
}

TEST_F(ControlTest, ZoomKeepsTheImageRowAtTheTop) {
  // At 100 % a top of -2000 puts image row 2000 at the view's top. At 25 % the same row sits at
  // 2000 * 0.25 = 500, hence a top of -500.
  control.setBitmap(Raster(100, 4000, 1));
  control.setDstTop(-2000);
  const double row = control.viewToImage(QPointF(0, 0)).y();
  control.setPaintZoomFactor(25);
  EXPECT_EQ(control.dstTop(), -500);
  EXPECT_NEAR(control.viewToImage(QPointF(0, 0)).y(), row, 1.0);
  EXPECT_EQ(control.imageToView(QPointF(0, 2000)), QPointF(0, 0));
}

TEST_F(ControlTest, RenderAtFullSizeShowsTheRasterPixels) {
  for (int bits : {1, 4, 8, 12, 24}) {
    SCOPED_TRACE(bits);
    const Raster r = test::patternRaster(120, 400, bits);
    control.setBitmap(r);
    control.setPaintZoomFactor(100);
    // At 100 % with a top of -30, view row y shows image row y + 30. Columns at 120 and beyond lie
    // past the image and must show kBack. The mask drops alpha.
    control.setDstTop(-30);
    const QImage out = renderView();
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        const QRgb want = x < r.width() ? r.pixel(x, y + 30) : kBack;
        ASSERT_EQ(out.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
      }
  }
}

TEST_F(ControlTest, RenderZoomedInAndOut) {
  const Raster r = test::patternRaster(60, 60, 8);
  control.setBitmap(r);
  // At 200 % each image pixel covers 2 x 2 view pixels; two opposite corners of each block are
  // checked. Only x < 100 and y < 75 fit in the 200 x 150 view.
  control.setPaintZoomFactor(200);
  QImage out = renderView();
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      if (2 * x + 1 >= out.width() || 2 * y + 1 >= out.height()) continue;
      ASSERT_EQ(out.pixel(2 * x, 2 * y) & 0xFFFFFF, r.pixel(x, y) & 0xFFFFFF);
      ASSERT_EQ(out.pixel(2 * x + 1, 2 * y + 1) & 0xFFFFFF, r.pixel(x, y) & 0xFFFFFF);
    }

  Raster black(400, 400, 1);  // all zero: black
  control.setBitmap(black);
  control.setPaintZoomFactor(50);
  out = renderView();
  EXPECT_EQ(out.pixel(10, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(out.pixel(199, 149) & 0xFFFFFF, 0u);
  control.setPaintZoomFactor(25);  // 100 x 100 on a 200 x 150 view
  out = renderView();
  EXPECT_EQ(out.pixel(99, 99) & 0xFFFFFF, 0u);
  // Here the whole pixel is compared, alpha included, so the background must be painted opaque.
  EXPECT_EQ(out.pixel(100, 10), kBack | 0xFF000000u);
  EXPECT_EQ(out.pixel(10, 100), kBack | 0xFF000000u);
  // After the pixels change the view shows the new ones, not the cached tiles.
  control.mutableBitmap().fill(qRgb(255, 255, 255));
  // Without this call the 50 % tiles cached from the black image would still be painted.
  control.bitmapChanged();
  EXPECT_EQ(renderView().pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ControlTest, AnnotationsAreDrawnOverTheImage) {
  control.setBitmap(Raster(100, 100, 1));
  AnnObject box;
  box.kind = AnnKind::Rectangle;
  box.points = QPolygonF(QRectF(10, 10, 20, 20));
  box.pen = Qt::red;
  box.fill = Qt::red;
  control.annotations().append(box);
  // At 200 % the view point (40, 40) is image (20, 20), inside the 10..30 box. The view point (80,
  // 80) is image (40, 40), outside it, so it shows the black image.
  control.setPaintZoomFactor(200);
  const QImage out = renderView();
  EXPECT_EQ(out.pixel(40, 40) & 0xFFFFFF, 0xFF0000u);  // image (20, 20)
  EXPECT_EQ(out.pixel(80, 80) & 0xFFFFFF, 0u);
}

TEST_F(ControlTest, MouseSignalsAndPanning) {
  control.setBitmap(Raster(400, 2000, 1));
  QSignalSpy down(&control, &ImagingControl::mouseDown);
  QSignalSpy move(&control, &ImagingControl::mouseMove);
  QSignalSpy up(&control, &ImagingControl::mouseUp);
  QSignalSpy twice(&control, &ImagingControl::doubleClicked);

  // Signal arguments are button, modifiers, x and y. The right button reports 2, and Control with
  // Alt reports 6.
  mouse(QEvent::MouseButtonPress, {30, 40}, Qt::RightButton, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(down.count(), 1);
  EXPECT_EQ(down[0], (QList<QVariant>{2, 6, 30, 40}));
  mouse(QEvent::MouseButtonRelease, {30, 40}, Qt::RightButton, Qt::NoButton);
  // A release reports the button that went up, while the modifier field is 0.
  EXPECT_EQ(up[0], (QList<QVariant>{2, 0, 30, 40}));

  // Without panning a left drag leaves the image where it is.
  mouse(QEvent::MouseButtonPress, {50, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(down[1], (QList<QVariant>{1, 1, 50, 100}));
  mouse(QEvent::MouseMove, {50, 60}, Qt::NoButton, Qt::LeftButton);
  // A move reports the held left button as 1.
  EXPECT_EQ(move.last(), (QList<QVariant>{1, 0, 50, 60}));
  mouse(QEvent::MouseButtonRelease, {50, 60}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(control.dstTop(), 0);

  control.setAutoPan(true);
  // The image is 400 wide on a 200 view, so it can pan sideways too. A drag from (50, 100) to (40,
  // 30) moves it by (-10, -70).
  mouse(QEvent::MouseButtonPress, {50, 100}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(control.dstTop(), -70);
  EXPECT_EQ(control.dstLeft(), -10);
  mouse(QEvent::MouseButtonRelease, {40, 30}, Qt::LeftButton, Qt::NoButton);
  // Once the button is released, moving no longer pans.
  mouse(QEvent::MouseMove, {40, 0}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(control.dstTop(), -70);

  mouse(QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(twice.count(), 1);
}

TEST_F(ControlTest, LoadReportsProgressAndStopsWhenSwitchedOff) {
  test::TempFolder dir;
  const QString path = dir.file(QStringLiteral("log.tif"));
  const Raster image = test::patternRaster(64, 6000, 1);
  // A 6000-row image is long enough for the load to report progress several times.
  imageio::save(image, path, FileFormat::TiffG4, 0);

  QSignalSpy progress(&control, &ImagingControl::progress);
  control.load(path);  // events off: none reported, the load runs through
  EXPECT_EQ(progress.count(), 0);
  EXPECT_TRUE(test::sameImage(control.bitmap(), image));

  control.freeBitmap();
  control.setEnableProgressEvent(true);
  control.load(path);
  EXPECT_GT(progress.count(), 0);
  EXPECT_TRUE(control.hasImage());

  control.freeBitmap();
  // Switching progress events off from inside a progress report makes the running load throw
  // Cancelled and leaves no image behind.
  const auto conn = QObject::connect(&control, &ImagingControl::progress, &control, [this](int percent) {
    if (percent >= 0) control.setEnableProgressEvent(false);  // the user confirmed the abort
  });
  try {
    control.load(path);
    ADD_FAILURE() << "the load was not stopped";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::Cancelled);
  }
  QObject::disconnect(conn);
  EXPECT_FALSE(control.enableProgressEvent());
  EXPECT_FALSE(control.hasImage());

  // After this call the control's info() also gives the file's height and bit depth.
  const FileInfo info = control.getFileInfo(path);
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(control.info().height, 6000);
  EXPECT_EQ(control.info().bits, 1);
}

}  // namespace
}  // namespace qx
