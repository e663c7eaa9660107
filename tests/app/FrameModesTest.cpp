// The frame's tools for the workspace's view modes: a click sets the mode on the
// workspace, and the tool shows the mode however it changed (from the workspace itself,
// from another command, from a new set).

#include "FrameFixture.h"

#include <QAction>
#include <QApplication>

namespace qx::test {
namespace {

class FrameModes : public FrameFixture {};

TEST_F(FrameModes, ToolsFollowTheWorkspaceModes) {
  openThroughDialog({makeImage("a.tif"), makeImage("b.tif")});
  ASSERT_EQ(ws().paneCount(), 2);
  prompts.clear();

  // Scroll lock: the tool and its tooltip follow the mode; a new set releases both.
  click("ID_ScrollLock");
  EXPECT_TRUE(ws().scrollLock());
  EXPECT_EQ(tools().tooltip("ID_ScrollLock"), "Unlock Window Scrolling");
  ws().setScrollLock(false);
  EXPECT_EQ(tools().state("ID_ScrollLock"), 0);
  EXPECT_EQ(tools().tooltip("ID_ScrollLock"), "Lock Window Scrolling");
  ws().setScrollLock(true);
  EXPECT_EQ(tools().state("ID_ScrollLock"), 1);
  openThroughDialog({makeImage("c.tif"), makeImage("d.tif")});
  EXPECT_FALSE(ws().scrollLock());
  EXPECT_EQ(tools().state("ID_ScrollLock"), 0);
  EXPECT_TRUE(tools().isEnabled("ID_Transparent")) << "the overlay no longer waits for scroll lock";

  // The overlay: ended by a layout change, the tool is released with it.
  ws().setCurrentIndex(0);
  ws().makeMeCurrent();
  click("ID_Transparent");
  ASSERT_TRUE(ws().overlay());
  ASSERT_EQ(ws().overlayPane(), 1);
  ws().resize(ws().width() - 40, ws().height());
  QApplication::processEvents();
  EXPECT_FALSE(ws().overlay());
  EXPECT_EQ(tools().state("ID_Transparent"), 0);
  EXPECT_EQ(tools().tooltip("ID_Transparent"), "Overlay Images");

  // Scroll by depth, the fixed palette of combining and the combining gap.
  ws().setScrollByDepth(!ws().scrollByDepth());
  EXPECT_EQ(tools().state("ID_ScrollByDepth"), ws().scrollByDepth() ? 1 : 0);
  click("ID_Palette");
  EXPECT_TRUE(ws().fixedCombinePalette());
  ws().setFixedCombinePalette(false);
  EXPECT_EQ(tools().state("ID_Palette"), 0);
  emit tools().textChanged("ID_SegmentGap", "0.75");  // as when the user types it
  EXPECT_EQ(ws().combineGap(), "0.75");
  ws().setCombineGap("0.25");
  EXPECT_EQ(tools().text("ID_SegmentGap"), "0.25");
}

}  // namespace
}  // namespace qx::test
