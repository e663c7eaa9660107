/*
 * Tests DepthRegistration, a piecewise map between image rows and depths built from (row, depth)
 * pairs. It covers mapping both ways, including running on past either end, agreement with a
 * two-pick DepthIndex, the problem reported for pairs that cannot map, the QXDEPTH text form, and
 * fitting, which accepts stored pairs only for an image of the height they were set for.
 */
#include "platform/imaging/DepthRegistration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qx {
namespace {

// A log whose scale changes at depth 100: 10 rows a unit above, 20 below.
DepthRegistration stretched() { return DepthRegistration({{100, 0}, {1100, 100}, {3100, 200}}); }

// Rows 100..1100 span depth 0..100, 10 rows a unit, so row 600 is depth 50. Rows 1100..3100 span
// 100..200, 20 a unit, so row 2100 is 150. Row 0 extends the first piece: (0 - 100) / 10 = -10.
// Row 3300 extends the last: 200 + 200 / 20 = 210.
TEST(DepthRegistration, MapsPiecewiseAndExtendsTheNearestPiece) {
  const DepthRegistration r = stretched();
  ASSERT_TRUE(r.isUsable());
  struct Case {
    double row, depth;
  } cases[] = {{100, 0}, {600, 50}, {1100, 100}, {2100, 150}, {3100, 200}, {0, -10}, {3300, 210}};
  for (const Case& c : cases) {
    // Each case is checked both ways, so the two maps must stay inverses of each other.
    EXPECT_DOUBLE_EQ(*r.depthOfRow(c.row), c.depth) << c.row;
    EXPECT_DOUBLE_EQ(*r.rowOfDepth(c.depth), c.row) << c.depth;
  }
  EXPECT_DOUBLE_EQ(*r.rowsPerDepthAt(50), 10);
  EXPECT_DOUBLE_EQ(*r.rowsPerDepthAt(150), 20);
}

TEST(DepthRegistration, TwoPicksMapLikeTheDepthIndex) {
  DepthIndex index;
  index.topRow = 312;
  index.topDepth = 0;
  index.baseRow = 5823.81f;
  index.baseDepth = 140;
  // fromIndex turns the top and base picks into a two-pair registration. The tolerance of 1e-3
  // allows for the float baseRow.
  const DepthRegistration r = DepthRegistration::fromIndex(index);
  for (double depth : {-5.0, 0.0, 50.0, 140.0, 200.0})
    EXPECT_NEAR(*r.rowOfDepth(depth), *index.rowOfDepth(depth), 1e-3);
  // twoPointIndex gives back the index the registration was made from.
  EXPECT_EQ(r.twoPointIndex(), index);
  EXPECT_TRUE(DepthRegistration::fromIndex(DepthIndex()).isEmpty());
}

TEST(DepthRegistration, RefusesPairsThatCannotMapDepths) {
  const double nan = std::nan("");
  // Both rows and depths must rise strictly. A repeated row (10, 10) or a repeated depth (1, 1) is
  // reported as OutOfOrder, just like a reversal.
  struct Case {
    QList<DepthPair> pairs;
    QString problem;
  } cases[] = {
      {{}, DepthRegistrationText::TooFewPairs},
      {{{10, 1}}, DepthRegistrationText::TooFewPairs},
      {{{10, 1}, {10, 2}}, DepthRegistrationText::OutOfOrder},
      {{{10, 1}, {20, 1}}, DepthRegistrationText::OutOfOrder},
      {{{10, 1}, {30, 3}, {20, 2}}, DepthRegistrationText::OutOfOrder},
      {{{10, 1}, {20, 2}, {30, 1.5}}, DepthRegistrationText::OutOfOrder},
      {{{10, 1}, {nan, 2}}, DepthRegistrationText::NotANumber},
  };
  for (const Case& c : cases) {
    const DepthRegistration r(c.pairs);
    EXPECT_EQ(r.problem(), c.problem);
    // Any reported problem leaves both maps returning nothing.
    EXPECT_FALSE(r.depthOfRow(15));
    EXPECT_FALSE(r.rowOfDepth(1.5));
  }
}

TEST(DepthRegistration, TextRoundTripsAndRejectsDamage) {
  // Fractional rows and depths such as 100.25 and 100.5 must survive the text form exactly.
  const DepthRegistration r({{100.25, 0}, {1100, 100.5}, {3100.125, 200}});
  EXPECT_EQ(DepthRegistration::fromText(r.toText()), r);
  // CRLF line ends, blank lines and lines starting with # are skipped, leaving two pairs.
  EXPECT_EQ(DepthRegistration::fromText("QXDEPTH 1\r\n\n# picked by hand\n1 2\n3 4\n")->pairs().size(), 2);
  // Rejected: empty text, header version 2, three numbers on a line, a non-number, and binary
  // data.
  for (const QByteArray& bad : {QByteArray(), QByteArray("QXDEPTH 2\n1 2\n"), QByteArray("QXDEPTH 1\n1 2 3\n"),
                                QByteArray("QXDEPTH 1\n1 x\n"), QByteArray("\x89PNG\r\n")})
    EXPECT_FALSE(DepthRegistration::fromText(bad)) << bad.toStdString();
}

// Pairs count for an image only while it has the height they were set for and they can
// map depths.
TEST(DepthRegistration, FittingNeedsTheHeightTheyWereSetForAndUsablePairs) {
  const QByteArray text = stretched().toText();
  EXPECT_EQ(DepthRegistration::fitting(text, 4000, 4000), stretched());
  const struct {
    QByteArray text;
    int setFor, image;
  } none[] = {
      {text, 4000, 3999},  // resized since
      {text, 4000, 0},  // no image
      {text, 0, 0},
      {QByteArray(), 4000, 4000},  // no pairs
      {"QXDEPTH 1\n1 2\n", 4000, 4000},  // one pair cannot map
      {"QXDEPTH 1\n1 2\n0 3\n", 4000, 4000},  // out of order
      {"junk", 4000, 4000},
  };
  // A height mismatch, no image, empty text, a single pair, out-of-order pairs or junk each give
  // nothing.
  for (const auto& c : none)
    EXPECT_FALSE(DepthRegistration::fitting(c.text, c.setFor, c.image)) << c.text.toStdString() << " " << c.image;
}

}  // namespace
}  // namespace qx
