#pragma once
// The overlay's geometry, without the panes: which pane is laid over pane 0, the rows of
// its image that are kept while it is laid over, where both images start and how far the
// overlay may be dragged sideways.

#include <QRect>

namespace qx {

// The pane laid over pane 0: the current one, or pane 1 when pane 0 is current.
int overlayPaneFor(int current);

// The rows of an image kept for the overlay: those under the visible height of its view
// at the display top it shows.
struct OverlayRows {
  int first = 0;
  int count = 0;
};
// zoom: view pixels per image row (1 at 100 %).
OverlayRows overlayRows(int imageHeight, int viewHeight, int displayTop, double zoom);

// Where both images start: centred when the overlay (frame included) is narrower than the
// container, else from its left edge, so that no blank band hides its right side.
QRect overlayStartRect(const QRect& container, int overlayWidth);

// The overlay's left edge after a drag to left: it slides either way until only a quarter
// of it (or of the container, when that is narrower) is left in view.
int overlayDragLeft(int left, int overlayWidth, int containerWidth);

}  // namespace qx
