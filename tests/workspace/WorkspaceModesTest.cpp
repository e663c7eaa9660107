// The workspace's view modes: each is set on the workspace alone (the host has no say in
// them), every change is signalled once with the new value, and the ways a mode ends by
// itself (a new set, a layout change) are signalled as well, so that the frame's tools
// can follow.

#include "WorkspaceFixture.h"
#include "platform/imaging/ColorReduction.h"

#include <QApplication>
#include <QSignalSpy>

namespace qx::test {
namespace {

class WorkspaceModes : public WorkspaceFixture {};

TEST_F(WorkspaceModes, EachChangeIsSignalledOnceWithItsValue) {
  ASSERT_EQ(loadSet({makeImage("a.tif", 60, 900), makeImage("b.tif", 60, 900)}), 2);
  using Setter = void (ImageWorkspace::*)(bool);
  using Getter = bool (ImageWorkspace::*)() const;
  using Signal = void (ImageWorkspace::*)(bool);
  const struct {
    const char* name;
    Setter set;
    Getter get;
    Signal changed;
  } modes[] = {
      {"fit to width", &ImageWorkspace::setFitToWidth, &ImageWorkspace::fitToWidth, nullptr},
      {"scroll lock", &ImageWorkspace::setScrollLock, &ImageWorkspace::scrollLock, &ImageWorkspace::scrollLockChanged},
      {"scroll by depth", &ImageWorkspace::setScrollByDepth, &ImageWorkspace::scrollByDepth,
       &ImageWorkspace::scrollByDepthChanged},
      {"overlay", &ImageWorkspace::setOverlay, &ImageWorkspace::overlay, &ImageWorkspace::overlayChanged},
      {"fixed palette", &ImageWorkspace::setFixedCombinePalette, &ImageWorkspace::fixedCombinePalette,
       &ImageWorkspace::fixedCombinePaletteChanged},
  };
  ImageWorkspace* w = ws.get();
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    // Fit to width reports through the zoom mode, with the zoom shown.
    QSignalSpy spy = m.changed ? QSignalSpy(w, m.changed) : QSignalSpy(w, &ImageWorkspace::zoomModeChanged);
    ASSERT_FALSE((w->*m.get)());
    (w->*m.set)(true);
    EXPECT_TRUE((w->*m.get)());
    (w->*m.set)(true);  // no change: nothing to report
    (w->*m.set)(false);
    EXPECT_FALSE((w->*m.get)());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[1][0].toBool());
  }

  QSignalSpy gap(w, &ImageWorkspace::combineGapChanged);
  EXPECT_EQ(ws->combineGap(), "0");
  ws->setCombineGap("0.5");
  ws->setCombineGap("0.5");
  EXPECT_EQ(ws->combineGap(), "0.5");
  ASSERT_EQ(gap.count(), 1);
  EXPECT_EQ(gap[0][0].toString(), "0.5");
}

// A new set starts without scroll lock, and a layout change ends the overlay: both are
// reported like any other change of the mode.
TEST_F(WorkspaceModes, ModesThatEndByThemselvesAreSignalled) {
  const QStringList set = {makeImage("a.tif", 60, 900), makeImage("b.tif", 60, 900)};
  ASSERT_EQ(loadSet(set), 2);
  ws->setScrollLock(true);
  ASSERT_TRUE(ws->scrollLockLayout());
  QSignalSpy lock(ws.get(), &ImageWorkspace::scrollLockChanged);
  ASSERT_EQ(loadSet(set), 2);
  EXPECT_FALSE(ws->scrollLock());
  EXPECT_FALSE(ws->scrollLockLayout());
  ASSERT_EQ(lock.count(), 1);
  EXPECT_FALSE(lock[0][0].toBool());

  ws->setCurrentIndex(0);
  ws->setOverlay(true);
  ASSERT_EQ(ws->overlayPane(), 1);
  EXPECT_EQ(ws->currentIndex(), 1) << "pane 0 is the ground: the overlay is pane 1";
  QSignalSpy overlay(ws.get(), &ImageWorkspace::overlayChanged);
  ws->resize(1000, 650);
  QApplication::processEvents();
  EXPECT_EQ(ws->overlayPane(), -1);
  EXPECT_FALSE(ws->overlay());
  ASSERT_EQ(overlay.count(), 1);
  EXPECT_FALSE(overlay[0][0].toBool());
}

// Combining takes the fixed palette only when that mode is chosen on the workspace.
TEST_F(WorkspaceModes, CombiningTakesTheFixedPaletteOnlyWhenChosen) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed palette" : "pane 0's palette");
    const QString tag = fixed ? "f" : "o";
    ASSERT_EQ(loadSet({makeImage(tag + "a.tif", 40, 60, 8), makeImage(tag + "b.tif", 30, 50, 8)}), 2);
    const QVector<QRgb> own = ws->pane(0)->bitmap().palette();
    ASSERT_NE(own, fixedPalette(8));
    ws->setFixedCombinePalette(fixed);
    ws->combineFilesSbS();
    ASSERT_EQ(ws->paneCount(), 1);
    EXPECT_EQ(ws->pane(0)->bitmap().palette(), fixed ? fixedPalette(8) : own);
  }
}

}  // namespace
}  // namespace qx::test
