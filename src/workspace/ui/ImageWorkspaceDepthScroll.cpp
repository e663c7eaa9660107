#include "workspace/ui/ImageWorkspace.h"

#include "workspace/WorkspaceHost.h"

// Scrolling in step by depth: after the panes moved by rows, those with a depth
// registration are put in line with the reference pane by depth.

namespace qx {

void ImageWorkspace::setScrollByDepth(bool on) {
  const bool changed = scrollByDepth_ != on;
  scrollByDepth_ = on;
  if (changed) emit scrollByDepthChanged(on);
  lock_.clearRegistrations();
  if (!scrollLockLayout_) return;
  if (on) {
    alignByDepth();
  } else {
    // Back to rows: the panes stay where they are and move together from there.
    computeDST();
    computeScrPos();
  }
}

void ImageWorkspace::alignByDepth() {
  if (!scrollByDepth_ || !scrollLockLayout_ || paneCount() < 2) return;
  if (!lock_.hasRegistrations(paneCount())) {
    QList<DepthRegistration> regs;
    for (int i = 0; i < paneCount(); ++i)
      regs.append(paneRegistration && panes_[i]->hasImage() ? paneRegistration(i) : DepthRegistration());
    lock_.setRegistrations(regs);
  }
  if (lock_.depthReference(current_) < 0) return;
  const QVector<std::optional<int>> tops = lock_.depthTops(lockedPanes(), current_);
  lock_.noteShown(-1, 0, paneCount());
  for (int i = 0; i < paneCount(); ++i) {
    if (!tops[i]) continue;
    panes_[i]->setDstTop(*tops[i]);
    lock_.noteShown(i, panes_[i]->dstTop(), paneCount());
  }
}

}  // namespace qx
