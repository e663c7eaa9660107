/*
 * Tests Raster, the packed pixel buffer, at depths 1, 4, 8, 12 and 24, together with the free
 * functions in RasterOps. The parameterised RasterDepth suite takes each depth through band round
 * trips, rectangle copies, resampling, flipping, rotation and mirroring, comparing pixels with
 * test::patternRaster. The remaining tests pin down one-bit packing, 64-bit memory sizes, refusal
 * of impossible sizes, depth conversion, palette copying and stopping resample through its
 * callback.
 */
#include "platform/core/AppError.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/RasterOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;

class RasterDepth : public ::testing::TestWithParam<int> {};

TEST_P(RasterDepth, HoldsItsOwnDepthAndRoundTripsThroughQImageBands) {
  const int bits = GetParam();
  Raster r = test::patternRaster(37, 11, bits);
  EXPECT_EQ(r.bits(), bits);
  EXPECT_EQ(r.byteSize(), Raster::memoryNeeded(37, 11, bits));
  // Each scan line is padded to a multiple of 4 bytes.
  EXPECT_EQ(r.bytesPerLine() % 4, 0);

  // Bands written back in pieces give the same image.
  Raster copy(37, 11, bits);
  // The copy takes the source palette, so the indexed pixels it receives resolve to the same
  // colours.
  copy.setPalette(r.palette());
  // toImage(first, count) gives a band of rows. Rows 0..4 and 5..10 together cover all 11.
  copy.setRows(0, r.toImage(0, 5));
  copy.setRows(5, r.toImage(5, 6));
  EXPECT_TRUE(test::sameImage(r, copy));
}

TEST_P(RasterDepth, CopyOfARectangleAtAnyOffset) {
  const int bits = GetParam();
  Raster r = test::patternRaster(29, 9, bits);
  // x = 3 starts inside a byte at 1 and 4 bits, so the copy has to shift pixels rather than copy
  // whole bytes.
  Raster part = r.copy(QRect(3, 2, 17, 5));
  ASSERT_EQ(part.width(), 17);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 17; ++x) ASSERT_EQ(part.pixel(x, y), r.pixel(x + 3, y + 2)) << x << "," << y;

  Raster canvas(40, 12, bits);
  // Source rectangle (1,1,20,7) placed at (5,3) on a larger canvas. Indices are compared, so
  // palette handling plays no part.
  copyRect(r, QRect(1, 1, 20, 7), canvas, 5, 3);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.pixelIndex(x + 5, y + 3), r.pixelIndex(x + 1, y + 1));
}

TEST_P(RasterDepth, ResampleAndFlipKeepDepth) {
  const int bits = GetParam();
  Raster r = test::patternRaster(20, 10, bits);
  // Doubling each side maps corner pixel to corner pixel.
  Raster big = resample(r, 40, 20);
  EXPECT_EQ(big.bits(), bits);
  EXPECT_EQ(big.pixel(0, 0), r.pixel(0, 0));
  EXPECT_EQ(big.pixel(39, 19), r.pixel(19, 9));
  Raster small = resample(r, 10, 5, ResizeFlag::Smooth);
  EXPECT_EQ(small.width(), 10);
  EXPECT_EQ(small.bits(), bits);

  Raster flipped = r;
  flipVertical(flipped);
  // With 10 rows, a vertical flip swaps row 0 and row 9.
  EXPECT_EQ(flipped.pixel(4, 0), r.pixel(4, 9));
  EXPECT_EQ(r.pixel(4, 0), test::patternRaster(20, 10, bits).pixel(4, 0)) << "copies share until written";
}

INSTANTIATE_TEST_SUITE_P(AllDepths, RasterDepth, ::testing::Values(1, 4, 8, 12, 24));

TEST(Raster, OneBitImageIsHeldPacked) {
  Raster r(2550, 1200, 1);
  // 2550 bits make 318.75 bytes, rounded up to 319 and padded to the next multiple of 4, which is
  // 320.
  EXPECT_EQ(r.bytesPerLine(), 320);
  EXPECT_EQ(r.byteSize(), 320 * 1200);
}

TEST(Raster, MemoryNeededIsComputedIn64Bits) {
  // 200000 pixels x 3 bytes = 600000 bytes a line, already a multiple of 4. Times 200000 rows that
  // is 1.2e11, which 32 bits cannot hold.
  EXPECT_EQ(Raster::memoryNeeded(200000, 200000, 24), qint64(600000) * 200000);
  EXPECT_GT(Raster::memoryNeeded(200000, 200000, 24), qint64(1) << 32);
}

TEST(Raster, RefusesImpossibleSizesWithoutAllocating) {
  // Each case must throw AppError from the constructor, carrying the given number: zero or
  // negative sizes, an unsupported depth of 7, and a size too large to hold.
  struct Case { int w, h, bits; int code; };
  const Case cases[] = {
      {0, 10, 8, ErrorCode::InvalidFormat},
      {10, -1, 8, ErrorCode::InvalidFormat},
      {10, 10, 7, ErrorCode::UnsupportedFeature},
      {200000, 200000, 24, ErrorCode::OutOfMemory},
  };
  for (const Case& c : cases) {
    try {
      Raster r(c.w, c.h, c.bits);
      // Reached only when the constructor returned.
      ADD_FAILURE() << c.w << "x" << c.h << "x" << c.bits << " was accepted";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), c.code);
    }
  }
}

TEST(RasterOps, ConvertDepthThresholdsAndGreys) {
  Raster rgb(4, 1, 24);
  rgb.setPixelIndex(0, 0, 0x000000);
  rgb.setPixelIndex(1, 0, 0xFFFFFF);
  rgb.setPixelIndex(2, 0, 0x202020);
  rgb.setPixelIndex(3, 0, 0xE0E0E0);
  // Dark grey 0x20 must go black and light grey 0xE0 white.
  Raster bw = convertDepth(rgb, 1);
  EXPECT_EQ(bw.bits(), 1);
  EXPECT_EQ(bw.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(bw.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(bw.pixel(2, 0), qRgb(0, 0, 0));
  EXPECT_EQ(bw.pixel(3, 0), qRgb(255, 255, 255));
  Raster grey = convertDepth(rgb, 8);
  // At 8 bits a neutral grey keeps its level of 0x20.
  EXPECT_EQ(qRed(grey.pixel(2, 0)), 0x20);
}

TEST(RasterOps, CopyPaletteFillsWhite) {
  Raster src = test::patternRaster(5, 5, 8);
  QVector<QRgb> pal = src.palette();
  pal[3] = qRgb(1, 2, 3);
  src.setPalette(pal);
  Raster dst(6, 6, 8);
  // The destination takes the source's palette entries, and its pixels read white. A 24-bit target
  // reads white as well.
  copyPalette(src, dst);
  EXPECT_EQ(dst.palette()[3], qRgb(1, 2, 3));
  EXPECT_EQ(dst.pixel(5, 5), qRgb(255, 255, 255));
  Raster deep(3, 3, 24);
  copyPalette(src, deep);
  EXPECT_EQ(deep.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(RasterOps, ResampleReportsProgressAndStops) {
  Raster r(100, 5000, 8);
  int calls = 0;
  // The callback allows the first report and refuses the second, so resample throws partway
  // through.
  EXPECT_THROW(resample(r, 50, 2500, ResizeFlag::Plain, [&](int) { return ++calls < 2; }), AppError);
}

TEST_P(RasterDepth, RotateAndMirror) {
  const int bits = GetParam();
  Raster r = test::patternRaster(13, 7, bits, 100);
  r.setResolution(100, 50);
  // The mapping (x, y) -> (6 - y, x), for a height of 7, is a quarter turn clockwise. The two
  // resolutions swap, so xRes becomes 50.
  Raster turned = rotate90(r);
  ASSERT_EQ(turned.width(), 7);
  ASSERT_EQ(turned.height(), 13);
  EXPECT_EQ(turned.xRes(), 50);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(turned.pixel(6 - y, x), r.pixel(x, y)) << x << "," << y;
  Raster mirrored = r;
  mirrorHorizontal(mirrored);
  // With a width of 13, column x takes column 12 - x.
  for (int x = 0; x < 13; ++x) ASSERT_EQ(mirrored.pixel(x, 3), r.pixel(12 - x, 3));
}
