// Scrolling in step: the panes keep the offsets they had when scroll lock was switched on,
// whatever keys and bar moves come, including past the end of the shorter images.

#include "WorkspaceFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

namespace qx::test {

namespace {

// One step of a sequence: a key (with Shift or not), the bar set to a value, or the
// geometry recorded again as a mouse-up on a pane does.
struct Step {
  enum Kind { Key, Bar, Record } kind;
  int value;
  int times = 1;
  bool shift = false;
};

Step key(int k, int times = 1, bool shift = false) { return {Step::Key, k, times, shift}; }
Step bar(int value) { return {Step::Bar, value}; }
Step record() { return {Step::Record, 0}; }

class ScrollLockFixture : public WorkspaceFixture {
 protected:
  // Three images of different heights, scrolled to different places, then locked.
  void SetUp() override {
    WorkspaceFixture::SetUp();
    loadSet({makeImage("short.tif", 60, 900, 8), makeImage("long.tif", 60, 2400, 8), makeImage("mid.tif", 60, 1500, 8)});
    ASSERT_EQ(ws->paneCount(), 3);
    const int tops[] = {-100, -300, 0};
    for (int i = 0; i < 3; ++i) {
      ws->pane(i)->setAutoScroll(false);
      ws->pane(i)->setDstTop(tops[i]);
      ASSERT_EQ(ws->pane(i)->dstTop(), tops[i]);
    }
    ws->setScrollLock(true);
    for (int i = 0; i < 3; ++i) start.push_back(ws->pane(i)->dstTop());
  }

  void run(const Step& s) {
    for (int n = 0; n < s.times; ++n) {
      if (s.kind == Step::Key) {
        QKeyEvent e(QEvent::KeyPress, s.value, s.shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(ws.get(), &e);
      } else if (s.kind == Step::Bar) {
        ws->scrollLockBar()->setValue(s.value);
      } else {
        ws->computeDST();
      }
    }
  }

  // Every pane shows its recorded offset plus the common position, clamped to its image.
  void expectInStep(const std::string& where) {
    for (int i = 0; i < 3; ++i) {
      const ImagePane* p = ws->pane(i);
      const int wanted = ws->scrollLockState().lockedTop(i);
      const int shown = qBound(qMin(0, p->scaleHeight() - p->dstHeight()), wanted, p->scaleHeight());
      EXPECT_EQ(p->dstTop(), shown) << where << ", pane " << i;
    }
  }

  std::vector<int> start;
};

}  // namespace

TEST_F(ScrollLockFixture, KeysAndBarMovesKeepEveryPanesOffset) {
  const int up = Qt::Key_Up, down = Qt::Key_Down, pageUp = Qt::Key_PageUp, pageDown = Qt::Key_PageDown;
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"pages down past every end and back", {key(pageDown, 20), key(pageUp, 20)}},
      {"steps down, shifted steps up", {key(down, 150), key(pageDown, 2), key(up, 60, true), key(pageUp, 5)}},
      {"bar to the end, keys, bar to the top", {bar(10000), key(up, 7), key(pageDown, 1), bar(0)}},
      {"bar in the middle, keys past the end", {bar(5000), key(pageDown, 9, true), key(pageUp, 3, true), bar(0)}},
      {"recorded at the end, then back", {key(pageDown, 20), record(), key(pageUp, 40)}},
      {"recorded half way, then back", {bar(4000), record(), key(down, 3), key(pageUp, 40)}},
      {"other keys move nothing", {key(Qt::Key_Home), key(Qt::Key_End), key(Qt::Key_A), key(pageUp, 3)}},
  };
  for (const auto& c : cases) {
    for (size_t k = 0; k < c.steps.size(); ++k) {
      run(c.steps[k]);
      expectInStep(std::string(c.name) + ", step " + std::to_string(k));
    }
    // Back at the top the panes stand as far apart as when scroll lock went on, the one
    // scrolled furthest (pane 1) at its top.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ws->pane(i)->dstTop(), start[size_t(i)] - start[1]) << c.name << ", pane " << i;
    EXPECT_EQ(ws->scrollLockBar()->value(), 0) << c.name;
  }
}

TEST_F(ScrollLockFixture, TheEndsAreWhereTheReferencePanesMeetTheView) {
  // The long image scrolled furthest reaches highest and lowest: at the top it shows its
  // top and the others keep their distance; at the end its bottom meets the view's.
  EXPECT_EQ(ws->scrollLockState().topRefPane(), 1);
  EXPECT_EQ(ws->scrollLockState().bottomRefPane(), 1);
  run(key(Qt::Key_PageUp, 5));
  EXPECT_EQ(ws->pane(1)->dstTop(), 0);
  EXPECT_EQ(ws->pane(0)->dstTop(), 200);
  run(key(Qt::Key_PageDown, 30));
  const ImagePane* ref = ws->pane(1);
  EXPECT_EQ(ref->dstTop() + ref->dstHeight(), ref->scaleHeight());
  EXPECT_EQ(ws->scrollLockBar()->value(), 10000);
  // Further down changes nothing.
  const int before = ws->scrollLockState().position();
  run(key(Qt::Key_Down));
  EXPECT_EQ(ws->scrollLockState().position(), before);
}

// Leaving scroll lock keeps every pane on the image row it shows, also when the wider
// layout changes the zoom (fit to width); a pane left below its top keeps its first row
// where it is on the screen.
TEST_F(ScrollLockFixture, LeavingKeepsEveryPaneWhereItIsShown) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fit to width" : "100 %");
    if (fit) {
      ws->setFitToWidth(true);
      ws->setScrollLock(true);
    }
    run(key(Qt::Key_PageUp, 10));
    run(key(Qt::Key_Down, 7));
    ASSERT_GT(ws->pane(0)->dstTop(), 0);  // left below its top by the pane scrolled furthest
    QVector<int> tops;
    QVector<double> rows;
    for (int i = 0; i < 3; ++i) {
      tops << ws->pane(i)->dstTop();
      rows << ws->pane(i)->dstTop() * 100.0 / ws->pane(i)->paintZoomFactor();
    }
    const double zoomLocked = ws->pane(0)->paintZoomFactor();
    ws->setScrollLock(false);
    if (fit) {
      EXPECT_NE(ws->pane(0)->paintZoomFactor(), zoomLocked);
    }
    for (int i = 0; i < 3; ++i) {
      const ImagePane* p = ws->pane(i);
      if (tops[i] > 0)
        EXPECT_EQ(p->dstTop(), tops[i]) << "pane " << i;
      else
        EXPECT_NEAR(p->dstTop() * 100.0 / p->paintZoomFactor(), rows[i], 100.0 / p->paintZoomFactor()) << "pane " << i;
    }
    EXPECT_TRUE(tops[0] > 0 && tops[1] <= 0);  // both kinds were seen
  }
}

}  // namespace qx::test
