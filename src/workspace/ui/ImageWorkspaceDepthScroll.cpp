#include "workspace/ui/ImageWorkspace.h"

#include "interpretation/DepthScroll.h"
#include "workspace/WorkspaceHost.h"

// Scrolling in step by depth: after the panes moved by rows, those with a depth
// registration are put in line with the reference pane by depth.

namespace qx {

void ImageWorkspace::setScrollByDepth(bool on) {
  const bool changed = scrollByDepth_ != on;
  scrollByDepth_ = on;
  if (changed) emit scrollByDepthChanged(on);
  depthRegs_.clear();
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
  if (depthRegs_.size() != paneCount()) {
    depthRegs_.clear();
    for (int i = 0; i < paneCount(); ++i)
      depthRegs_.append(paneRegistration && panes_[i]->hasImage() ? paneRegistration(i) : DepthRegistration());
  }
  QVector<DepthScrollPane> panes;
  int ref = -1;
  for (int i = 0; i < paneCount(); ++i) {
    const ImagePane* p = panes_[i];
    const double zoom = p->paintZoomFactor() > 0 ? p->paintZoomFactor() / 100.0 : 1.0;
    panes.append({depthRegs_[i], zoom, p->scaleHeight() / 2.0});
    if (depthRegs_[i].isUsable() && (ref < 0 || i == leadCurrent)) ref = i;
  }
  if (ref < 0) return;
  const QVector<std::optional<int>> tops = depthLockedTops(panes, ref, panes_[ref]->dstTop());
  shownTops_.resize(paneCount());
  for (int i = 0; i < paneCount(); ++i) {
    if (i == ref || !tops[i]) continue;
    panes_[i]->setDstTop(*tops[i]);
    shownTops_[i] = panes_[i]->dstTop();
  }
}

}  // namespace qx
