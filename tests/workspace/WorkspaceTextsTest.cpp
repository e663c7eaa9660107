/*
 * Checks the workspace's text and placement helpers as plain functions, with no workspace. They
 * cover the status text for an image, the memory messages, the zoom list rule, the gap between
 * panes, and where the pan window opens or is restored. The checks compare exact strings and
 * rectangles, so any change in wording, spacing or position fails here.
 */
#include "platform/imaging/Raster.h"
#include "workspace/MemoryCheck.h"
#include "workspace/PanWindowPlacement.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(WorkspaceTexts, ImageProperties) {
  // An empty raster gives no properties text.
  EXPECT_EQ(imagePropertiesText(Raster()), "");
  Raster r(2550, 3300, 1);
  r.setResolution(300, 300);
  // 2550 / 300 = 8.50 in and 3300 / 300 = 11.00 in, both shown with two decimals.
  EXPECT_EQ(imagePropertiesText(r),
            " Image Properties :  8.50 W x 11.00 H (in) :  2550 W x 3300 H (dots)  : 300 DPI : 1 bit color");
}

TEST(WorkspaceTexts, MemoryMessages) {
  // Sizes are bytes over 1000000: 1500000 shows as 1.500 with three decimals here, and 75400000
  // shows as a whole 75 in the question.
  EXPECT_EQ(insufficientMemoryText("a.tif", 1500000),
            "a.tif requires ~1.500 Mbytes of memory, which is more than is currently available. \r\rHint: Create the image "
            "file again, reduce DPI resolution or use Black and White (G4 compression). ");
  EXPECT_TRUE(insufficientMemoryText("a.tif", 120000000000LL).startsWith("a.tif requires ~120000 Mbytes"));
  EXPECT_EQ(largeFileQuestion("/l/a.tif", 75400000),
            "/l/a.tif\r\n\r\nis a 'Large' file, requiring 75 Mbytes of memory. Do you want to continue loading it? ");
}

TEST(WorkspaceTexts, ZoomListRule) {
  // 0 or less gives 10 and sets the text to "10"; 400 or more gives 400 but sets the text to
  // "100"; empty or non-numeric text gives 0 and leaves the text alone.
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

TEST(WorkspaceTexts, PanWindowOpensBesideTheWorkspace) {
  const QRect screen(0, 0, 1600, 1000);
  // Worked from the cases: when maximised, x = 1599 - 16 - 160 - 4 = 1419; beside the frame, x =
  // 999 + 8 = 1007; the top is the workspace top plus 28; the width stays between 160 and 320.
  const struct {
    QRect frame, workspace;
    double aspect;
    QRect expected;
  } cases[] = {
      // A maximised frame: along the workspace's right edge, below the toolbars, full height.
      {QRect(0, 0, 1600, 1000), QRect(0, 120, 1600, 860), 0.02, QRect(1599 - 16 - 160 - 4, 148, 160, 832)},
      // Room right of the frame: beside it.
      {QRect(0, 0, 1000, 900), QRect(0, 120, 1000, 760), 0.02, QRect(1007, 148, 160, 732)},
      // A wide image gets a wider window, within bounds.
      {QRect(0, 0, 1000, 900), QRect(0, 120, 1000, 760), 0.3, QRect(1007, 148, 220, 732)},
      {QRect(0, 0, 1000, 900), QRect(0, 120, 1000, 760), 5.0, QRect(1007, 148, 320, 732)},
      // A workspace taller than the screen stays on it.
      {QRect(0, 0, 1000, 1400), QRect(0, 120, 1000, 1260), 0.02, QRect(1007, 28, 160, 972)},
  };
  for (const auto& c : cases) {
    const QRect r = defaultPanWindowRect(c.workspace, c.frame, screen, c.aspect, 16);
    EXPECT_EQ(r, c.expected) << c.aspect << " " << c.frame.width();
    EXPECT_TRUE(screen.contains(r));
  }
  // A stored placement comes back; one off the screen or unusable gives way to the default.
  EXPECT_EQ(storedPanWindowRect("0|15000|3000|3000|9000", screen, 15), QRect(1000, 200, 200, 600));
  EXPECT_EQ(storedPanWindowRect("", screen, 15), QRect());
  // A width of 300 / 15 = 20 is refused.
  EXPECT_EQ(storedPanWindowRect("0|15000|3000|300|9000", screen, 15), QRect()) << "too narrow";
  EXPECT_EQ(storedPanWindowRect("2|15000|3000|3000|9000", screen, 15), QRect()) << "maximised is no place";
}
