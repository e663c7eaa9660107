#pragma once
// Geometry of selections made with the pointer on a pane: the outline shown while
// dragging, the image rectangle a selection stands for, the band taken from every pane
// side by side, scrolling while the pointer is outside the pane, and the image row under
// the pointer. Positions are screen pixels relative to a pane's visible area; sizes and
// origins of image rectangles are image pixels.

#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QVector>

namespace qx {

namespace SelectionMode {
constexpr int None = 0;
constexpr int Vertical = -1;    // a band of rows across the full width
constexpr int Rectangle = 1;
constexpr int Horizontal = 2;   // a band of columns over the full height
constexpr int Freehand = 3;
}  // namespace SelectionMode

// Display state of one pane: where the zoomed image lies relative to the visible area.
struct PaneGeometry {
  int dstLeft = 0;
  int dstTop = 0;
  int dstWidth = 0;
  int dstHeight = 0;
  int visibleWidth = 0;
  int visibleHeight = 0;
  double zoom = 100.0;  // percent
  int imageWidth = 0;
  int imageHeight = 0;
};

// The image row under screen row y, rounded.
int imageRowAt(int y, const PaneGeometry& g);

// Scroll step while selecting: 200 pixels with Shift held, otherwise 50.
inline int autoScrollStepFor(int shift) { return (shift & 1) ? 200 : 50; }

// True when the pointer stayed within one pixel of the anchor in both directions.
bool isClick(QPoint anchor, QPoint point);

// The outline drawn on the screen for a band or rectangle selection (modes -1, 1, 2).
QRect selectionOutline(int mode, QPoint anchor, QPoint point, const PaneGeometry& g);

// The point where a selection ends on release: vertically within minTop..maxBottom when
// the band is taken from every pane, else within the visible height; horizontally within
// the displayed image.
QPoint limitSelectionPoint(QPoint anchor, QPoint point, const PaneGeometry& g, bool allPanes, int minTop,
                           int maxBottom);

// The image rectangle of a band or rectangle selection of one pane, clipped to the image
// (empty when nothing of the image is selected).
QRect selectionSource(int mode, QPoint anchor, QPoint point, const PaneGeometry& g);

// Size of the selection in image pixels while dragging (mode -1: the full image width;
// mode 2: the full image height).
QSize selectionPixelSize(int mode, QPoint anchor, QPoint point, const PaneGeometry& g);

// "Segment Size : 1.25W x 0.50H (in)".
QString segmentSizeText(double widthInches, double heightInches);

// One pane's share of a band taken from every pane: `source` in that pane's image is
// copied to (x, y) of the capture.
struct BandPiece {
  int pane = 0;
  QRect source;
  int x = 0;
  int y = 0;
};

// The band of rows beside screen rows top .. top + (height image rows of the pane the band
// was drawn on) in every pane, left to right; pieces are clipped to their images.
QList<BandPiece> allPanesBand(int top, int height, const QVector<PaneGeometry>& panes);
// Width of the capture of such a band: the sum of the image widths.
int allPanesWidth(const QVector<PaneGeometry>& panes);

// Change of the display top (negative scrolls down) when the pointer is below or above
// the visible area in vertical and rectangle selections; 0 when no scrolling is due.
int verticalAutoScroll(int y, const PaneGeometry& g, int step);
// Change of the display left in horizontal selections; 0 when no scrolling is due.
int horizontalAutoScroll(int x, const PaneGeometry& g, int step);

// A freehand outline marked in screen pixels, in image pixels (corners of pixels).
QPolygonF outlineToImage(const QPolygon& outline, const PaneGeometry& g);
// Bounding rectangle of an outline in image pixels, clipped to the image.
QRect freehandBounds(const QPolygonF& imageOutline, const QSize& imageSize);
// Columns [first, last) of image row y inside the outline (even-odd rule at the pixel
// centres), within 0 .. imageWidth.
QVector<QPair<int, int>> freehandRowSpans(const QPolygonF& imageOutline, int y, int imageWidth);

}  // namespace qx
