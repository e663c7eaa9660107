// The path finder: the cheapest way over the rows where following fails, the pen's width
// read off the runs it took, the rows placed from them, and the ends hidden under lines.

#include "digitize/CurveTracer.h"
#include "digitize/PathFinder.h"
#include "TrackFixture.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace qx::digitize {
namespace {

using test::Sheet;

// An upright stroke of a pen `pen` wide over `rows` rows, as the runs a path took.
std::vector<InkRun> uprightStroke(int rows, int pen) {
  return std::vector<InkRun>(size_t(rows), InkRun{40, 40 + pen - 1, 40 + (pen - 1) / 2.0});
}
// A level stroke `pen` rows tall, stepping `step` columns a row: each row's run spans
// the rows either side.
std::vector<InkRun> levelStroke(int rows, int pen, int step) {
  std::vector<InkRun> taken;
  for (int i = 0; i < rows; ++i) taken.push_back({10 + step * i, 10 + step * (i + pen) - 1, 0});
  for (InkRun& r : taken) r.centre = (r.a + r.b) / 2.0;
  return taken;
}

struct PenCase {
  const char* name;
  std::vector<InkRun> taken;
  double pen;
};

class PenWidths : public ::testing::TestWithParam<PenCase> {};

TEST_P(PenWidths, MostCommonWidthOrHeight) { EXPECT_EQ(penWidth(GetParam().taken, 200), GetParam().pen); }

INSTANTIATE_TEST_SUITE_P(PathFinder, PenWidths,
                         ::testing::Values(PenCase{"upright_2", uprightStroke(60, 2), 2}, PenCase{"upright_4", uprightStroke(60, 4), 4},
                                           PenCase{"level_3", levelStroke(60, 3, 4), 3},
                                           // Too little ink to tell: the usual pen at 200 dpi.
                                           PenCase{"too_little", uprightStroke(5, 6), 3},
                                           PenCase{"nothing", std::vector<InkRun>(40, InkRun{-1, -1, 0}), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  std::vector<int> inked;       // rows of the 100 where the path took ink (an upright run at 39 .. 41)
  std::map<int, double> anchors;
  std::function<double(int)> expected;  // NaN: missing
};

class PlacesPath : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacesPath, BridgesShortGapsOnly) {
  const PlaceCase& c = GetParam();
  Sheet sheet(100, 100);
  const Raster image = sheet.raster();
  const InkRows ink(image);
  const TrackRows rows(ink, 10, 90);  // columns are track-relative: the run lies at image column 50
  TraceRequest req;
  req.anchors = c.anchors;
  std::vector<InkRun> taken(100, InkRun{-1, -1, 0});
  for (int row : c.inked) taken[size_t(row)] = {39, 41, 40};
  Trace out(0, std::vector<float>(100, NAN));
  placePath(rows, req, 200, 0, 1, taken, 3, out);
  for (int row = 0; row < 100; ++row) {
    const double want = c.expected(row);
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(out.at(row))) << "row " << row << " at " << out.at(row);
    else
      EXPECT_NEAR(out.at(row), want, 1e-4) << "row " << row;
  }
}

std::vector<int> rowsExcept(int a, int b) {
  std::vector<int> rows;
  for (int r = 0; r < 100; ++r)
    if (r < a || r > b) rows.push_back(r);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    PathFinder, PlacesPath,
    ::testing::Values(
        PlaceCase{"short_gap_bridged", rowsExcept(40, 59), {}, [](int) { return 50.0; }},
        // Longer than 0.15 in at 200 dpi: missing.
        PlaceCase{"long_gap_missing", rowsExcept(30, 69), {}, [](int r) { return r >= 30 && r <= 69 ? NAN : 50.0; }},
        // A dot every twentieth row (a dotted grid line the path rides) is no curve.
        PlaceCase{"sparse_dots_not_placed", {0, 20, 40, 60, 80}, {}, [](int) { return NAN; }},
        // A pinned row inside a gap: the gap is bridged to it along straight lines.
        PlaceCase{"pin_in_a_gap", rowsExcept(40, 59), {{50, 60.0}},
                  [](int r) { return r <= 39 || r >= 60 ? 50.0 : r <= 50 ? 50 + (r - 39) * 10 / 11.0 : 60 - (r - 50) * 10 / 10.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The path on drawn tracks: it keeps to the stroke and tells a dashed curve from a solid one.
struct FindCase {
  const char* name;
  QPointF a, b;  // the stroke, a pen 3 wide, from a to b
  QVector<qreal> dashes;
  bool grid;  // upright grid lines every 50 columns and a level one across
  int lastRow;
  bool broken;
};

class FindsPath : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindsPath, TakesTheStrokeEveryRow) {
  const FindCase& c = GetParam();
  Sheet sheet(200, 200);
  sheet.line({c.a, c.b}, 3, c.dashes);
  if (c.grid) {
    for (int x = 0; x < 200; x += 50) sheet.rect(x, 0, 1, 200);
    sheet.rect(0, c.lastRow / 2, 200, 1);
  }
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TrackRows rows(ink, 0, 200);
  TraceRequest req;
  req.dpi = 200;
  Trace course(0, std::vector<float>(200, NAN));
  std::vector<InkRun> taken;
  int ticks = 0;
  const double startX = c.a.x() + (c.b.x() - c.a.x()) * 0.5 / (c.b.y() - c.a.y()) - 0.5;
  const bool broken = PathFinder(rows, req, 200).find(0, c.lastRow, 1, startX, course, taken, [&] { ++ticks; });
  EXPECT_EQ(broken, c.broken);
  EXPECT_EQ(ticks, c.lastRow);
  ASSERT_EQ(taken.size(), size_t(c.lastRow + 1));
  // Every run taken reaches the stroke's line, and the dashes are taken in most rows.
  int inked = 0;
  for (int row = 0; row <= c.lastRow; ++row) {
    if (taken[size_t(row)].a < 0) continue;
    ++inked;
    const double line = c.a.x() + (c.b.x() - c.a.x()) * (row + 0.5 - c.a.y()) / (c.b.y() - c.a.y()) - 0.5;
    EXPECT_LE(taken[size_t(row)].a, line + 3) << "row " << row;
    EXPECT_GE(taken[size_t(row)].b, line - 3) << "row " << row;
  }
  EXPECT_GE(inked, c.lastRow / 2);
}

INSTANTIATE_TEST_SUITE_P(
    PathFinder, FindsPath,
    ::testing::Values(FindCase{"steep_solid", {20, 0}, {180, 200}, {}, false, 199, false},
                      FindCase{"steep_solid_through_grid", {20, 0}, {180, 200}, {}, true, 199, false},
                      FindCase{"steep_dashed", {20, 0}, {180, 200}, {5, 3}, false, 199, false},
                      // Level enough that its dashes lie along the rows: a dashed curve.
                      FindCase{"level_solid", {0, 0}, {200, 40}, {}, false, 39, false},
                      FindCase{"level_dashed", {0, 0}, {200, 40}, {5, 3}, false, 39, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows at either end hidden under a line across the track are read off the straight
// line through the nearest rows placed.
TEST(PathFinder, EndsUnderALineRunStraightOn) {
  Sheet sheet(100, 100);
  sheet.rect(0, 0, 100, 4).rect(0, 96, 100, 4);
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TrackRows rows(ink, 0, 100);
  TraceRequest req;
  req.row0 = 0;
  req.row1 = 99;
  Trace out(0, std::vector<float>(100, NAN));
  for (int row = 4; row <= 95; ++row) out.set(row, float(30 + 0.5 * row));
  extendEnds(rows, req, 200, out);
  for (const int row : {0, 3, 96, 99}) EXPECT_NEAR(out.at(row), 30 + 0.5 * row, 1e-4) << row;
  // Without the lines the rows stay missing: nothing hides the curve there.
  Sheet blank(100, 100);
  const Raster image2 = blank.raster();
  const InkRows ink2(image2);
  TrackRows rows2(ink2, 0, 100);
  Trace out2(0, std::vector<float>(100, NAN));
  for (int row = 10; row <= 89; ++row) out2.set(row, float(30 + 0.5 * row));
  extendEnds(rows2, req, 200, out2);
  EXPECT_TRUE(std::isnan(out2.at(0)));
  EXPECT_TRUE(std::isnan(out2.at(99)));
}

// A dashed curve beside a grid line swings across the track and back in a dozen rows,
// with dust on the paper beside the line: the trace goes out along the swing's dashes, not
// down the line from speck to speck.
TEST(Tracer, SpecksBesideAGridLineDoNotCutASwingShort) {
  QImage img(500, 300, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.fillRect(QRectF(250, 0, 1, 300), Qt::black);
    QPen pen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setDashPattern({5, 3});
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(224, 0);
    for (const auto& [x, y] : {std::pair(244, 100), {380, 106}, {244, 112}, {224, 300}}) path.lineTo(x, y);
    p.drawPath(path);
  }
  for (int y = 102; y <= 110; y += 2) img.setPixel(252, y, qRgb(0, 0, 0));
  const Raster image = Raster::fromImage(img.convertToFormat(QImage::Format_Mono), 1);
  TraceRequest r;
  r.x1 = 500;
  r.row1 = 299;
  r.startX = 224;
  const Trace t = traceCurve(InkRows(image), r);
  float furthest = 0;
  for (int row = 100; row <= 112; ++row) furthest = std::max(furthest, t.at(row));
  EXPECT_GT(furthest, 330);
  EXPECT_NEAR(t.at(50), 234, 2);
  EXPECT_NEAR(t.at(206), 234, 2);
}

}  // namespace
}  // namespace qx::digitize
