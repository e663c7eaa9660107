// The overlay's and the combination's decisions without panes: the pane laid over, the
// rows kept, where the images start and how far a drag goes; the gap, depth, palette and
// size of a combination.

#include "platform/imaging/ColorReduction.h"
#include "workspace/CombinePlan.h"
#include "workspace/OverlayGeometry.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(OverlayGeometry, PaneZeroIsTheGround) {
  EXPECT_EQ(overlayPaneFor(0), 1);
  EXPECT_EQ(overlayPaneFor(1), 1);
  EXPECT_EQ(overlayPaneFor(3), 3);
}

TEST(OverlayGeometry, KeepsTheRowsInView) {
  struct Case {
    int imageHeight, viewHeight, top;
    double zoom;
    int first, count;
  };
  const Case cases[] = {
      {2000, 500, 0, 1.0, 0, 500},        // at the top
      {2000, 500, -700, 1.0, 700, 500},   // scrolled down
      {2000, 500, -1800, 1.0, 1500, 500}, // past the end: the last rows in view
      {4000, 500, -700, 0.5, 1400, 1000}, // half size: twice the rows under the view
      {2000, 500, -700, 0.5, 1000, 1000}, // the last ones when fewer are left
      {300, 500, 0, 1.0, 0, 300},         // shorter than the view: the whole image
      {300, 500, 200, 1.0, 0, 300},       // shown below its view's top
      {2000, 1, 0, 4.0, 0, 1},            // at least one row
  };
  for (const Case& c : cases) {
    const OverlayRows r = overlayRows(c.imageHeight, c.viewHeight, c.top, c.zoom);
    EXPECT_EQ(r.first, c.first) << c.imageHeight << " " << c.top << " " << c.zoom;
    EXPECT_EQ(r.count, c.count) << c.imageHeight << " " << c.top << " " << c.zoom;
  }
}

TEST(OverlayGeometry, BothImagesStartCentredOrFromTheLeftEdge) {
  const QRect container(10, 5, 800, 600);
  EXPECT_EQ(overlayStartRect(container, 300), QRect(260, 5, 300, 600));
  EXPECT_EQ(overlayStartRect(container, 1200), QRect(10, 5, 1200, 600));
  EXPECT_EQ(overlayStartRect(container, 0), QRect(409, 5, 1, 600));
}

TEST(OverlayGeometry, DragLeavesAQuarterInView) {
  struct Case {
    int left, width, container, expected;
  };
  const Case cases[] = {
      {100, 400, 800, 100},    // free
      {-1000, 400, 800, -300}, // a quarter of the overlay left at the left
      {2000, 400, 800, 700},   // and at the right
      {-5000, 1600, 800, -1400},  // wider than the container: a quarter of the container
      {5000, 1600, 800, 600},
  };
  for (const Case& c : cases) EXPECT_EQ(overlayDragLeft(c.left, c.width, c.container), c.expected) << c.left << " " << c.width;
}

TEST(CombinePlan, GapDepthPaletteAndSize) {
  EXPECT_EQ(combineGapPixels(QStringLiteral("0.5 in"), 300), 150);
  EXPECT_EQ(combineGapPixels(QStringLiteral("-1"), 300), 0);
  EXPECT_EQ(combineGapPixels(QStringLiteral("wide"), 300), 0);

  EXPECT_EQ(combineDepth(8, 24, false), 8);
  EXPECT_EQ(combineDepth(1, 24, true), 24);
  EXPECT_EQ(combineDepth(8, 0, true), 1);   // a preference no canvas takes
  EXPECT_EQ(combineDepth(8, 32, true), 1);

  const QVector<QRgb> own = {qRgb(0, 0, 0), qRgb(10, 20, 30)};
  EXPECT_EQ(combinePalette(8, own, 8, false), own);
  EXPECT_EQ(combinePalette(8, own, 8, true), fixedPalette(8));
  EXPECT_EQ(combinePalette(4, own, 8, false), fixedPalette(8));

  const CombineExtent e = combineExtent({QSize(100, 900), QSize(50, 1200), QSize(70, 30)}, 10);
  EXPECT_EQ(e.width, 250);
  EXPECT_EQ(e.height, 1200);
  EXPECT_EQ(combineExtent({}, 10).width, 0);
}

}  // namespace
}  // namespace qx
