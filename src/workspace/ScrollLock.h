#pragma once
// Scrolling panes in step (scroll lock), without the panes themselves: the geometry
// recorded from them, the common position the bar and keys move, the bar's position and
// page step, and the display tops that put registered panes in line by depth. The
// workspace hands in what its panes show and applies the tops given back; a pane clamps
// a top to its image only where it is shown.

#include "platform/imaging/DepthRegistration.h"

#include <QList>
#include <QVector>
#include <optional>

namespace qx {

// What one pane shows, in view pixels.
struct LockedPane {
  int top = 0;         // its display top (0: first image row at the view's top; negative further down)
  int height = 0;      // the zoomed image height
  int viewHeight = 0;  // the height of its view
  double zoom = 1;     // view pixels per image row
};

// A key step while scrolling in step: rows to move by, and whether towards the top.
struct LockKeyStep {
  int change = 0;
  bool up = false;
};

// The step of key (a Qt::Key): arrows 5 pixels (15 with Shift), pages 30 times as much;
// other keys give no step.
LockKeyStep lockKeyStep(int key, bool shift);

class ScrollLock {
 public:
  // The bar runs from 0 to barMaximum.
  static constexpr int barMaximum = 10000;

  // Records every pane's display top and the panes that reach highest and lowest; the
  // common position starts again at 0. With tracking, a pane still showing the top this
  // class last gave it is recorded at its unclamped top, one moved since at the top it shows.
  void record(const QVector<LockedPane>& panes, bool tracking);
  // The geometry was recorded for n panes.
  bool recordedFor(int n) const { return offsets_.size() == n; }

  // Pane i's display top while scrolling in step: its recorded offset plus the common
  // position, never clamped, so a pane that reached its end takes up its place again.
  int lockedTop(int i) const { return offsets_[i] + position_; }
  QVector<int> lockedTops() const;
  // Notes the top pane i of paneCount shows after lockedTop(i) (or a depth top) was
  // applied to it (an i outside the panes only notes their count).
  void noteShown(int i, int shownTop, int paneCount);

  // The bar's position for the panes as they are.
  int barValue(const QVector<LockedPane>& panes) const;
  // The bar's page step: a twentieth of the recorded height, at least 1.
  int pageStep() const;
  // Moves the common position to the bar's value; false when nothing was recorded for
  // these panes (the tops stay).
  bool moveToBar(int value, const QVector<LockedPane>& panes);
  // Moves the common position by a key step, no further than the highest pane's top or
  // the lowest pane's bottom allows; false when the lowest pane's bottom is already in
  // view and the step is down (nothing moves). Needs the geometry recorded for panes.
  bool stepBy(int change, bool up, const QVector<LockedPane>& panes);

  // --- by depth ------------------------------------------------------------------------
  // The panes' depth registrations, taken once per alignment run and forgotten when the
  // panes or modes change.
  bool hasRegistrations(int n) const { return regs_.size() == n; }
  void setRegistrations(const QList<DepthRegistration>& regs) { regs_ = regs; }
  void clearRegistrations() { regs_.clear(); }
  // The pane the others are lined up with: the current one when it is registered, else
  // the first registered one; -1 when none is.
  int depthReference(int current) const;
  // Every pane's display top that keeps the reference pane's middle depth in line; nothing
  // for the reference pane itself and for panes without a usable registration.
  QVector<std::optional<int>> depthTops(const QVector<LockedPane>& panes, int current) const;

  // The recorded geometry.
  const QVector<int>& offsets() const { return offsets_; }
  int position() const { return position_; }
  int topRefPane() const { return topRef_; }
  int bottomRefPane() const { return bottomRef_; }
  int minTop() const { return minTop_; }
  int maxBottom() const { return maxBottom_; }

 private:
  QVector<int> offsets_;
  QVector<int> shown_;  // display tops as scrolling in step last left them
  int position_ = 0;
  int topRef_ = 0;
  int bottomRef_ = 0;
  int minTop_ = 0;
  int maxBottom_ = 0;
  QList<DepthRegistration> regs_;
};

}  // namespace qx
