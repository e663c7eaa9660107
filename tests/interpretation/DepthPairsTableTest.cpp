// The cells of the Depth Pairs window and the Depth Pair pick, and scrolling by depth.

#include "interpretation/DepthPairsTable.h"
#include "interpretation/DepthScroll.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

TEST(DepthPairsTable, CellsReadAsPairsOrSayWhichPairIsWrong) {
  struct Case {
    QList<DepthPairCells> cells;
    QString problem;
    int pairs;
  } cases[] = {
      {{}, QString(), 0},
      {{{" ", ""}, {"", ""}}, QString(), 0},
      {{{"10", "100"}, {"", ""}, {"20.5", "101"}}, QString(), 2},
      {{{"10", "100"}}, DepthRegistrationText::TooFewPairs, 1},
      {{{"10", "100"}, {"x", "101"}}, DepthPairsText::notANumber(2, true), 0},
      {{{"10", "100"}, {"20", ""}}, DepthPairsText::notANumber(2, false), 0},
      {{{"10", "100"}, {"20", "inf"}}, DepthPairsText::notANumber(2, false), 0},
      {{{"10", "100"}, {"20", "101"}, {"20", "102"}}, DepthPairsText::sameRow(2, 3), 3},
      {{{"10", "100"}, {"20", "101"}, {"30", "101"}}, DepthPairsText::sameDepth(2, 3), 3},
      {{{"10", "100"}, {"30", "102"}, {"20", "103"}}, DepthPairsText::outOfOrder(2, 3), 3},
      {{{"10", "100"}, {"30", "102"}, {"40", "101"}}, DepthPairsText::outOfOrder(2, 3), 3},
  };
  for (const Case& c : cases) {
    const DepthPairsCheck check = checkDepthPairCells(c.cells);
    EXPECT_EQ(check.problem, c.problem) << c.problem.toStdString();
    if (c.pairs > 0) EXPECT_EQ(check.pairs.pairs().size(), c.pairs) << c.problem.toStdString();
  }
  // Applied lines take their place by row; lines whose row is not a number stay at the end.
  const QList<DepthPairCells> sorted =
      sortedByRow({{"312", "0"}, {"5823.8", "140"}, {"x", "1"}, {"2281", "50"}, {" 900 ", "15"}});
  QStringList rows;
  for (const DepthPairCells& c : sorted) rows << c.row;
  EXPECT_EQ(rows, QStringList({"312", " 900 ", "2281", "5823.8", "x"}));
  const QList<DepthPairCells> shown = depthPairCells(DepthRegistration({{10.5, 100}, {20, 101.25}}));
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].row, "10.50");
  EXPECT_EQ(shown[1].depth, "101.25");
}

TEST(DepthPairsTable, APickJoinsThePairsByRow) {
  const DepthRegistration two({{100, 10}, {500, 50}});
  DepthPairsCheck c = addDepthPair(two, {300, 20});
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.pairs, DepthRegistration({{100, 10}, {300, 20}, {500, 50}}));
  // Above and below the pairs.
  EXPECT_EQ(addDepthPair(two, {50, 5}).pairs.pairs().front(), (DepthPair{50, 5}));
  EXPECT_EQ(addDepthPair(two, {900, 90}).pairs.pairs().back(), (DepthPair{900, 90}));
  // A pick on a pair's row gives it the new depth.
  EXPECT_EQ(addDepthPair(two, {500.3, 60}).pairs, DepthRegistration({{100, 10}, {500, 60}}));
  // The first pick waits for a second one.
  c = addDepthPair({}, {100, 10});
  EXPECT_TRUE(c.ok());
  EXPECT_EQ(c.pairs.pairs().size(), 1);
  // A depth out of order is refused and the pairs stay as they were.
  c = addDepthPair(two, {300, 60});
  EXPECT_EQ(c.problem, DepthPairsText::outOfOrder(2, 3));
  EXPECT_EQ(c.pairs, two);
  EXPECT_EQ(addDepthPair(two, {300, 50}).problem, DepthPairsText::sameDepth(2, 3));
}

// Two logs of one well: A at 10 rows a foot from 1000 ft, B at 24 rows a foot from 950 ft
// above a stretched stretch of 30 rows a foot below 1050 ft.
TEST(DepthScroll, PanesKeepTheReferenceDepthAtTheSameScreenHeight) {
  const DepthRegistration a({{0, 1000}, {1000, 1100}});
  const DepthRegistration b({{0, 950}, {2400, 1050}, {5400, 1150}});
  struct Case {
    double zoomA, zoomB;
    int refTop;
  } cases[] = {{1, 1, 0}, {1, 1, -400}, {0.5, 0.25, -300}, {2, 1, -1500}, {1, 0.5, -990}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refTop);
    const QVector<DepthScrollPane> panes = {{a, c.zoomA, 300}, {b, c.zoomB, 300}, {{}, 1, 300}};
    const QVector<std::optional<int>> tops = depthLockedTops(panes, 0, c.refTop);
    ASSERT_EQ(tops.size(), 3);
    EXPECT_EQ(tops[0], c.refTop);
    ASSERT_TRUE(tops[1]);
    EXPECT_FALSE(tops[2]) << "a pane without a registration keeps scrolling by rows";
    const double depthA = *depthAtScreen(a, c.refTop, 300, c.zoomA);
    const double depthB = *depthAtScreen(b, *tops[1], 300, c.zoomB);
    // In line to within one screen pixel of pane B.
    EXPECT_NEAR(depthB, depthA, 1.0 / (*b.rowsPerDepthAt(depthA) * c.zoomB));
  }
  // Depth 1000 at the reference height of A at the top of its image: B shows it 1200 rows
  // (at 50 %: 600 pixels) down, so its top lies 600 pixels above the pane.
  EXPECT_EQ(depthLockedTops({{a, 1, 0}, {b, 0.5, 0}}, 0, 0)[1], -600);
  // No reference registration: every pane keeps its rows.
  for (const auto& t : depthLockedTops({{{}, 1, 300}, {b, 1, 300}}, 0, -10)) EXPECT_FALSE(t);
  EXPECT_FALSE(displayTopForDepth(a, 1e308, 0, 1e10));
  EXPECT_FALSE(depthAtScreen(a, 0, 0, 0));
}

}  // namespace
