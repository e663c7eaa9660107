// The depth index in the pick fields, and keeping it in the image file.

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

// The row is the click divided by the third argument: 1800 / 15 gives row 120, 3000 / 15 gives row
// 200 and 6300 / 15 gives row 420. Blank text still moves the row but unsets the depth. An unset
// depth shows as an empty field, yet it is written as -999.25 in the packed text.
TEST(DepthIndex, PickFieldsSetRowsFromTheRightClickAndBlankUnsets) {
  DepthIndex index;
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

// Each test starts from a fresh 24 x 16 TIFF with fields 3 and 7 filled and loaded into the
// holder, so a test can check that index writes leave those fields alone.
class DepthIndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    io::CommentFields comments;
    comments[3] = QStringLiteral("North 1");
    comments[7] = QStringLiteral("cored");
    writeImage(tif, FileFormat::TiffPackBits, 8, comments);  // 24 x 16 pixels
    holder.load(tif);
  }

  // Field 1, read straight from the file on disk, is where the index is stored.
  QString storedIndex() const { return io::readComments(tif)[1]; }

  // dir must be declared before tif, because members are built in declaration order and tif's
  // initializer asks dir for a path.
  TempFolder dir;
  QString tif = dir.file("log.tif");
  ImagingControl holder;
};

TEST_F(DepthIndexFile, WritingKeepsTheOtherCommentsAndReadingAppliesTheRowRule) {
  // Changing field 3 only in memory shows that writing the index does not carry the holder's other
  // fields into the file.
  holder.setComment(3, QStringLiteral("changed in memory only"));
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, {2, 500, 14, 530}));
  EXPECT_EQ(storedIndex(), QStringLiteral("2.00^500.00^14.00^530.00"));
  EXPECT_EQ(io::readComments(tif)[3], QStringLiteral("North 1"));
  EXPECT_EQ(io::readComments(tif)[7], QStringLiteral("cored"));
  EXPECT_EQ(readDepthIndex(*holder.document(), tif), DepthIndex({2, 500, 14, 530}));

  // With an image loaded, reading drops the index when its rows fall outside the image's 16 rows.
  // A control without an image keeps the rows as stored, and a missing file gives an unset index.
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, {0.4f, 500, 20, 530}));  // both rows outside 1..16
  EXPECT_FALSE(readDepthIndex(*holder.document(), tif).anySet());
  ImagingControl noImage;
  EXPECT_EQ(readDepthIndex(*noImage.document(), tif), DepthIndex({0.4f, 500, 20, 530}));
  EXPECT_FALSE(readDepthIndex(*noImage.document(), dir.file("missing.tif")).anySet());
}

TEST_F(DepthIndexFile, PicksOutOfOrderAreReportedAndClearedInTheFile) {
  ScopedScriptedPrompts prompts;
  DepthIndex index{2, 500, 14, 530};
  EXPECT_TRUE(validateDepthIndex(index, *holder.document(), tif));
  EXPECT_TRUE(prompts.records().isEmpty());

  // Here the top row (14) lies below the base row (2). Validation then prompts once, clears the
  // index in memory and writes four unset depths to field 1, while the other fields stay.
  index = {14, 500, 2, 530};
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, index));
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
  // A JPEG gets the index only in the holder's field 1. The file's bytes stay the same, so reading
  // the index back from it finds none.
  writeImage(jpg, FileFormat::JpegGrey, 8);
  const QByteArray before = readBytes(jpg);
  ASSERT_TRUE(writeDepthIndex(*holder.document(), jpg, {2, 500, 14, 530}));
  EXPECT_EQ(holder.comment(1), QStringLiteral("2.00^500.00^14.00^530.00"));
  EXPECT_EQ(readBytes(jpg), before);
  EXPECT_FALSE(readDepthIndex(*holder.document(), jpg).anySet());
}

TEST_F(DepthIndexFile, ReadOnlyFileKeepsItsIndex) {
  ASSERT_TRUE(writeDepthIndex(*holder.document(), tif, {2, 500, 14, 530}));
  // The callback answers false for the file, so the write fails and the earlier index stays.
  EXPECT_FALSE(writeDepthIndex(*holder.document(), tif, {3, 600, 15, 630}, [](const QString&) { return false; }));
  EXPECT_EQ(storedIndex(), QStringLiteral("2.00^500.00^14.00^530.00"));
}

}  // namespace
