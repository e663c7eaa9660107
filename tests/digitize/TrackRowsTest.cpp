// The track's rows as the tracer reads them: runs of ink with vertical lines taken out,
// depth lines as walls, specks; and the drift of the track's border lines down the log.

#include "digitize/TrackRows.h"
#include "TrackFixture.h"

#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace qx::digitize {
namespace {

using test::Sheet;

constexpr int kSheetWidth = 100, kSheetHeight = 256;

struct RowCase {
  const char* name;
  std::function<void(Sheet&)> draw;
  int minWidth;
  std::vector<std::pair<int, int>> runs;  // expected on row 10: first and last column
  bool wall;
};

class TrackRowRuns : public ::testing::TestWithParam<RowCase> {};

TEST_P(TrackRowRuns, ReadsRowTen) {
  const RowCase& c = GetParam();
  Sheet sheet(kSheetWidth, kSheetHeight);
  c.draw(sheet);
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TrackRows rows(ink, 0, kSheetWidth);
  std::vector<InkRun> runs;
  bool wall = false;
  rows.runs(10, c.minWidth, runs, wall);
  std::vector<std::pair<int, int>> got;
  for (const InkRun& r : runs) got.emplace_back(r.a, r.b);
  EXPECT_EQ(got, c.runs);
  EXPECT_EQ(wall, c.wall);
}

INSTANTIATE_TEST_SUITE_P(
    TrackRows, TrackRowRuns,
    ::testing::Values(
        RowCase{"plain_run", [](Sheet& s) { s.rect(20, 10, 3, 1); }, 1, {{20, 22}}, false},
        // A grid line down the whole block is taken out; the run beside it stays.
        RowCase{"vertical_line_taken_out", [](Sheet& s) { s.rect(50, 0, 1, kSheetHeight).rect(20, 10, 3, 1); }, 1, {{20, 22}}, false},
        // The curve crossing that line is one run, not two.
        RowCase{"run_across_a_line_is_one", [](Sheet& s) { s.rect(50, 0, 1, kSheetHeight).rect(45, 10, 11, 1); }, 1, {{45, 55}}, false},
        // A short upright stroke (a steep stretch of curve) is ink, not a line.
        RowCase{"short_stroke_is_not_a_line", [](Sheet& s) { s.rect(30, 0, 1, 20); }, 1, {{30, 30}}, false},
        RowCase{"depth_line_is_a_wall", [](Sheet& s) { s.rect(0, 10, kSheetWidth, 1).rect(20, 9, 3, 3); }, 1, {}, true},
        // Pieces of a skewed depth line, each a third of the track, in the rows about it.
        RowCase{"skewed_depth_line_is_a_wall",
                [](Sheet& s) { s.rect(0, 9, 34, 1).rect(33, 10, 34, 1).rect(66, 11, 34, 1); }, 1, {}, true},
        // A swing of the curve as long, alone in its rows, is not.
        RowCase{"long_swing_is_not_a_wall", [](Sheet& s) { s.rect(33, 10, 34, 1); }, 1, {{33, 66}}, false},
        RowCase{"narrower_than_asked_left_out", [](Sheet& s) { s.rect(10, 10, 1, 1).rect(20, 10, 3, 1); }, 2, {{20, 22}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeckCase {
  const char* name;
  std::function<void(Sheet&)> draw;  // the run looked at starts at column 40 of row 50
  int size;
  bool speck;
};

class TrackRowSpecks : public ::testing::TestWithParam<SpeckCase> {};

TEST_P(TrackRowSpecks, TellsDustFromAStroke) {
  const SpeckCase& c = GetParam();
  Sheet sheet(kSheetWidth, kSheetHeight);
  c.draw(sheet);
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TrackRows rows(ink, 0, kSheetWidth);
  std::vector<InkRun> runs;
  bool wall = false;
  rows.runs(50, 1, runs, wall);
  ASSERT_FALSE(runs.empty());
  ASSERT_EQ(runs.front().a, 40);
  EXPECT_EQ(rows.speck(50, runs.front(), c.size), c.speck);
}

INSTANTIATE_TEST_SUITE_P(
    TrackRows, TrackRowSpecks,
    ::testing::Values(SpeckCase{"single_pixel", [](Sheet& s) { s.dot(40, 50); }, 2, true},
                      SpeckCase{"two_by_two", [](Sheet& s) { s.rect(40, 49, 2, 2); }, 2, true},
                      SpeckCase{"wider_than_a_speck", [](Sheet& s) { s.rect(40, 50, 3, 1); }, 2, false},
                      // A pixel of a stroke that goes on below, a row at a time.
                      SpeckCase{"pixel_of_a_stroke", [](Sheet& s) { s.rect(40, 50, 1, 1).rect(41, 51, 1, 1).rect(42, 52, 1, 1); }, 2, false},
                      // Beside a grid line, which is taken out: still dust.
                      SpeckCase{"beside_a_grid_line", [](Sheet& s) { s.rect(41, 0, 1, kSheetHeight).dot(40, 50); }, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DriftCase {
  const char* name;
  double leftEdge, rightEdge;  // where the scale puts the edges
  std::vector<int> borderShift;  // per block of rows: where the borders lie off columns 20 and 80; empty: none drawn
  bool rightOnly = false;
  std::vector<int> drift;  // expected
};

class EdgeDrifts : public ::testing::TestWithParam<DriftCase> {};

TEST_P(EdgeDrifts, FollowsTheBordersFromBlockToBlock) {
  const DriftCase& c = GetParam();
  constexpr int kBlocks = 4, kRows = kBlocks * TrackRows::kBlockRows;
  Sheet sheet(kSheetWidth + 40, kRows);
  for (size_t b = 0; b < c.borderShift.size(); ++b) {
    const int top = int(b) * TrackRows::kBlockRows, shift = c.borderShift[b];
    if (!c.rightOnly) sheet.rect(20 + shift, top, 1, TrackRows::kBlockRows);
    sheet.rect(80 + shift, top, 1, TrackRows::kBlockRows);
  }
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TraceRequest req;
  req.x0 = 20;
  req.x1 = 81;
  req.row0 = 0;
  req.row1 = kRows - 1;
  req.leftEdge = c.leftEdge;
  req.rightEdge = c.rightEdge;
  int firstBlock = -1;
  EXPECT_EQ(edgeDrift(ink, req, 200, firstBlock), c.drift);
}

INSTANTIATE_TEST_SUITE_P(
    TrackRows, EdgeDrifts,
    ::testing::Values(DriftCase{"askew", 20, 80, {0, 1, 2, 3}, false, {0, 1, 2, 3}},
                      DriftCase{"askew_the_other_way", 20, 80, {0, -1, -2, -4}, false, {0, -1, -2, -4}},
                      // Taken from the block where the borders lie nearest the scale's columns.
                      DriftCase{"nearest_block_first", 20, 80, {3, 2, 1, 0}, false, {3, 2, 1, 0}},
                      DriftCase{"straight", 20, 80, {0, 0, 0, 0}, false, {}},
                      // Drawn a pixel off the scale all the way down: nothing moves.
                      DriftCase{"offset_but_straight", 20, 80, {1, 1, 1, 1}, false, {}},
                      DriftCase{"no_borders", 20, 80, {}, false, {}},
                      // The left edge at the image's side: the right border serves alone.
                      DriftCase{"right_border_alone", 0.5, 80, {0, 1, 1, 2}, true, {0, 1, 1, 2}},
                      // A jump further than a border moves from block to block is not followed.
                      DriftCase{"jump_is_not_followed", 20, 80, {0, 0, 9, 9}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows read against the drifted edges: a curve that moves with the borders keeps its
// track column.
TEST(TrackRows, DriftedBlocksAreReadThatFarOver) {
  Sheet sheet(kSheetWidth, 2 * TrackRows::kBlockRows);
  sheet.rect(30, 10, 3, 1).rect(34, TrackRows::kBlockRows + 10, 3, 1);
  const Raster image = sheet.raster();
  const InkRows ink(image);
  TrackRows rows(ink, 10, 90);
  rows.setDrift(0, {0, 4});
  EXPECT_EQ(rows.origin(TrackRows::kBlockRows + 10), 14);
  std::vector<InkRun> runs;
  bool wall = false;
  for (const int row : {10, TrackRows::kBlockRows + 10}) {
    rows.runs(row, 1, runs, wall);
    ASSERT_EQ(runs.size(), 1u) << row;
    EXPECT_EQ(runs.front().a, 20) << row;
    EXPECT_DOUBLE_EQ(runs.front().centre, 21) << row;
  }
}

}  // namespace
}  // namespace qx::digitize
