/*
 * Tests the image adjustment routines and the AdjustSizing field model. Levels are clamped;
 * brightness and contrast keep bit depth and leave the source unchanged; 1-bit reduction keeps
 * one-pixel curves. For AdjustSizing, setReference fixes the pixel size and resolution first. Each
 * test then edits a text field and calls that field's handler, which rewrites the other fields
 * from it.
 */
#include "convert/AdjustSizing.h"
#include "convert/ImageAdjust.h"
#include "platform/imaging/RasterOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(ImageAdjust, LevelsAreHeldWithinRange) {
  // Pairs of input and expected level: values outside -1000..1000 are clamped to the nearer end,
  // and values inside are returned as they are.
  const int cases[][2] = {{-5000, -1000}, {5000, 1000}, {0, 0}, {-1000, -1000}, {999, 999}};
  for (const auto& c : cases) EXPECT_EQ(checkLevelRange(c[0]), c[1]);
}

TEST(ImageAdjust, BrightnessAndContrastKeepTheDepthAndLeaveTheSourceAlone) {
  for (int bits : {1, 8, 24}) {
    const Raster src = test::patternRaster(20, 10, bits);
    const Raster brighter = changeBrightness(src, 500);
    EXPECT_EQ(brighter.bits(), bits);
    EXPECT_GE(qGray(brighter.pixel(0, 0)), qGray(src.pixel(0, 0)));
    const Raster full = changeContrast(src, 1000);
    for (int x = 0; x < 20; ++x) {
      const QRgb c = full.pixel(x, 3);
      // At contrast 1000 every channel ends at 0 or 255, whatever the depth.
      for (int v : {qRed(c), qGreen(c), qBlue(c)}) EXPECT_TRUE(v == 0 || v == 255) << bits << " bits, x " << x << ": " << v;
    }
    // A freshly made pattern is the reference, so this proves the adjustments did not write into
    // src.
    EXPECT_TRUE(test::sameImage(src, test::patternRaster(20, 10, bits)));
  }
}

TEST(ImageAdjust, OneBitReductionKeepsThinCurvesAndOneBit) {
  Raster log(400, 400, 1);
  log.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 400; ++y) log.setPixelIndex(101, y, 0);  // a curve one pixel wide
  const Raster quarter = resizeImage(log, 100, 100, 3);
  EXPECT_EQ(quarter.bits(), 1);
  EXPECT_EQ(quarter.byteSize(), Raster::memoryNeeded(100, 100, 1));
  // Quality 3 keeps the thin curve unbroken down the whole height.
  for (int y = 0; y < 100; ++y) ASSERT_EQ(quarter.pixel(25, y), qRgb(0, 0, 0)) << y;
  EXPECT_EQ(quarter.pixel(60, 50), qRgb(255, 255, 255));
  // Enlarging or plain quality samples.
  EXPECT_EQ(resizeImage(log, 800, 800, 3).bits(), 1);
  EXPECT_EQ(resizeImage(log, 100, 100, 0).width(), 100);
}

TEST(AdjustSizing, FieldsFollowEachOther) {
  AdjustSizing s;
  s.setReference(1000, 400, 100, 100);
  EXPECT_EQ(s.xT, "1000");
  s.xT = "500";
  // Width 500 of 1000 is half, so height becomes 400 × 0.5 = 200 and the percent 50.
  s.widthLeft();
  EXPECT_EQ(s.yT, "200");
  EXPECT_EQ(s.zLst, "50");
  s.yT = "800";
  // Height 800 of 400 doubles, so width becomes 2000 and the percent 200.
  s.heightLeft();
  EXPECT_EQ(s.xT, "2000");
  EXPECT_EQ(s.zLst, "200");
  s.logical = true;
  s.zLst = "25";
  // In logical mode 25% gives 250 pixels. The resolution also drops to 25, so the size in inches
  // stays 1000 / 100 = 10 by 400 / 100 = 4.
  s.percentChosen();
  EXPECT_EQ(s.xT, "250");
  EXPECT_EQ(s.dpiXT, "25");
  EXPECT_EQ(s.sizeLabel(), "Logical Width  =10.00\n\nLogical Height =4.00");
  s.dpiXT = "0";
  // A zero resolution turns Apply off.
  EXPECT_FALSE(s.applyEnabled());
}

TEST(AdjustSizing, LogicalSizeKeepsTheInchesOnApply) {
  AdjustSizing s;
  s.setReference(1000, 400, 100, 100);
  s.logical = true;
  s.xT = "500";
  s.widthLeft();
  // In logical mode half the pixels comes with half the resolution: 500 / 50 = 10 inches, as
  // before.
  const AdjustSizing::Target t = s.targetFor(1000, 400, 100, 100);
  EXPECT_EQ(t.width, 500);
  EXPECT_EQ(t.height, 200);
  EXPECT_DOUBLE_EQ(t.xRes, 50);
  EXPECT_DOUBLE_EQ(t.yRes, 50);
}

TEST(AdjustSizing, ValuesOutOfRangeAreNamed) {
  AdjustSizing s;
  s.setReference(100, 100, 100, 100);
  EXPECT_TRUE(s.invalidReason().isEmpty());
  for (const char* bad : {"0", "99999999", "12a"}) {
    s.xT = bad;
    // The reason names the rejected text: zero, an oversized value and a non-number.
    EXPECT_TRUE(s.invalidReason().contains(QString::fromLatin1(bad))) << bad;
  }
}
