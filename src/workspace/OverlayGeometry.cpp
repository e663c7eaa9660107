/*
 * Pure geometry for laying one pane's image over pane 0: which pane, which rows are kept, the
 * start rect and how far a drag may go.
 */
#include "workspace/OverlayGeometry.h"

#include <QtGlobal>
#include <cmath>

namespace qx {

int overlayPaneFor(int current) { return current == 0 ? 1 : current; }

OverlayRows overlayRows(int imageHeight, int viewHeight, int displayTop, double zoom) {
  const double z = zoom > 0 ? zoom : 1.0;
  OverlayRows r;
  r.count = qBound(1, int(std::lround(viewHeight / z)), imageHeight);
  // Example: zoom 2, view 300, display top -100 and image height 400 give count 150 and first 50;
  // first is bounded so first + count stays within the image.
  r.first = qBound(0, int(std::lround(-displayTop / z)), qMax(0, imageHeight - r.count));
  return r;
}

QRect overlayStartRect(const QRect& container, int overlayWidth) {
  const int width = qMax(1, overlayWidth);
  return QRect(container.left() + qMax(0, (container.width() - width) / 2), container.top(), width, container.height());
}

int overlayDragLeft(int left, int overlayWidth, int containerWidth) {
  const int keep = qMin(overlayWidth, containerWidth) / 4;
  const int lowest = keep - overlayWidth;
  const int highest = containerWidth - keep;
  return qBound(lowest, left, qMax(lowest, highest));
}

}  // namespace qx
