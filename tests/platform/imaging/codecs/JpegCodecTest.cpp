// JPEG files: grey and colour read back, the comment segment and the density are kept, and
// other programs (djpeg, rdjpgcom) read what is written.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

TEST(JpegCodec, GreyAndColourReadBack) {
  TempFolder dir;
  struct Case {
    int format;
    int bits;
  } cases[] = {{FileFormat::JpegGrey, 8}, {FileFormat::JpegColor, 24}};
  for (const Case& c : cases) {
    // A smooth gradient keeps the JPEG error small enough for the per-channel bound of 8 below.
    const Raster image = smoothRaster(64, 48, c.bits);
    const QString path = dir.file(QString("j%1.jpg").arg(c.bits));
    io::save(image, path, c.format, c.bits);
    const FileInfo info = io::queryFileInfo(path);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.bits, c.bits);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_DOUBLE_EQ(info.xRes, 300);
    // The memory estimate is that of a raster at the decoded depth.
    EXPECT_EQ(info.memoryNeeded, Raster::memoryNeeded(64, 48, c.bits));
    const Raster back = io::load(path);
    ASSERT_EQ(back.bits(), c.bits);
    EXPECT_LE(maxColourDifference(image, back), 8);
    EXPECT_DOUBLE_EQ(back.yRes(), 300);
    int status = -1;
    // djpeg acts as an independent decoder; only its exit status is checked, and the output file
    // is overwritten on each case.
    runTool("djpeg", {"-outfile", dir.file("out.pnm"), path}, &status);
    EXPECT_EQ(status, 0);
  }
}

TEST(JpegCodec, DepthFollowsFormatAndBits) {
  TempFolder dir;
  // Colour asked at 8 bits is a grey JPEG; a bilevel image as colour JPEG is grey too.
  io::save(smoothRaster(16, 16, 24), dir.file("a.jpg"), FileFormat::JpegColor, 8);
  EXPECT_EQ(io::queryFileInfo(dir.file("a.jpg")).format, FileFormat::JpegGrey);
  io::save(patternRaster(16, 16, 1), dir.file("b.jpg"), FileFormat::JpegColor, 0);
  EXPECT_EQ(io::queryFileInfo(dir.file("b.jpg")).bits, 8);
  io::save(smoothRaster(16, 16, 24), dir.file("c.jpg"), FileFormat::JpegGrey, 24);
  EXPECT_EQ(io::load(dir.file("c.jpg")).bits(), 8);
}

TEST(JpegCodec, CommentSegmentIsWrittenAndRead) {
  TempFolder dir;
  const QString path = dir.file("c.jpg");
  io::SaveOptions options;
  options.comments[3] = QString::fromUtf8("North 1|cored||8.25^11 \xc3\xa9");
  // Field 0 is set but has no place in a JPEG, so the expected fields hold only field 3.
  options.comments[0] = "not stored in JPEG";
  io::save(smoothRaster(16, 16, 24), path, FileFormat::JpegColor, 24, options);
  io::CommentFields expected;
  expected[3] = options.comments[3];
  EXPECT_EQ(io::readComments(path), expected);
  EXPECT_TRUE(runTool("rdjpgcom", {path}).contains("North 1|cored||8.25^11"));
  // Writing comments in place leaves a JPEG as it is.
  const QByteArray before = readBytes(path);
  // With a JPEG, writing comments in place leaves the file byte-for-byte unchanged, even when
  // every field is empty.
  io::writeComments(path, {});
  EXPECT_EQ(readBytes(path), before);
}

TEST(JpegCodec, QualityFactorTradesSizeForFidelity) {
  TempFolder dir;
  const Raster image = patternRaster(96, 96, 24);
  io::SaveOptions best, small;
  // Here a lower quality number means higher fidelity: 2 must give a file more than twice the size
  // of 200, and also a smaller colour error.
  best.quality = 2;
  small.quality = 200;
  io::save(image, dir.file("best.jpg"), FileFormat::JpegColor, 24, best);
  io::save(image, dir.file("small.jpg"), FileFormat::JpegColor, 24, small);
  EXPECT_GT(QFileInfo(dir.file("best.jpg")).size(), 2 * QFileInfo(dir.file("small.jpg")).size());
  EXPECT_LT(maxColourDifference(image, io::load(dir.file("best.jpg"))),
            maxColourDifference(image, io::load(dir.file("small.jpg"))));
}

TEST(JpegCodec, DensityInDotsPerCentimetre) {
  TempFolder dir;
  const QString path = dir.file("cm.jpg");
  io::save(smoothRaster(8, 8, 8), path, FileFormat::JpegGrey, 8);
  QByteArray bytes = readBytes(path);
  // After SOI (2 bytes), the APP0 marker (2) and its length (2), "JFIF" starts at offset 6. The
  // unit byte is at 13, followed by big-endian X and Y densities.
  ASSERT_EQ(bytes.mid(6, 4), QByteArray("JFIF"));
  bytes[13] = 2;  // dots per centimetre
  bytes[14] = 0;
  bytes[15] = 100;
  bytes[16] = 0;
  bytes[17] = 100;
  writeBytes(path, bytes);
  // 100 dots per centimetre × 2.54 gives 254 dpi.
  EXPECT_NEAR(io::queryFileInfo(path).xRes, 254, 1e-6);
}

TEST(JpegCodec, LoadCanBeCancelled) {
  TempFolder dir;
  const QString path = dir.file("big.jpg");
  // A tall image gives many progress steps. The callback returns false from 50 percent on, and
  // load must then throw Cancelled instead of returning an image.
  io::save(smoothRaster(64, 2048, 8), path, FileFormat::JpegGrey, 8);
  try {
    io::load(path, [](int percent) { return percent < 50; });
    FAIL() << "cancelled load returned";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::Cancelled);
  }
}

}  // namespace
