/*
 * Checks colour reduction: colorRes converting one fixture raster to each depth and palette,
 * dithering to one bit, stopping through the progress callback, toBlackWhite on one-bit input, and
 * removeBlackPixels at three depths. Most tests build a fresh colourFixture per call, so no test
 * sees another's changes.
 */
#include "platform/core/AppError.h"
#include "platform/imaging/ColorReduction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

// A 24-bit image with a black grid line, a white ground and a red and a mid-grey block.
Raster colourFixture() {
  // Black line at column 3, red block at x 8..11 in rows 0..3, grey block below it in rows 4..7.
  // The unequal 150 x 120 resolution would catch the two values being swapped.
  Raster r(16, 8, 24);
  r.fill(qRgb(255, 255, 255));
  // On a 24-bit raster setPixelIndex takes the RGB value itself.
  for (int y = 0; y < 8; ++y) r.setPixelIndex(3, y, 0x000000);
  for (int y = 0; y < 4; ++y)
    for (int x = 8; x < 12; ++x) r.setPixelIndex(x, y, 0xFF0000);
  for (int y = 4; y < 8; ++y)
    for (int x = 8; x < 12; ++x) r.setPixelIndex(x, y, 0x808080);
  r.setResolution(150, 120);
  return r;
}

}  // namespace

struct DepthCase {
  int bits;
  // A PaletteCode value passed straight to colorRes.
  int palette;
};

class ColorResDepth : public ::testing::TestWithParam<DepthCase> {};

// Every depth change keeps size and resolution, takes the target depth's own memory and
// keeps black, white and pure primaries where the palette holds them.
TEST_P(ColorResDepth, KeepsSizeResolutionAndPureColours) {
  const DepthCase c = GetParam();
  const Raster src = colourFixture();
  const Raster out = colorRes(src, c.bits, c.palette);
  ASSERT_EQ(out.bits(), c.bits);
  EXPECT_EQ(out.width(), 16);
  EXPECT_EQ(out.height(), 8);
  EXPECT_EQ(out.byteSize(), Raster::memoryNeeded(16, 8, c.bits));
  EXPECT_EQ(out.xRes(), 150);
  EXPECT_EQ(out.yRes(), 120);
  // (3,2) lies on the black line, (0,0) on the white ground and (9,1) inside the red block.
  EXPECT_EQ(out.pixel(3, 2), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(0, 0), qRgb(255, 255, 255));
  // A one-bit result holds only black and white, so red is checked from four bits up.
  if (c.bits >= 4) {
    EXPECT_EQ(out.pixel(9, 1), qRgb(255, 0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(All, ColorResDepth,
                         ::testing::Values(DepthCase{1, PaletteCode::Fixed}, DepthCase{4, PaletteCode::Fixed},
                                           DepthCase{8, PaletteCode::Fixed}, DepthCase{8, PaletteCode::Optimized},
                                           DepthCase{8, PaletteCode::Netscape}, DepthCase{4, PaletteCode::Identity},
                                           DepthCase{24, PaletteCode::Fixed}));

TEST(ColorRes, OneBitStaysSharedAndAnInvertedPaletteIsMapped) {
  Raster bw = test::patternRaster(21, 5, 1);
  const Raster same = toBlackWhite(bw);
  // Equal scan-line pointers show the one-bit input came back sharing its memory.
  EXPECT_EQ(same.constScanLine(0), bw.constScanLine(0));  // nothing copied

  // With the palette swapped, index 0 is white. The result must use fixedPalette(1) yet show the
  // same colours, so every index has to be remapped.
  Raster inverted = bw.copy(QRect(0, 0, 21, 5));
  inverted.setPalette({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const Raster mapped = toBlackWhite(inverted);
  ASSERT_EQ(mapped.palette(), fixedPalette(1));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(mapped.pixel(x, y), inverted.pixel(x, y));
}

TEST(ColorRes, DitheringToOneBitGivesAMixForMidGrey) {
  Raster grey(8, 8, 8);
  grey.fill(qRgb(128, 128, 128));
  // Summing indices counts the pixels at index 1. Grey 128 over 64 pixels must give a mix: more
  // than 16 and fewer than 48.
  for (int dither : {DitherCode::Ordered, DitherCode::Clustered}) {
    const Raster out = colorRes(grey, 1, PaletteCode::Fixed, dither);
    int white = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) white += out.pixelIndex(x, y);
    EXPECT_GT(white, 16) << dither;
    EXPECT_LT(white, 48) << dither;
  }
  EXPECT_EQ(colorRes(grey, 1).pixel(0, 0), qRgb(255, 255, 255));  // no dithering: threshold
}

TEST(ColorRes, ProgressCanStopIt) {
  const Raster src = colourFixture();
  // A callback that returns false ends the conversion with AppError rather than a partial raster.
  EXPECT_THROW(colorRes(src, 8, PaletteCode::Fixed, DitherCode::None, [](int) { return false; }), AppError);
}

TEST(ColorRes, RemovingBlackPixelsKeepsOneBitImagesAndWhitensBlackElsewhere) {
  Raster colour = colourFixture();
  // On the 24-bit fixture the black line turns white while the red block is untouched.
  removeBlackPixels(colour);
  EXPECT_EQ(colour.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(colour.pixel(9, 1), qRgb(255, 0, 0));

  Raster eight = colorRes(colourFixture(), 8);
  removeBlackPixels(eight);
  EXPECT_EQ(eight.pixel(3, 3), qRgb(255, 255, 255));

  // At one bit, black is kept: (3,3) stays black.
  Raster bw = colorRes(colourFixture(), 1);
  removeBlackPixels(bw);
  EXPECT_EQ(bw.pixel(3, 3), qRgb(0, 0, 0));
}
