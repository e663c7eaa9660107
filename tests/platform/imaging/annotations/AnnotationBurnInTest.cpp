/*
 * Tests burnInAnnotations, which paints an AnnContainer into a Raster and, when it finishes,
 * empties the container. The raster keeps its bit depth and palette. Colours map to black or white
 * by brightness on 1-bit images, to the nearest palette entry on 4- and 8-bit ones, and straight
 * through on 24- and 12-bit ones. Drawing must continue across band edges. Selection handles are
 * not drawn and objects outside the image are dropped. A stop from the progress callback throws
 * Cancelled and keeps the objects.
 */
#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnotationBurnIn.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// The fill defaults to transparent and the width to 1, so most objects draw only an outline.
AnnObject object(AnnKind kind, QPolygonF points, QColor pen, double width = 1, QColor fill = Qt::transparent) {
  AnnObject o;
  o.kind = kind;
  o.points = std::move(points);
  o.pen = pen;
  o.penWidth = width;
  o.fill = fill;
  return o;
}

Raster whiteOneBit(int width, int height) {
  Raster r(width, height, 1);
  r.fill(qRgb(255, 255, 255));
  return r;
}

bool isBlack(const Raster& r, int x, int y) { return qGray(r.pixel(x, y)) < 128; }

// Every pixel that differs between a and b lies within `reach` of the segment p-q.
void expectChangesOnlyNear(const Raster& a, const Raster& b, QPointF p, QPointF q, double reach) {
  // Rows that are byte-identical are skipped. For each changed pixel, the distance from its centre
  // to the segment uses the projection t clamped to [0,1]; for example, with p=(0,0), q=(10,0) and
  // centre (12.5,0.5), t clamps to 1 and the distance is about 2.55.
  ASSERT_EQ(a.bytesPerLine(), b.bytesPerLine());
  const QLineF line(p, q);
  int outside = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* ra = a.constScanLine(y);
    const uchar* rb = b.constScanLine(y);
    if (std::memcmp(ra, rb, size_t(a.bytesPerLine())) == 0) continue;
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      const QPointF c(x + 0.5, y + 0.5);
      const QPointF d = q - p;
      const double t = std::clamp(QPointF::dotProduct(c - p, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
      if (QLineF(c, p + t * d).length() > reach) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels changed away from " << line.length() << " px line";
}

TEST(BurnIn, LineIntoLargeOneBitImageStaysOneBitAndCrossesBands) {
  Raster image = whiteOneBit(2000, 6000);
  const Raster before = image.copy(QRect(0, 0, 2000, 6000));
  const QPointF from(100.5, 300.5), to(1900.5, 5700.5);
  AnnContainer objects;
  objects.append(object(AnnKind::Line, {from, to}, QColor(200, 0, 0), 3));  // dark red: black

  // Burning in consumes the container, so it must be empty afterwards.
  burnInAnnotations(image, objects);

  EXPECT_TRUE(objects.isEmpty());
  EXPECT_EQ(image.bits(), 1);
  EXPECT_EQ(image.palette(), before.palette());
  // Under the line, on every row it crosses (band edges included), the pixel is black.
  int missing = 0;
  for (int y = 301; y < 5700; ++y) {
    // The line's x at the row's centre is 100.5 + (y − 300) / 3; row 1024 gives about 341.8, so
    // column 341 is checked.
    const double x = from.x() + (y + 0.5 - from.y()) * (to.x() - from.x()) / (to.y() - from.y());
    if (!isBlack(image, int(x), y)) ++missing;
  }
  EXPECT_EQ(missing, 0);
  // These rows sit on both sides of 512, 1024 and 4096, where a seam between bands would leave a
  // gap.
  for (int y : {510, 511, 512, 513, 1023, 1024, 4095, 4096}) {
    const double x = from.x() + (y + 0.5 - from.y()) * (to.x() - from.x()) / (to.y() - from.y());
    EXPECT_TRUE(isBlack(image, int(x), y)) << "row " << y;
  }
  // A reach of 3 allows for the width-3 pen and its rounding.
  expectChangesOnlyNear(image, before, from, to, 3.0);
}

TEST(BurnIn, TextTakesItsPointSizeAtTheImageResolution) {
  // The same 18 pt "H" burned into a 72 dpi and a 300 dpi log: as on paper, it is a quarter
  // inch high on both, so about 300/72 times as many rows on the finer one.
  int heights[2] = {0, 0};
  const double dpis[2] = {72, 300};
  for (int i = 0; i < 2; ++i) {
    Raster image = whiteOneBit(400, 400);
    image.setResolution(dpis[i], dpis[i]);
    AnnContainer objects;
    AnnObject text = object(AnnKind::Text, {QPointF(0, 0), QPointF(399, 399)}, Qt::black);
    text.text = QStringLiteral("H");
    text.font = QFont(QStringLiteral("DejaVu Sans"), 18);
    objects.append(text);
    burnInAnnotations(image, objects);
    int top = -1, bottom = -1;
    // Takes the first and last rows holding a dark pixel among the left 200 columns; each row
    // stops scanning at its first dark pixel.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < 200; ++x)
        if (isBlack(image, x, y)) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    ASSERT_GE(top, 0) << dpis[i];
    heights[i] = bottom - top + 1;
  }
  EXPECT_NEAR(double(heights[1]) / heights[0], 300.0 / 72.0, 0.5) << heights[0] << " and " << heights[1] << " rows";
}

TEST(BurnIn, OneBitTakesBlackOrWhiteByBrightness) {
  // Top half white, bottom half black.
  Raster image = whiteOneBit(200, 200);
  for (int y = 100; y < 200; ++y)
    for (int x = 0; x < 200; ++x) image.setPixelIndex(x, y, 0);
  AnnContainer objects;
  // With a transparent pen only the fill paints. Dark blue becomes black even on white, and yellow
  // becomes white even on black, so the choice depends on the colour's brightness and not on the
  // background.
  objects.append(object(AnnKind::Rectangle, {QPointF(20, 20), QPointF(60, 60)}, Qt::transparent, 1, QColor(0, 0, 160)));
  objects.append(object(AnnKind::Rectangle, {QPointF(20, 120), QPointF(60, 160)}, Qt::transparent, 1, Qt::yellow));
  // A highlighter leaves its inside alone and shows as an outline.
  objects.append(object(AnnKind::Highlighter, {QPointF(100, 20), QPointF(180, 80)}, Qt::transparent, 1, Qt::yellow));

  burnInAnnotations(image, objects);

  EXPECT_EQ(image.bits(), 1);
  EXPECT_TRUE(isBlack(image, 40, 40));    // dark blue on white
  EXPECT_FALSE(isBlack(image, 40, 140));  // yellow on black
  EXPECT_FALSE(isBlack(image, 140, 50));  // highlighter inside
  // The highlighter's left edge at x=100 and bottom edge at y=80 turn black, while its inside and
  // the point just outside it stay white.
  EXPECT_TRUE(isBlack(image, 100, 50));   // its left edge
  EXPECT_TRUE(isBlack(image, 140, 80));   // its bottom edge
  EXPECT_FALSE(isBlack(image, 90, 50));
}

TEST(BurnIn, PaletteImagesTakeTheNearestEntry) {
  for (int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    Raster image = test::patternRaster(120, 90, bits);
    QVector<QRgb> palette = image.palette();
    // Setting one clearly red entry and one clearly blue entry means that the nearest-entry rule
    // must pick indexes 3 and 5.
    palette[3] = qRgb(250, 10, 10);  // the only reddish entry
    palette[5] = qRgb(10, 10, 240);  // the only bluish entry
    image.setPalette(palette);
    const Raster before = image.copy(QRect(0, 0, 120, 90));
    AnnContainer objects;
    objects.append(object(AnnKind::Rectangle, {QPointF(10, 10), QPointF(50, 40)}, Qt::transparent, 1, Qt::red));
    objects.append(object(AnnKind::Ellipse, {QPointF(70, 50), QPointF(110, 80)}, Qt::transparent, 1, Qt::blue));

    burnInAnnotations(image, objects);

    EXPECT_EQ(image.bits(), bits);
    EXPECT_EQ(image.palette(), palette);
    EXPECT_EQ(image.pixelIndex(30, 25), 3u);
    EXPECT_EQ(image.pixelIndex(90, 65), 5u);
    // Far from both objects nothing changed.
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) {
        // These rectangles are each object's bounds grown by about four pixels, which leaves room
        // for antialiasing at the edges.
        const bool near = QRect(6, 6, 48, 38).contains(x, y) || QRect(66, 46, 48, 38).contains(x, y);
        if (!near) {
          ASSERT_EQ(image.pixelIndex(x, y), before.pixelIndex(x, y)) << x << "," << y;
        }
      }
  }
}

TEST(BurnIn, DirectAndGreyImagesTakeThePaintedColour) {
  struct Case {
    int bits;
    QColor fill;
    QRgb expected;
  } cases[] = {{24, QColor(10, 200, 30), qRgb(10, 200, 30)}, {12, Qt::white, qRgb(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Raster image = test::patternRaster(100, 700, c.bits);  // two bands for a narrow image
    const Raster before = image.copy(QRect(0, 0, 100, 700));
    AnnContainer objects;
    objects.append(object(AnnKind::Rectangle, {QPointF(20, 100), QPointF(60, 650)}, Qt::transparent, 1, c.fill));

    burnInAnnotations(image, objects);

    EXPECT_EQ(image.bits(), c.bits);
    // Rows 511 and 512 straddle the band edge, while 101 and 649 lie just inside the rectangle's
    // top and bottom; the pixels left of it, right of it and below it must stay as they were.
    for (int y : {101, 511, 512, 649}) EXPECT_EQ(image.pixel(40, y), c.expected) << y;
    EXPECT_EQ(image.pixel(10, 300), before.pixel(10, 300));
    EXPECT_EQ(image.pixel(80, 50), before.pixel(80, 50));
    EXPECT_EQ(image.pixel(40, 690), before.pixel(40, 690));
  }
}

TEST(BurnIn, SelectionHandlesAreNotBurnedAndObjectsOutsideAreDropped) {
  Raster image = whiteOneBit(300, 300);
  const Raster before = image.copy(QRect(0, 0, 300, 300));
  AnnContainer objects;
  // White on white: only selection handles, if any were drawn, would show.
  AnnObject invisible = object(AnnKind::Rectangle, {QPointF(50, 50), QPointF(150, 150)}, Qt::white, 2);
  invisible.selected = true;
  objects.append(invisible);
  // This rectangle lies entirely outside the 300x300 image, so it changes nothing but is still
  // removed from the container.
  objects.append(object(AnnKind::Rectangle, {QPointF(5000, 5000), QPointF(5100, 5100)}, Qt::black, 2));
  burnInAnnotations(image, objects);
  EXPECT_TRUE(objects.isEmpty());
  EXPECT_TRUE(test::sameImage(image, before));
}

TEST(BurnIn, StopRequestKeepsTheObjects) {
  Raster image = whiteOneBit(100, 3000);
  AnnContainer objects;
  objects.append(object(AnnKind::Line, {QPointF(50, 0), QPointF(50, 3000)}, Qt::black, 2));
  int calls = 0;
  try {
    // The callback allows two calls and refuses the third; burning in then throws Cancelled and
    // leaves the line in the container.
    burnInAnnotations(image, objects, [&](int) { return ++calls < 3; });
    FAIL() << "no stop";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::Cancelled);
  }
  EXPECT_EQ(objects.count(), 1);
}

}  // namespace
}  // namespace qx
