// The sample fit on a curve plotted through samples a few rows apart: the columns at the
// sample rows are read back where a row's ink does not show them (a turn's tip), a pinned
// point stays, and a curve that turns between the rows read is left as read row by row.

#include "digitize/InkRows.h"
#include "digitize/SampleFit.h"
#include "TrackFixture.h"

#include <gtest/gtest.h>
#include <cmath>

namespace qx::digitize {
namespace {

using test::Sheet;

constexpr int kRows = 120;

// A zigzag through (column, row) points in the tracer's coordinates (pixel centres on
// whole numbers), drawn with a pen 3 wide; the ink of each row as the path would take it.
struct Plot {
  std::vector<std::pair<float, float>> seen;  // pixel edges of each row's ink
  Trace trace;                                // the centre of each row's ink
};
Plot plot(const std::vector<QPointF>& points) {
  Sheet sheet(100, kRows);
  QPainter p(&sheet.img);
  p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  path.moveTo(points.front() + QPointF(0.5, 0.5));
  for (const QPointF& q : points) path.lineTo(q + QPointF(0.5, 0.5));
  p.drawPath(path);
  p.end();
  const Raster image = sheet.raster();
  const InkRows ink(image);
  std::vector<uint8_t> dark;
  Plot out{std::vector<std::pair<float, float>>(kRows, {NAN, NAN}), Trace(0, std::vector<float>(kRows, NAN))};
  for (int row = 0; row < kRows; ++row) {
    int a = -1, b = -1;
    ink.read(row, 0, image.width(), dark);
    for (int x = 0; x < image.width(); ++x)
      if (dark[size_t(x)] >= 128) {
        if (a < 0) a = x;
        b = x;
      }
    if (a < 0) continue;
    out.seen[size_t(row)] = {float(a - 0.5), float(b + 0.5)};
    out.trace.set(row, float((a + b) / 2.0));
  }
  return out;
}

// Samples every `step` rows from row 10, swinging between columns 40 and 60.
std::vector<QPointF> zigzag(double first, double step, int count) {
  std::vector<QPointF> points;
  for (int k = 0; k < count; ++k) points.emplace_back(k % 2 ? 60 : 40, first + k * step);
  return points;
}

struct FitCase {
  const char* name;
  double first, step;  // the samples drawn
  double readFirst;    // the rows read: from here, the same step
  std::map<int, double> anchors;
  bool fitted;  // the columns at the rows read are the samples'
};

class SampleFits : public ::testing::TestWithParam<FitCase> {};

TEST_P(SampleFits, ReadsTheSamplesWhereTheLineExplainsTheInk) {
  const FitCase& c = GetParam();
  const std::vector<QPointF> drawn = zigzag(c.first, c.step, 20);
  Plot p = plot(drawn);
  const Trace before = p.trace;
  std::vector<double> rows;
  for (int k = 0; k < 20; ++k) rows.push_back(c.readFirst + k * c.step);
  SampleFit(p.seen, 0, 3, false).fit(rows, c.anchors, p.trace);
  if (!c.fitted) {
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (int row = 0; row < kRows; ++row) EXPECT_TRUE(same(p.trace.at(row), before.at(row))) << "row " << row;
    for (const double row : rows) EXPECT_TRUE(same(p.trace.atRow(row), before.atRow(row))) << "row " << row;
    return;
  }
  double worstBefore = 0;
  for (int k = 1; k + 1 < 20; ++k) {
    const double row = rows[size_t(k)], truth = drawn[size_t(k)].x();
    if (const auto a = c.anchors.find(int(row)); a != c.anchors.end()) {
      EXPECT_DOUBLE_EQ(p.trace.atRow(row), a->second);
      continue;
    }
    EXPECT_NEAR(p.trace.atRow(row), truth, 0.75) << "sample at row " << row;
    worstBefore = std::max(worstBefore, std::fabs(before.atRow(row) - truth));
  }
  // Row by row, the turns' tips read short of the samples.
  EXPECT_GT(worstBefore, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    SampleFit, SampleFits,
    ::testing::Values(FitCase{"samples_on_rows", 10, 5, 10, {}, true},
                      FitCase{"samples_between_rows", 10.5, 5, 10.5, {}, true},
                      FitCase{"samples_four_rows_apart", 10, 4, 10, {}, true},
                      // A pin is a corner of the line that stays where it is pinned.
                      FitCase{"pinned_sample", 10, 5, 10, {{30, 45.0}}, true},
                      // The curve turns between the rows read: left as read.
                      FitCase{"turns_between_the_rows_read", 10, 5, 12.5, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::digitize
