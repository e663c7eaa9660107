#include "platform/imaging/Raster.h"
#include "workspace/MemoryCheck.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(WorkspaceTexts, ImageProperties) {
  EXPECT_EQ(imagePropertiesText(Raster()), "");
  Raster r(2550, 3300, 1);
  r.setResolution(300, 300);
  EXPECT_EQ(imagePropertiesText(r),
            " Image Properties :  8.50 W x 11.00 H (in) :  2550 W x 3300 H (dots)  : 300 DPI : 1 bit color");
}

TEST(WorkspaceTexts, MemoryMessages) {
  EXPECT_EQ(insufficientMemoryText("a.tif", 1500000),
            "a.tif requires ~1.500 Mbytes of memory, which is more than is currently available. \r\rHint: Create the image "
            "file again, reduce DPI resolution or use Black and White (G4 compression). ");
  EXPECT_TRUE(insufficientMemoryText("a.tif", 120000000000LL).startsWith("a.tif requires ~120000 Mbytes"));
  EXPECT_EQ(largeFileQuestion("/l/a.tif", 75400000),
            "/l/a.tif\r\n\r\nis a 'Large' file, requiring 75 Mbytes of memory. Do you want to continue loading it? ");
}

TEST(WorkspaceTexts, ZoomListRule) {
  const struct { const char* text; double zoom; const char* fixed; } cases[] = {
      {"100", 100, ""}, {"0", 10, "10"}, {"-5", 10, "10"}, {"5", 5, ""}, {"399", 399, ""},
      {"400", 400, "100"}, {"99999", 400, "100"}, {"", 0, ""}, {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    QString fixed;
    EXPECT_DOUBLE_EQ(zoomListPercent(c.text, &fixed), c.zoom) << c.text;
    EXPECT_EQ(fixed, c.fixed) << c.text;
  }
}

TEST(WorkspaceTexts, PaneGap) {
  EXPECT_EQ(paneGapTwips(1024), 40);
  EXPECT_EQ(paneGapTwips(1280), 50);
  EXPECT_EQ(paneGapTwips(1600), 64);
}
