/*
 * Checks how annotation objects are drawn by painting them onto a white QImage through a view
 * transform and then sampling pixels or measuring dark ink. Helpers build objects with a red pen
 * of width 2 and paint single objects at a default scale of 2. The tests cover where each kind
 * puts ink, highlighter translucency, text size under the transform and under the image's dpi,
 * fixed-size selection handles, objects with too few points, and painting into a band of rows
 * shifted by a translation.
 */
#include "AnnFixtures.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "platform/imaging/annotations/AnnObjectPainter.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// The fill defaults to transparent, so an object draws only its outline unless a fill is passed.
AnnObject object(AnnKind kind, QPolygonF points, QColor pen = Qt::red, QColor fill = Qt::transparent) {
  AnnObject o;
  o.kind = kind;
  o.points = std::move(points);
  o.pen = pen;
  o.fill = fill;
  o.penWidth = 2;
  return o;
}

// The background is filled before painting, so untouched pixels keep its colour.
QImage paintOn(const AnnContainer& c, const QTransform& t, QColor background = Qt::white, QSize size = {200, 200},
               double dpi = AnnObjectPainter::kDefaultDpi) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(background);
  QPainter painter(&image);
  c.paint(painter, t, dpi);
  return image;
}

// The default scale of 2 doubles object coordinates: a point at (10, 10) lands on view pixel (20,
// 20), which is why probe positions are twice the object coordinates.
QImage paintOne(const AnnObject& o, const QTransform& t = QTransform::fromScale(2, 2),
                double dpi = AnnObjectPainter::kDefaultDpi) {
  AnnContainer c;
  c.append(o);
  return paintOn(c, t, Qt::white, {200, 200}, dpi);
}

// A threshold of 245 rather than 255 lets faint antialiasing still count as white.
bool isWhite(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }

// Dark pixels of an image, as their bounding rectangle.
QRect inkBounds(const QImage& image) {
  QRect r;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Any pixel darker than mid grey counts as ink, and joining 1x1 rectangles grows r to their
      // bounding box; r stays empty when no pixel is dark.
      if (qGray(image.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
    }
  }
  return r;
}

struct Probe {
  const char* name;
  AnnObject object;
  QPoint where;  // view pixels, with the image scaled by 2
  std::function<bool(QRgb)> expect;
};

}  // namespace

TEST(AnnPaint, EveryKindDrawsWhereItShould) {
  auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
  auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; };
  auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
  auto white = [](QRgb p) { return isWhite(p); };
  auto yellowish = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 200; };

  AnnObject picture = object(AnnKind::Picture, {QPointF(10, 10), QPointF(60, 40)});
  picture.picture = test::solidPng(2, 2, Qt::green);
  AnnObject brokenPicture = picture;
  brokenPicture.picture = "not a png";

  // At scale 2 the line from (10,10) to (90,10) lies on view row 20 from x 20 to 180, so (100,20)
  // is on it and (100,40) is 20 pixels off. The arrow's tip is at (180,100), so (168,104) sits
  // where only a head would draw, while (32,104) near the tail stays white. The picture bounds map
  // to (20,20)-(120,80), which puts (110,70) inside and (130,90) outside. The ellipse point
  // (24,24) is inside its box but outside its curve.
  const Probe probes[] = {
      {"line on its path", object(AnnKind::Line, {QPointF(10, 10), QPointF(90, 10)}), {100, 20}, red},
      {"line off its path", object(AnnKind::Line, {QPointF(10, 10), QPointF(90, 10)}), {100, 40}, white},
      {"arrow head beside the tip", object(AnnKind::Arrow, {QPointF(10, 50), QPointF(90, 50)}), {168, 104}, red},
      {"arrow tail has no head", object(AnnKind::Arrow, {QPointF(10, 50), QPointF(90, 50)}), {32, 104}, white},
      {"rectangle outline", object(AnnKind::Rectangle, {QPointF(10, 10), QPointF(60, 60)}), {20, 60}, red},
      {"rectangle without fill", object(AnnKind::Rectangle, {QPointF(10, 10), QPointF(60, 60)}), {70, 70}, white},
      {"rectangle fill", object(AnnKind::Rectangle, {QPointF(10, 10), QPointF(60, 60)}, Qt::red, Qt::blue), {70, 70}, blue},
      {"ellipse fill", object(AnnKind::Ellipse, {QPointF(10, 10), QPointF(60, 60)}, Qt::red, Qt::blue), {70, 70}, blue},
      {"ellipse leaves corners", object(AnnKind::Ellipse, {QPointF(10, 10), QPointF(60, 60)}, Qt::red, Qt::blue), {24, 24}, white},
      {"closed polygon fills", object(AnnKind::Polygon, {QPointF(10, 10), QPointF(90, 10), QPointF(50, 90)}, Qt::red, Qt::blue), {100, 60}, blue},
      {"closed polygon closes", object(AnnKind::Polygon, {QPointF(10, 10), QPointF(90, 10), QPointF(50, 90)}), {100, 20}, red},
      {"open polygon stays open", object(AnnKind::Polyline, {QPointF(10, 90), QPointF(10, 10), QPointF(90, 10), QPointF(90, 90)}), {100, 180}, white},
      {"open polygon draws its sides", object(AnnKind::Polyline, {QPointF(10, 90), QPointF(10, 10), QPointF(90, 10), QPointF(90, 90)}), {180, 100}, red},
      {"freehand follows its points", object(AnnKind::Freehand, {QPointF(10, 10), QPointF(20, 20), QPointF(30, 10)}), {30, 30}, red},
      {"highlighter is yellow", object(AnnKind::Highlighter, {QPointF(10, 10), QPointF(90, 30)}), {100, 40}, yellowish},
      {"sticky note is yellow", object(AnnKind::Note, {QPointF(10, 10), QPointF(90, 60)}, Qt::black), {170, 110}, yellowish},
      {"picture fills its bounds", picture, {110, 70}, green},
      {"picture stays in its bounds", picture, {130, 90}, white},
      {"broken picture is not filled", brokenPicture, {60, 50}, white},
  };
  // Each probe is painted on its own fresh image, so one object's ink can't reach another probe.
  for (const auto& probe : probes) {
    const QImage image = paintOne(probe.object);
    const QRgb p = image.pixel(probe.where);
    EXPECT_TRUE(probe.expect(p)) << probe.name << ": rgb " << qRed(p) << "," << qGreen(p) << "," << qBlue(p);
  }
}

// Yellow on black has a grey level well above 128, so a dark pixel proves the highlighter blends
// its fill even when the fill given is opaque.
TEST(AnnPaint, HighlighterLetsTheImageShowThrough) {
  AnnContainer c;
  c.append(object(AnnKind::Highlighter, {QPointF(0, 0), QPointF(100, 100)}, Qt::red, Qt::yellow));
  const QImage onBlack = paintOn(c, QTransform(), Qt::black);
  EXPECT_LT(qGray(onBlack.pixel(50, 50)), 128) << "an opaque fill was made translucent";
}

// At scale 2 the box starts at view (4,4) and ends at (190,190), which is the rectangle the
// enlarged ink must fit inside; a ratio tolerance of 0.35 absorbs rounding of glyph outlines.
TEST(AnnPaint, TextScalesWithTheTransform) {
  AnnObject text = object(AnnKind::Text, {QPointF(2, 2), QPointF(95, 95)}, Qt::black);
  text.text = QStringLiteral("WELL");
  text.font = QFont(QStringLiteral("DejaVu Sans"), 12);
  const QRect small = inkBounds(paintOne(text, QTransform()));
  const QRect large = inkBounds(paintOne(text, QTransform::fromScale(2, 2)));
  ASSERT_FALSE(small.isEmpty());
  EXPECT_NEAR(double(large.height()) / small.height(), 2.0, 0.35);
  EXPECT_NEAR(double(large.width()) / small.width(), 2.0, 0.35);
  // The text lies inside its box, from its top left corner.
  EXPECT_TRUE(QRect(4, 4, 186, 186).contains(large));
}

TEST(AnnPaint, TextIsSizedInPointsOfTheImage) {
  // 24 pt is a third of an inch of the log: 24 pixels at 72 dpi, 100 at 300 dpi.
  AnnObject text = object(AnnKind::Text, {QPointF(0, 0), QPointF(190, 190)}, Qt::black);
  text.text = QStringLiteral("H");
  text.font = QFont(QStringLiteral("DejaVu Sans"), 24);
  const QRect at72 = inkBounds(paintOne(text, QTransform(), 72));
  const QRect at300 = inkBounds(paintOne(text, QTransform(), 300));
  ASSERT_FALSE(at72.isEmpty());
  EXPECT_NEAR(double(at300.height()) / at72.height(), 300.0 / 72.0, 0.4);
  EXPECT_EQ(AnnObjectPainter::imageFont(text.font, 300).pixelSize(), 100);
  // With no resolution, 96 dpi is assumed: 24 pt × 96 / 72 = 32 pixels, just as 300 dpi gives 24 ×
  // 300 / 72 = 100.
  EXPECT_EQ(AnnObjectPainter::imageFont(text.font, 0).pixelSize(), 32) << "an image without a resolution counts as 96 dpi";
  QFont pixels(QStringLiteral("DejaVu Sans"));
  pixels.setPixelSize(40);
  EXPECT_EQ(AnnObjectPainter::imageFont(pixels, 300).pixelSize(), 40) << "a font stored in pixels keeps its size";
}

TEST(AnnPaint, NoteShowsItsText) {
  // The note's bounds scale to (20,20)-(180,120), the rectangle its text ink must stay within; an
  // empty note may show at most two dark rows.
  AnnObject note = object(AnnKind::Note, {QPointF(10, 10), QPointF(90, 60)}, Qt::black);
  EXPECT_TRUE(inkBounds(paintOne(note)).height() <= 2) << "an empty note has only its border";
  note.text = QStringLiteral("Check");
  const QRect ink = inkBounds(paintOne(note));
  EXPECT_GT(ink.height(), 6);
  EXPECT_TRUE(QRect(20, 20, 161, 101).contains(ink));
}

// A width-1 line at scale 0.1 would be a tenth of a pixel wide; view pixel (100,50) is object
// point (1000,500) on the line, and it must still show ink.
TEST(AnnPaint, ThinLinesStayVisibleWhenZoomedOut) {
  AnnObject line = object(AnnKind::Line, {QPointF(0, 500), QPointF(1900, 500)});
  line.penWidth = 1;
  const QImage image = paintOne(line, QTransform::fromScale(0.1, 0.1));
  EXPECT_FALSE(isWhite(image.pixel(100, 50)));
}

// A handle is 7 pixels wide around its centre: 3 pixels left of the corner lies its black border,
// one pixel up and left lies its white inside, and 6 pixels left lies outside it. The unselected
// paint at the same spot stays white, so the black comes from the handle and not from the outline.
// selected is reset after each paint so that the next scale starts unselected.
TEST(AnnPaint, SelectedObjectsShowHandlesOfFixedSize) {
  AnnObject rect = object(AnnKind::Rectangle, {QPointF(20, 20), QPointF(80, 80)}, Qt::blue);
  rect.penWidth = 1;
  for (double scale : {1.0, 2.0}) {
    const QImage plain = paintOne(rect, QTransform::fromScale(scale, scale));
    rect.selected = true;
    const QImage selected = paintOne(rect, QTransform::fromScale(scale, scale));
    rect.selected = false;
    const QPoint corner(int(20 * scale), int(20 * scale));
    // A handle: black border around white, 7 view pixels wide at every zoom.
    EXPECT_EQ(qGray(selected.pixel(corner + QPoint(-3, 0))), 0) << scale;
    EXPECT_EQ(selected.pixel(corner + QPoint(-1, -1)), qRgb(255, 255, 255)) << scale;
    EXPECT_TRUE(isWhite(selected.pixel(corner + QPoint(-6, 0)))) << scale;
    EXPECT_TRUE(isWhite(plain.pixel(corner + QPoint(-3, 0)))) << scale;
  }
  // A rectangle has handles at its corners and edge midpoints, eight in all, while a line has one
  // at each end.
  EXPECT_EQ(AnnObjectPainter::handlePoints(rect).size(), 8);
  EXPECT_EQ(AnnObjectPainter::handlePoints(object(AnnKind::Line, {QPointF(0, 0), QPointF(5, 5)})).size(), 2);
}

// A line or polygon with one point and a rectangle with none leave the image without any dark
// pixel.
TEST(AnnPaint, ObjectsWithTooFewPointsDrawNothing) {
  AnnContainer c;
  c.append(object(AnnKind::Line, {QPointF(10, 10)}));
  c.append(object(AnnKind::Polygon, {QPointF(10, 10)}));
  c.append(object(AnnKind::Rectangle, {}));
  const QImage image = paintOn(c, QTransform::fromScale(2, 2));
  EXPECT_TRUE(inkBounds(image).isEmpty());
}

TEST(AnnPaint, PaintsIntoAnOffsetBand) {
  // Burning in works on a band of rows: the band's painter maps image row `top` to 0.
  AnnContainer c;
  // Under the shift of -1000, object rows 1010 to 1060 land on band rows 10 to 60, so (30,30) gets
  // the blue fill and (30,5) above it stays white.
  c.append(object(AnnKind::Rectangle, {QPointF(10, 1010), QPointF(60, 1060)}, Qt::red, Qt::blue));
  const QImage band = paintOn(c, QTransform::fromTranslate(0, -1000), Qt::white, {100, 100});
  EXPECT_EQ(band.pixel(30, 30), qRgb(0, 0, 255));
  EXPECT_TRUE(isWhite(band.pixel(30, 5)));
}
