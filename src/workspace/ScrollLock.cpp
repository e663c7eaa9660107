/*
 * Keeps scroll lock as per-pane offsets plus one common position, so each pane's locked top is
 * offset + position_. record() sets the offsets. Bar moves and key steps change only position_,
 * and moveToBar and stepBy return false when the offsets do not match the panes. Depth alignment
 * works separately, from the stored registrations.
 */
#include "workspace/ScrollLock.h"

#include "interpretation/DepthScroll.h"

#include <QtGlobal>

namespace qx {

LockKeyStep lockKeyStep(int key, bool shift) {
  // Shift triples the step: Up gives 5 (15 with Shift) and PageDown gives -150 (-450); down steps
  // are negative.
  const int s = shift ? 15 : 5;
  switch (key) {
    case Qt::Key_Up: return {s, true};
    case Qt::Key_Down: return {-s, false};
    case Qt::Key_PageUp: return {30 * s, true};
    case Qt::Key_PageDown: return {-30 * s, false};
    default: return {};
  }
}

void ScrollLock::record(const QVector<LockedPane>& panes, bool tracking) {
  const int n = int(panes.size());
  tracking = tracking && offsets_.size() == n && shown_.size() == n;
  QVector<int> tops(n);
  // With tracking, a pane whose shown top still equals the last noted one keeps its unclamped
  // locked top, so clamping at its image end does not lose its place.
  for (int i = 0; i < n; ++i) tops[i] = tracking && panes[i].top == shown_[i] ? lockedTop(i) : panes[i].top;
  minTop_ = 0;
  maxBottom_ = 0;
  position_ = 0;
  offsets_ = tops;
  shown_.resize(n);
  for (int i = 0; i < n; ++i) {
    shown_[i] = panes[i].top;
    if (tops[i] < minTop_) {
      minTop_ = tops[i];
      topRef_ = i;
    }
    if (tops[i] + panes[i].height > maxBottom_) {
      maxBottom_ = tops[i] + panes[i].height;
      bottomRef_ = i;
    }
  }
  topRef_ = qBound(0, topRef_, qMax(0, n - 1));
  bottomRef_ = qBound(0, bottomRef_, qMax(0, n - 1));
}

QVector<int> ScrollLock::lockedTops() const {
  QVector<int> tops(offsets_.size());
  for (int i = 0; i < offsets_.size(); ++i) tops[i] = lockedTop(i);
  return tops;
}

void ScrollLock::noteShown(int i, int shownTop, int paneCount) {
  shown_.resize(paneCount);
  if (i >= 0 && i < paneCount) shown_[i] = shownTop;
}

int ScrollLock::barValue(const QVector<LockedPane>& panes) const {
  const int n = int(panes.size());
  const int range = maxBottom_ - minTop_ - (n ? panes[0].viewHeight : 0);
  const bool recorded = offsets_.size() == n && topRef_ < n;
  const qint64 top = recorded ? lockedTop(topRef_) : (topRef_ >= 0 && topRef_ < n ? panes[topRef_].top : 0);
  if (top == 0 || range <= 0) return 0;
  // Example: range 1000 and reference top -250 give 2500; the result is bounded to 0..barMaximum.
  return int(qBound(qint64(0), -top * barMaximum / range, qint64(barMaximum)));
}

int ScrollLock::pageStep() const { return qMax(1, qRound((maxBottom_ - minTop_) / 20.0)); }

bool ScrollLock::moveToBar(int value, const QVector<LockedPane>& panes) {
  if (offsets_.size() != panes.size() || panes.isEmpty()) return false;
  const double fraction = value / double(barMaximum);
  const int range = maxBottom_ - minTop_ - panes[0].viewHeight;
  // The inverse of barValue: value 2500 with range 1000 puts the top reference pane's locked top
  // at -250.
  position_ = -offsets_[topRef_] - qRound(range * fraction);
  return true;
}

bool ScrollLock::stepBy(int change, bool up, const QVector<LockedPane>& panes) {
  if (panes.isEmpty() || offsets_.size() != panes.size()) return false;
  int move = change;
  // Up never lets the highest pane's top pass 0: the move is cut to exactly what brings it to 0.
  if (up && lockedTop(topRef_) + change > 0) {
    move = -lockedTop(topRef_);
  } else if (!up && change != 0) {
    const LockedPane& bottom = panes[bottomRef_];
    const int bottomEdge = lockedTop(bottomRef_) + bottom.height;
    if (bottomEdge <= bottom.viewHeight) return false;
    // Down stops with the lowest pane's bottom edge at its view's bottom; e.g. edge 520, view 500
    // and change -50 move only -20.
    if (bottomEdge + change < bottom.viewHeight) move = bottom.viewHeight - bottomEdge;
  }
  position_ += move;
  return true;
}

int ScrollLock::depthReference(int current) const {
  int ref = -1;
  for (int i = 0; i < regs_.size(); ++i)
    if (regs_[i].isUsable() && (ref < 0 || i == current)) ref = i;
  return ref;
}

QVector<std::optional<int>> ScrollLock::depthTops(const QVector<LockedPane>& panes, int current) const {
  const int n = int(panes.size());
  QVector<std::optional<int>> tops(n);
  if (regs_.size() != n) return tops;
  const int ref = depthReference(current);
  if (ref < 0) return tops;
  QVector<DepthScrollPane> depthPanes;
  for (int i = 0; i < n; ++i) depthPanes.append({regs_[i], panes[i].zoom, panes[i].viewHeight / 2.0});
  tops = depthLockedTops(depthPanes, ref, panes[ref].top);
  // The reference pane keeps its own top, so its entry is cleared.
  tops[ref].reset();
  return tops;
}

}  // namespace qx
