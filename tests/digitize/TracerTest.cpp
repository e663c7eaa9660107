// The curve tracer on small drawn tracks: solid, dashed and dotted curves through grid
// lines, past a crossing curve, with speckle and a slight skew, on 1-bit and 8-bit images.

#include "digitize/CurveTracer.h"
#include "digitize/InkRows.h"
#include "platform/core/AppError.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>

namespace qx::digitize {
namespace {

constexpr int kWidth = 500, kHeight = 1600;

double truthAt(double y) { return 250 + 150 * std::sin(y / 110.0) + 45 * std::sin(y / 29.0); }
double otherAt(double y) { return 250 + 170 * std::cos(y / 170.0); }

struct Scene {
  const char* name;
  int bits = 1;
  Qt::PenStyle style = Qt::SolidLine;
  bool grid = false;
  bool crossing = false;
  double speckle = 0;  // share of pixels turned black
  double skewDegrees = 0;
};

QPainterPath curvePath(double (*f)(double)) {
  QPainterPath path;
  path.moveTo(f(0), 0);
  for (int y = 2; y <= kHeight; y += 2) path.lineTo(f(y), y);
  return path;
}

Raster draw(const Scene& s) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setDotsPerMeterX(7874);
  img.setDotsPerMeterY(7874);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, s.bits > 1);
    if (s.skewDegrees != 0) {
      p.translate(kWidth / 2.0, 0);
      p.rotate(s.skewDegrees);
      p.translate(-kWidth / 2.0, 0);
    }
    if (s.grid) {
      for (int x = 0; x <= kWidth; x += 50) p.fillRect(QRectF(x - (x == kWidth ? 2 : 0), -50, x % 250 == 0 ? 2 : 1, kHeight + 100), Qt::black);
      for (int y = 40; y < kHeight; y += 100) p.fillRect(QRectF(-10, y, kWidth + 20, 1), Qt::black);
    }
    if (s.crossing) {
      p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
      p.drawPath(curvePath(otherAt));
    }
    p.setPen(QPen(Qt::black, 3, s.style, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(curvePath(truthAt));
  }
  if (s.speckle > 0) {
    QRandomGenerator rng(7);
    const int dots = int(s.speckle * kWidth * kHeight);
    for (int i = 0; i < dots; ++i) img.setPixel(rng.bounded(kWidth), rng.bounded(kHeight), qRgb(0, 0, 0));
  }
  return Raster::fromImage(img.convertToFormat(s.bits == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8),
                           s.bits == 1 ? 1 : 8);
}

// Where the drawn curve lies on a row, in the tracer's columns (pixel centres on whole numbers).
double expectedColumn(const Scene& s, int row) {
  const double y = row + 0.5;
  double x = truthAt(y);
  if (s.skewDegrees != 0) {
    const double a = s.skewDegrees * M_PI / 180;
    // The drawing was rotated about (kWidth / 2, 0); solve for the point of the curve
    // that lands on this row: a few fixed-point steps are plenty for small angles.
    double t = y;
    for (int k = 0; k < 6; ++k) {
      const double dx = truthAt(t) - kWidth / 2.0;
      t = (y - dx * std::sin(a)) / std::cos(a);
    }
    x = kWidth / 2.0 + (truthAt(t) - kWidth / 2.0) * std::cos(a) - t * std::sin(a);
  }
  return x - (s.bits == 1 ? 0.0 : 0.5);
}

struct Score {
  double rms = 0;
  double found = 0;  // share of rows traced
  double within = 0; // share of rows within 3 pixels
};

Score score(const Scene& s, const Trace& t) {
  double sum = 0;
  int n = 0, found = 0, close = 0;
  for (int row = 20; row < kHeight - 20; ++row) {
    const float x = t.at(row);
    ++n;
    if (std::isnan(x)) continue;
    ++found;
    const double e = x - expectedColumn(s, row);
    if (std::fabs(e) <= 3) ++close;
    sum += e * e;
  }
  return {found ? std::sqrt(sum / found) : 1e9, double(found) / n, double(close) / n};
}

TraceRequest requestFor(const Scene& s) {
  TraceRequest r;
  r.x0 = 0;
  r.x1 = kWidth;
  r.row0 = 0;
  r.row1 = kHeight - 1;
  r.startRow = 0;
  r.startX = expectedColumn(s, 0);
  r.dpi = 200;
  return r;
}

class TraceScenes : public ::testing::TestWithParam<Scene> {};

TEST_P(TraceScenes, FollowsItsOwnLine) {
  const Scene& s = GetParam();
  const Raster image = draw(s);
  const Trace t = traceCurve(InkRows(image), requestFor(s));
  const Score sc = score(s, t);
  EXPECT_GE(sc.found, 0.98) << s.name;
  EXPECT_GE(sc.within, 0.97) << s.name;
  EXPECT_LT(sc.rms, 2.5) << s.name;
  if (sc.within < 0.97)  // where it went astray, to see why
    for (int row = 0, shown = 0; row < kHeight && shown < 12; row += 3)
      if (!(std::fabs(t.at(row) - expectedColumn(s, row)) <= 3)) {
        std::printf("row %d traced %.1f curve %.1f other %.1f\n", row, t.at(row), expectedColumn(s, row), otherAt(row + 0.5));
        ++shown;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Tracer, TraceScenes,
    ::testing::Values(Scene{"solid_1bit", 1}, Scene{"solid_8bit", 8},
                      Scene{"dashed_grid_1bit", 1, Qt::DashLine, true},
                      Scene{"crossing_1bit", 1, Qt::SolidLine, false, true},
                      Scene{"speckle_skew_1bit", 1, Qt::SolidLine, true, false, 0.004, 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

// Not yet followed: a dotted curve that starts almost level (its dots a row apart and far
// between), and a dashed curve whose dash gap falls where a solid curve crosses it (the
// trace takes the solid one). Run with --gtest_also_run_disabled_tests to see where.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_TracerHard, TraceScenes,
    ::testing::Values(Scene{"dotted_grid_8bit", 8, Qt::DotLine, true},
                      Scene{"dashed_crossing_grid_8bit", 8, Qt::DashLine, true, true},
                      Scene{"dashed_speckle_skew_8bit", 8, Qt::DashLine, true, true, 0.004, 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tracer, LongGapIsMissingAndTheCurveIsFoundAgain) {
  const Scene s{"gap", 1};
  Raster image = draw(s);
  for (int y = 600; y < 800; ++y)
    for (int x = 0; x < kWidth; ++x) image.setPixelIndex(x, y, 1);  // white
  const Trace t = traceCurve(InkRows(image), requestFor(s));
  EXPECT_TRUE(std::isnan(t.at(700)));
  EXPECT_NEAR(t.at(1000), expectedColumn(s, 1000), 2.5);
  EXPECT_NEAR(t.at(300), expectedColumn(s, 300), 2.5);
}

TEST(Tracer, AutomaticStartAndStartInTheMiddle) {
  const Scene s{"auto", 8, Qt::SolidLine, true};
  const Raster image = draw(s);
  TraceRequest r = requestFor(s);
  r.startX.reset();
  Score sc = score(s, traceCurve(InkRows(image), r));
  EXPECT_GE(sc.within, 0.97);
  // Started from a click half-way down, with the pointer a few pixels off the line.
  r.startRow = 800;
  r.startX = expectedColumn(s, 800) + 4;
  sc = score(s, traceCurve(InkRows(image), r));
  EXPECT_GE(sc.within, 0.97);
}

TEST(Tracer, PinnedPointCorrectsATraceThatTookTheOtherCurve) {
  // Two curves meet and run together for a while; a pin after they part puts the trace back.
  const Scene s{"pinned", 1, Qt::SolidLine, false, true};
  const Raster image = draw(s);
  TraceRequest r = requestFor(s);
  for (int row = 100; row < kHeight; row += 400) r.anchors[row] = expectedColumn(s, row);
  const Trace t = traceCurve(InkRows(image), r);
  for (const auto& [row, x] : r.anchors) EXPECT_FLOAT_EQ(t.at(row), float(x));
  EXPECT_GE(score(s, t).within, 0.97);
}

TEST(Tracer, BlankTrackFindsNothingAndStopsWhenAsked) {
  Raster blank(kWidth, 400, 1);
  blank.fill(qRgb(255, 255, 255));
  TraceRequest r;
  r.x1 = kWidth;
  r.row1 = 399;
  EXPECT_EQ(traceCurve(InkRows(blank), r).coverage(), 0);
  const Scene s{"stop", 1};
  const Raster image = draw(s);
  try {
    traceCurve(InkRows(image), requestFor(s), [](int percent) { return percent < 1; });
    FAIL() << "the trace went on";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::Cancelled);
  }
}

TEST(Trace, NearestRowIsFoundAnywhereOnTheLineDrawn) {
  // A curve swinging 40 px a row: a click halfway along a piece is far from both points.
  const Trace t(10, {100, 140, 100, NAN, 200});
  EXPECT_EQ(t.nearestRow(118, 10.4, 6), 10);
  EXPECT_EQ(t.nearestRow(125, 10.6, 6), 11);
  EXPECT_EQ(t.nearestRow(139, 11.2, 6), 11);
  EXPECT_EQ(t.nearestRow(202, 14, 6), 14);    // a point with no neighbour below
  EXPECT_EQ(t.nearestRow(150, 13, 6), -1);    // nothing is drawn across the missing row
  EXPECT_EQ(t.nearestRow(120, 30, 6), -1);
}

TEST(InkRows, AnySpanOfAOneBitRowReadsAsItsPixels) {
  Raster image(77, 2, 1);
  image.fill(qRgb(255, 255, 255));
  QRandomGenerator rng(3);
  for (int x = 0; x < image.width(); ++x)
    if (rng.bounded(2)) image.setPixelIndex(x, 1, 0);
  const InkRows ink(image);
  std::vector<uint8_t> out;
  // Spans starting and ending inside a byte, on byte edges, past the sides.
  for (const auto& [x0, x1] : {std::pair(0, 77), {3, 5}, {5, 21}, {8, 16}, {-4, 12}, {60, 90}, {13, 13}}) {
    ink.read(1, x0, x1, out);
    ASSERT_EQ(out.size(), size_t(std::max(0, x1 - x0)));
    for (int x = x0; x < x1; ++x) {
      const bool dark = x >= 0 && x < image.width() && image.pixelIndex(x, 1) == 0;
      EXPECT_EQ(out[size_t(x - x0)], dark ? 255 : 0) << x0 << ".." << x1 << " at " << x;
    }
  }
}

}  // namespace
}  // namespace qx::digitize
