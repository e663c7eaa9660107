// The depth index: its stored text, reading older and damaged texts, the row and depth
// mapping, and keeping it in the image file.

#include "InterpretationTestSupport.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "interpretation/DepthIndexing.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// Checks the depth index, which stores two picks, each a pixel row with its depth, as
// topRow^topDepth^baseRow^baseDepth, each value printed with two decimals. depthIndexFromText
// reads that text and, given an image height, drops any pick whose row falls outside 1..height.
// The row and depth mapping uses the line through the two picks. writeDepthIndex and
// readDepthIndex keep the text in comment 1 of a TIFF, and validateDepthIndex clears a stored
// index whose picks are out of order. U is shorthand for kUnsetDepth, the marker of a field that
// is not set, which prints as -999.25.
constexpr float U = kUnsetDepth;

TEST(DepthIndex, StoredTextRoundTrips) {
  const DepthIndex index{120, 500, 420, 530.5f};
  EXPECT_EQ(index.toText(), QStringLiteral("120.00^500.00^420.00^530.50"));
  EXPECT_EQ(depthIndexFromText(index.toText()), index);
  EXPECT_EQ(DepthIndex().toText(), QStringLiteral("-999.25^-999.25^-999.25^-999.25"));
  EXPECT_FALSE(depthIndexFromText(DepthIndex().toText()).anySet());
  // 1.004 rounds to 1.00, and -0.001 prints as 0.00, not -0.00.
  EXPECT_EQ(DepthIndex({1.004f, -0.001f, U, U}).toText(), QStringLiteral("1.00^0.00^-999.25^-999.25"));
}

TEST(DepthIndex, ReadingAcceptsTheOlderFormAndRejectsDamagedTexts) {
  struct Case {
    const char* text;
    int height;
    DepthIndex expected;
  };
  // Spaces around fields are allowed. The older form is ~-separated and carries the index in its
  // third field; text after a further ~ is ignored.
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
  // 300 rows over 30 depth units give 10 rows per unit. Depth 515 maps to 120 + 15 × 10 = 270, and
  // row 0 maps to 500 - 120 / 10 = 488.
  EXPECT_DOUBLE_EQ(*index.rowsPerDepth(), 10.0);
  EXPECT_DOUBLE_EQ(*index.rowOfDepth(515), 270.0);
  EXPECT_DOUBLE_EQ(*index.depthOfRow(0), 488.0);
  EXPECT_DOUBLE_EQ(*index.rowOfDepth(540), 520.0);  // beyond the base the line goes on

  // All four fields are needed for the mapping; any unset one gives no value.
  for (const DepthIndex& partial : {DepthIndex{120, 500, U, U}, DepthIndex{120, 500, 420, U}, DepthIndex{}}) {
    EXPECT_FALSE(partial.rowOfDepth(515).has_value());
    EXPECT_FALSE(partial.depthOfRow(0).has_value());
  }
}

TEST(DepthIndex, PicksMustHaveTheTopAboveTheBase) {
  EXPECT_TRUE(depthIndexInOrder({120, 500, 420, 530}));
  EXPECT_FALSE(depthIndexInOrder({420, 500, 120, 530}));
  EXPECT_FALSE(depthIndexInOrder({120, 530, 420, 500}));
  // Equal rows also fail: each top value must be strictly less than the base value.
  EXPECT_FALSE(depthIndexInOrder({120, 500, 120, 530}));
  EXPECT_TRUE(depthIndexInOrder({420, 500, 120, U}));  // only checked with all four set
}

TEST(DepthIndex, PickFieldsSetRowsFromTheRightClickAndBlankUnsets) {
  DepthIndex index;
  // The row is the first argument divided by the second, 1800 / 15 = 120. A blank depth text
  // unsets only the depth and still moves the row.
  setTopPick(index, 1800, 15, QStringLiteral("1500.5"));
  EXPECT_FLOAT_EQ(index.topRow, 120.0f);
  EXPECT_FLOAT_EQ(index.topDepth, 1500.5f);
  EXPECT_EQ(topDepthFieldText(index), QStringLiteral("1500.50"));
  setTopPick(index, 3000, 15, QStringLiteral("  "));
  EXPECT_FLOAT_EQ(index.topRow, 200.0f);
  EXPECT_EQ(index.topDepth, kUnsetDepth);
  EXPECT_EQ(topDepthFieldText(index), QString());
  setBasePick(index, 6300, 15, QStringLiteral("-12.5"));
  EXPECT_EQ(baseDepthFieldText(index), QStringLiteral("-12.50"));
  EXPECT_EQ(index.toText(), QStringLiteral("200.00^-999.25^420.00^-12.50"));
}

class DepthIndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    io::CommentFields comments;
    comments[3] = QStringLiteral("North 1");
    comments[7] = QStringLiteral("cored");
    // The image is 16 rows high, so the row rule on reading allows rows 1 to 16.
    writeImage(tif, FileFormat::TiffPackBits, 8, comments);  // 24 x 16 pixels
    holder.load(tif);
  }

  QString storedIndex() const { return io::readComments(tif)[1]; }

  TempFolder dir;
  QString tif = dir.file("log.tif");
  ImagingControl holder;
};

TEST_F(DepthIndexFile, WritingKeepsTheOtherCommentsAndReadingAppliesTheRowRule) {
  holder.setComment(3, QStringLiteral("changed in memory only"));
  // Comment 3 on disk stays North 1, because writing keeps the file's other comments and not those
  // changed in memory.
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, {2, 500, 14, 530}));
  EXPECT_EQ(storedIndex(), QStringLiteral("2.00^500.00^14.00^530.00"));
  EXPECT_EQ(io::readComments(tif)[3], QStringLiteral("North 1"));
  EXPECT_EQ(io::readComments(tif)[7], QStringLiteral("cored"));
  EXPECT_EQ(readDepthIndex(*holder.document(), tif), DepthIndex({2, 500, 14, 530}));

  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, {0.4f, 500, 20, 530}));  // both rows outside 1..16
  // Both rows, 0.4 and 20, are outside 1..16, so both picks are dropped and nothing is set.
  EXPECT_FALSE(readDepthIndex(*holder.document(), tif).anySet());
  ImagingControl noImage;
  // A document with no image applies no row rule, and a missing file reads as unset.
  EXPECT_EQ(readDepthIndex(*noImage.document(), tif), DepthIndex({0.4f, 500, 20, 530}));
  EXPECT_FALSE(readDepthIndex(*noImage.document(), dir.file("missing.tif")).anySet());
}

TEST_F(DepthIndexFile, PicksOutOfOrderAreReportedAndClearedInTheFile) {
  ScopedScriptedPrompts prompts;
  DepthIndex index{2, 500, 14, 530};
  EXPECT_TRUE(validateDepthIndex(index, *holder.document(), tif));
  EXPECT_TRUE(prompts.records().isEmpty());

  index = {14, 500, 2, 530};
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, index));
  // Top row 14 below base row 2 fails. One prompt is raised, the index in memory is cleared, and
  // the file's comment 1 is reset to the unset markers while comment 3 is kept.
  EXPECT_FALSE(validateDepthIndex(index, *holder.document(), tif));
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].text, QStringLiteral("Depth Indexing depths must have the 'Top' above the 'Base' depth. "));
  EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Depth Indexing Error!"));
  EXPECT_FALSE(index.anySet());
  EXPECT_EQ(storedIndex(), QStringLiteral("-999.25^-999.25^-999.25^-999.25"));
  EXPECT_EQ(io::readComments(tif)[3], QStringLiteral("North 1"));
}

TEST_F(DepthIndexFile, OtherFormatsKeepTheIndexInMemoryOnly) {
  const QString jpg = dir.file("log.jpg");
  writeImage(jpg, FileFormat::JpegGrey, 8);
  const QByteArray before = readBytes(jpg);
  // For a JPEG the write still succeeds but only sets comment 1 in memory. The file is unchanged,
  // and reading it back gives nothing.
  ASSERT_TRUE(writeDepthIndex(*holder.document(), jpg, {2, 500, 14, 530}));
  EXPECT_EQ(holder.comment(1), QStringLiteral("2.00^500.00^14.00^530.00"));
  EXPECT_EQ(readBytes(jpg), before);
  EXPECT_FALSE(readDepthIndex(*holder.document(), jpg).anySet());
}

TEST_F(DepthIndexFile, ReadOnlyFileKeepsItsIndex) {
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, {2, 500, 14, 530}));
  // The callback answers false, so the write fails and the earlier index stays on disk.
  EXPECT_FALSE(writeDepthIndex(*holder.document(), tif, {3, 600, 15, 630}, [](const QString&) { return false; }));
  EXPECT_EQ(storedIndex(), QStringLiteral("2.00^500.00^14.00^530.00"));
}

}  // namespace
