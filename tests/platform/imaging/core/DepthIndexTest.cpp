// The depth index: its stored text, reading older and damaged texts, the row and depth
// mapping and the order of its picks.

#include "platform/imaging/DepthIndex.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

constexpr float U = kUnsetDepth;

TEST(DepthIndex, StoredTextRoundTrips) {
  const DepthIndex index{120, 500, 420, 530.5f};
  EXPECT_EQ(index.toText(), QStringLiteral("120.00^500.00^420.00^530.50"));
  EXPECT_EQ(depthIndexFromText(index.toText()), index);
  EXPECT_EQ(DepthIndex().toText(), QStringLiteral("-999.25^-999.25^-999.25^-999.25"));
  EXPECT_FALSE(depthIndexFromText(DepthIndex().toText()).anySet());
  EXPECT_EQ(DepthIndex({1.004f, -0.001f, U, U}).toText(), QStringLiteral("1.00^0.00^-999.25^-999.25"));
}

TEST(DepthIndex, ReadingAcceptsTheOlderFormAndRejectsDamagedTexts) {
  struct Case {
    const char* text;
    int height;
    DepthIndex expected;
  };
  const Case cases[] = {
      {"120.00^500.00^420.00^530.00", 0, {120, 500, 420, 530}},
      {" 120 ^ 500 ^ 420 ^ 530 ", 1000, {120, 500, 420, 530}},
      {"abc~def~120^500^420^530", 0, {120, 500, 420, 530}},
      {"abc~def~ 120^500^420^530 ~more", 0, {120, 500, 420, 530}},
      {"abc~120^500^420^530", 0, {}},              // the older form needs three fields
      {"120^500^420", 0, {}},                       // three fields
      {"120^500^420^530^540", 0, {}},               // five fields
      {"", 0, {}},
      {"North 1", 0, {}},
      {"120^abc^420^530", 0, {120, U, U, U}},       // reading stops at the text
      {"120^500^4x20^530", 0, {120, 500, U, U}},
      {"0.4^500^420^530", 1000, {U, U, 420, 530}},  // rows start at 1
      {"1^500^1000^530", 1000, {1, 500, 1000, 530}},
      {"120^500^1000.5^530", 1000, {120, 500, U, U}},
      {"120^500^1000.5^530", 0, {120, 500, 1000.5f, 530}},  // no image: no row rule
  };
  for (const Case& c : cases)
    EXPECT_EQ(depthIndexFromText(QString::fromUtf8(c.text), c.height), c.expected) << c.text;
}

TEST(DepthIndex, RowsAndDepthsFollowTheLineThroughBothPicks) {
  const DepthIndex index = depthIndexFromText(QStringLiteral("120.00^500.00^420.00^530.00"));
  EXPECT_DOUBLE_EQ(*index.rowsPerDepth(), 10.0);
  EXPECT_DOUBLE_EQ(*index.rowOfDepth(515), 270.0);
  EXPECT_DOUBLE_EQ(*index.depthOfRow(0), 488.0);
  EXPECT_DOUBLE_EQ(*index.rowOfDepth(540), 520.0);  // beyond the base the line goes on

  for (const DepthIndex& partial : {DepthIndex{120, 500, U, U}, DepthIndex{120, 500, 420, U}, DepthIndex{}}) {
    EXPECT_FALSE(partial.rowOfDepth(515).has_value());
    EXPECT_FALSE(partial.depthOfRow(0).has_value());
  }
}

TEST(DepthIndex, PicksMustHaveTheTopAboveTheBase) {
  EXPECT_TRUE(depthIndexInOrder({120, 500, 420, 530}));
  EXPECT_FALSE(depthIndexInOrder({420, 500, 120, 530}));
  EXPECT_FALSE(depthIndexInOrder({120, 530, 420, 500}));
  EXPECT_FALSE(depthIndexInOrder({120, 500, 120, 530}));
  EXPECT_TRUE(depthIndexInOrder({420, 500, 120, U}));  // only checked with all four set
}

}  // namespace
