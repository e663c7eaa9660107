// The follower on small drawn tracks: it keeps to its line down and up, bridges a short
// gap along a straight line and leaves a long one missing, holds its curve where another
// crosses it, and goes through a pinned point.

#include "digitize/Follower.h"
#include "TrackFixture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace qx::digitize {
namespace {

using test::Sheet;

constexpr int kSheetWidth = 100, kSheetHeight = 200;

struct FollowCase {
  const char* name;
  std::function<void(Sheet&)> draw;
  int from, to, dir;
  double startX;
  std::map<int, double> anchors;
  std::function<double(int)> expected;  // the line's column on a row; NaN: the row is missing
  double tolerance = 1.0;
};

class Follows : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Follows, KeepsToItsLine) {
  const FollowCase& c = GetParam();
  Sheet sheet(kSheetWidth, kSheetHeight);
  c.draw(sheet);
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TrackRows rows(ink, 0, kSheetWidth);
  TraceRequest req;
  req.dpi = 200;
  req.anchors = c.anchors;
  Trace out(0, std::vector<float>(kSheetHeight, NAN));
  int ticks = 0;
  Follower(rows, req, 200).follow(c.from, c.to, c.dir, c.startX, out, [&] { ++ticks; });
  EXPECT_EQ(ticks, std::abs(c.to - c.from));
  for (int row = std::min(c.from, c.to); row <= std::max(c.from, c.to); ++row) {
    const double want = c.expected(row);
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(out.at(row))) << "row " << row << " at " << out.at(row);
    else
      EXPECT_NEAR(out.at(row), want, c.tolerance) << "row " << row;
  }
}

// A pen 3 wide along the line from (30, 0) to (70, 200): its column on a row.
double sloped(int row) { return 30 + 40 * (row + 0.5) / 200.0 - 0.5; }
// A steep line, from (35, 0) to (55, 200), with rows a .. b left white (none when b < a).
double steep(int row) { return 35 + 20 * (row + 0.5) / 200.0 - 0.5; }
std::function<void(Sheet&)> steepWithGap(int a = 1, int b = 0) {
  return [a, b](Sheet& s) {
    s.line({{35, 0}, {55, 200}}, 3);
    if (b >= a) s.blank(0, a, kSheetWidth, b - a + 1);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Follower, Follows,
    ::testing::Values(
        FollowCase{"sloped_down", [](Sheet& s) { s.line({{30, 0}, {70, 200}}, 3); }, 0, 199, 1, 30, {}, sloped},
        FollowCase{"sloped_up", [](Sheet& s) { s.line({{30, 0}, {70, 200}}, 3); }, 199, 0, -1, 69.5, {}, sloped},
        // Started a few pixels off the line.
        FollowCase{"start_beside_the_line", steepWithGap(), 0, 199, 1, 38, {}, steep},
        // Ten rows without ink (a dash gap, a depth line over it) are bridged.
        FollowCase{"short_gap_bridged", steepWithGap(100, 109), 0, 199, 1, steep(0), {}, steep},
        // Eighty are not: missing, and the line is found again after them.
        FollowCase{"long_gap_missing", steepWithGap(60, 139), 0, 199, 1, steep(0), {},
                   [](int row) { return row >= 60 && row <= 139 ? NAN : steep(row); }},
        // Another curve crosses: the follower keeps to its own (held a pixel or so off
        // where the two run together).
        FollowCase{"crossing_held",
                   [](Sheet& s) { s.line({{35, 0}, {55, 200}}, 3).line({{0, 40}, {100, 160}}, 3); }, 0, 199, 1, steep(0), {}, steep,
                   1.5},
        // A pinned row is where it is pinned, and the rows before it stay on the line.
        FollowCase{"pinned_row", steepWithGap(), 0, 100, 1, steep(0), {{100, 50.0}},
                   [](int row) { return row == 100 ? 50.0 : steep(row); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::digitize
