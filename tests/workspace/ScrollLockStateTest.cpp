// Scrolling in step without panes: the geometry recorded, the tops after bar moves and key
// steps with the panes clamping as they do, and the tops that line panes up by depth.

#include "workspace/ScrollLock.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace qx {
namespace {

// A pane as the workspace has it while scrolling in step: without scroll bars it shows a
// top between its last view of image and a view below its first row.
int clampedTop(const LockedPane& p, int top) { return qBound(qMin(0, p.viewHeight - p.height), top, qMax(0, p.viewHeight)); }

// Three images of different heights in 500-pixel views, scrolled to different places.
QVector<LockedPane> threePanes() { return {{-100, 900, 500}, {-300, 2400, 500}, {0, 1500, 500}}; }

// Gives every pane its locked top the way the workspace does, noting what it shows.
void show(ScrollLock& lock, QVector<LockedPane>& panes) {
  for (int i = 0; i < panes.size(); ++i) {
    panes[i].top = clampedTop(panes[i], lock.lockedTop(i));
    lock.noteShown(i, panes[i].top, int(panes.size()));
  }
}

QVector<int> topsOf(const QVector<LockedPane>& panes) {
  QVector<int> tops;
  for (const LockedPane& p : panes) tops << p.top;
  return tops;
}

TEST(ScrollLockState, RecordsTheHighestAndLowestPaneAndTheBarFromThem) {
  ScrollLock lock;
  const QVector<LockedPane> panes = threePanes();
  lock.record(panes, true);
  EXPECT_TRUE(lock.recordedFor(3));
  EXPECT_EQ(lock.offsets(), QVector<int>({-100, -300, 0}));
  EXPECT_EQ(lock.minTop(), -300);
  EXPECT_EQ(lock.maxBottom(), 2100);
  EXPECT_EQ(lock.topRefPane(), 1);
  EXPECT_EQ(lock.bottomRefPane(), 1);
  EXPECT_EQ(lock.pageStep(), 120);
  // 300 of the 1900 pixels the bar maps (2400 high less pane 0's view).
  EXPECT_EQ(lock.barValue(panes), 300 * ScrollLock::barMaximum / 1900);
  // Nothing above the view: the bar is at its top.
  lock.record({{0, 900, 500}, {100, 700, 500}}, true);
  EXPECT_EQ(lock.barValue({{0, 900, 500}, {100, 700, 500}}), 0);
  EXPECT_EQ(lock.pageStep(), 45);
}

// A sequence of bar moves and key steps and the tops the panes show after each.
struct LockMove {
  enum Kind { Bar, Key } kind;
  int value;  // the bar's value, or the key step's change
  bool up = false;
  QVector<int> shown;
  bool moved = true;
};

TEST(ScrollLockState, BarAndKeysMoveEveryPaneTogetherAndClampOnlyWhatIsShown) {
  const QList<LockMove> moves = {
      {LockMove::Bar, 0, false, {200, 0, 300}},
      {LockMove::Key, 5, true, {200, 0, 300}},  // the highest pane's top is at the view's top
      {LockMove::Bar, ScrollLock::barMaximum, false, {-400, -1900, -1000}},
      {LockMove::Key, -5, false, {-400, -1900, -1000}, false},  // the lowest bottom is in view
      {LockMove::Key, 150, true, {-400, -1750, -1000}},  // the shorter panes stay at their ends
      {LockMove::Key, 150, true, {-400, -1600, -1000}},
      {LockMove::Key, 1350, true, {-50, -250, 50}},  // back in line, offsets kept
      {LockMove::Key, 750, true, {200, 0, 300}},  // up to the highest pane's first row only
      {LockMove::Key, -1000, false, {-400, -1000, -700}},
      {LockMove::Key, -1000, false, {-400, -1900, -1000}},  // down to the lowest pane's last row only
      {LockMove::Key, -1000, false, {-400, -1900, -1000}, false},
  };
  ScrollLock lock;
  QVector<LockedPane> panes = threePanes();
  lock.record(panes, true);
  for (int m = 0; m < moves.size(); ++m) {
    const LockMove& move = moves[m];
    const bool moved = move.kind == LockMove::Bar ? lock.moveToBar(move.value, panes) : lock.stepBy(move.value, move.up, panes);
    EXPECT_EQ(moved, move.moved) << "move " << m;
    if (moved) show(lock, panes);
    EXPECT_EQ(topsOf(panes), move.shown) << "move " << m;
  }
}

TEST(ScrollLockState, RecordingAgainKeepsUnclampedTopsOfPanesNotMovedSince) {
  ScrollLock lock;
  QVector<LockedPane> panes = threePanes();
  lock.record(panes, true);
  ASSERT_TRUE(lock.moveToBar(ScrollLock::barMaximum, panes));
  show(lock, panes);
  ASSERT_EQ(topsOf(panes), QVector<int>({-400, -1900, -1000}));
  panes[2].top = -500;  // moved by itself (a zoom, a drag)
  QVector<LockedPane> again = panes;
  ScrollLock tracked = lock;
  tracked.record(again, true);
  EXPECT_EQ(tracked.offsets(), QVector<int>({-1700, -1900, -500}));
  EXPECT_EQ(tracked.position(), 0);
  // Outside the scroll-lock layout every pane is recorded where it is shown.
  lock.record(panes, false);
  EXPECT_EQ(lock.offsets(), QVector<int>({-400, -1900, -500}));
}

TEST(ScrollLockState, NothingRecordedForThesePanesMovesNothing) {
  ScrollLock lock;
  QVector<LockedPane> panes = threePanes();
  EXPECT_FALSE(lock.moveToBar(5000, panes));
  EXPECT_FALSE(lock.stepBy(5, true, panes));
  lock.record(panes, true);
  panes.removeLast();
  EXPECT_FALSE(lock.recordedFor(2));
  EXPECT_FALSE(lock.moveToBar(5000, panes));
  EXPECT_FALSE(lock.moveToBar(5000, {}));
  // The bar follows the shown top of the highest pane when the record does not fit.
  EXPECT_EQ(lock.barValue(panes), 300 * ScrollLock::barMaximum / 1900);
}

TEST(ScrollLockState, KeySteps) {
  struct Case {
    int key;
    bool shift;
    int change;
    bool up;
  };
  const Case cases[] = {{Qt::Key_Up, false, 5, true},        {Qt::Key_Down, false, -5, false},
                        {Qt::Key_Up, true, 15, true},         {Qt::Key_PageUp, false, 150, true},
                        {Qt::Key_PageDown, true, -450, false}, {Qt::Key_Home, false, 0, false},
                        {Qt::Key_A, true, 0, false}};
  for (const Case& c : cases) {
    const LockKeyStep s = lockKeyStep(c.key, c.shift);
    EXPECT_EQ(s.change, c.change) << c.key;
    EXPECT_EQ(s.up, c.up) << c.key;
  }
}

// Pane 0: rows 0..1000 are depths 1000..1100; pane 2: rows 0..1000 are 1000..1200; pane 1
// has no registration and keeps moving by rows.
TEST(ScrollLockState, RegisteredPanesLineUpWithTheReferenceByDepth) {
  ScrollLock lock;
  lock.setRegistrations({DepthRegistration({{0, 1000}, {1000, 1100}}), DepthRegistration(),
                         DepthRegistration({{0, 1000}, {1000, 1200}})});
  ASSERT_TRUE(lock.hasRegistrations(3));
  QVector<LockedPane> panes = {{-300, 1000, 400, 1.0}, {-77, 1000, 400, 1.0}, {0, 1000, 400, 1.0}};
  // The current pane has none: the first registered one leads. Its middle (row 500) is
  // depth 1050, row 250 of pane 2.
  EXPECT_EQ(lock.depthReference(1), 0);
  QVector<std::optional<int>> tops = lock.depthTops(panes, 1);
  ASSERT_EQ(tops.size(), 3);
  EXPECT_FALSE(tops[0]);
  EXPECT_FALSE(tops[1]);
  EXPECT_EQ(tops[2], -50);
  // The current registered pane leads, at its zoom: pane 2 at half size shows row 400
  // (depth 1080) at its middle, row 800 of pane 0.
  EXPECT_EQ(lock.depthReference(2), 2);
  panes[2] = {0, 500, 400, 0.5};
  tops = lock.depthTops(panes, 2);
  EXPECT_EQ(tops[0], 200 - 800);
  EXPECT_FALSE(tops[1]);
  EXPECT_FALSE(tops[2]);
  // Registrations taken for other panes line up nothing; none registered, nothing either.
  EXPECT_FALSE(lock.depthTops(panes.mid(0, 2), 0)[0]);
  lock.setRegistrations({DepthRegistration(), DepthRegistration(), DepthRegistration({{0, 1}})});
  EXPECT_EQ(lock.depthReference(0), -1);
  EXPECT_FALSE(lock.depthTops(panes, 0)[0]);
  lock.clearRegistrations();
  EXPECT_FALSE(lock.hasRegistrations(3));
}

}  // namespace
}  // namespace qx
