/*
 * Maps mouse positions in a pane's view to image pixels for drag and freehand selections, and
 * works out auto-scroll steps and the band a selection spans across all panes. Conversions divide
 * the offset from the drawn origin (dstLeft, dstTop) by zoom/100; nothing is kept between calls.
 */
#include "workspace/SelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// A zoom of 0 or less is read as 100 %, so conversions never divide by zero.
double scale(const PaneGeometry& g) { return g.zoom > 0 ? g.zoom / 100.0 : 1.0; }

int toImage(double screenPixels, const PaneGeometry& g) { return int(std::lround(screenPixels / scale(g))); }

QRect imageRect(const PaneGeometry& g) { return QRect(0, 0, g.imageWidth, g.imageHeight); }

}  // namespace

int imageRowAt(int y, const PaneGeometry& g) { return toImage(y - g.dstTop, g); }

bool isClick(QPoint anchor, QPoint point) {
  return std::abs(point.x() - anchor.x()) <= 1 && std::abs(point.y() - anchor.y()) <= 1;
}

QRect selectionOutline(int mode, QPoint anchor, QPoint point, const PaneGeometry& g) {
  const int left = std::min(anchor.x(), point.x());
  const int top = std::min(anchor.y(), point.y());
  const int width = std::abs(anchor.x() - point.x());
  const int height = std::abs(anchor.y() - point.y());
  switch (mode) {
    case SelectionMode::Vertical:
      // Vertical spans the drawn image's full width and Horizontal its full height, whatever the
      // drag's x or y.
      return QRect(g.dstLeft, top, g.dstWidth, height);
    case SelectionMode::Horizontal:
      return QRect(left, g.dstTop, width, g.dstHeight);
    case SelectionMode::Rectangle:
      return QRect(left, top, width, height);
    default:
      return {};
  }
}

QPoint limitSelectionPoint(QPoint anchor, QPoint point, const PaneGeometry& g, bool allPanes, int minTop,
                           int maxBottom) {
  int y = point.y();
  // Across all panes, y is bounded by the recorded extent only in the drag's direction; in one
  // pane it stays within 0..visibleHeight, and x always stays within the drawn image.
  if (allPanes)
    y = y > anchor.y() ? std::min(y, maxBottom) : std::max(y, minTop);
  else
    y = std::clamp(y, 0, std::max(0, g.visibleHeight));
  const int x = std::clamp(point.x(), g.dstLeft, g.dstLeft + std::max(0, g.dstWidth));
  return {x, y};
}

QRect selectionSource(int mode, QPoint anchor, QPoint point, const PaneGeometry& g) {
  const int left = std::min(anchor.x(), point.x());
  const int top = std::min(anchor.y(), point.y());
  const int dx = std::abs(anchor.x() - point.x());
  const int dy = std::abs(anchor.y() - point.y());
  QRect r;
  switch (mode) {
    case SelectionMode::Rectangle:
      // Example at zoom 200 with dstLeft 10: a drag from x 30 to 70 gives source left 10 and width
      // 20, which is then cut to the image.
      r = QRect(toImage(left - g.dstLeft, g), toImage(top - g.dstTop, g), toImage(dx, g), toImage(dy, g));
      break;
    case SelectionMode::Vertical:
      r = QRect(0, toImage(top - g.dstTop, g), g.imageWidth, toImage(dy, g));
      break;
    case SelectionMode::Horizontal:
      r = QRect(toImage(left - g.dstLeft, g), 0, toImage(dx, g), g.imageHeight);
      break;
    default:
      return {};
  }
  return r.intersected(imageRect(g));
}

QSize selectionPixelSize(int mode, QPoint anchor, QPoint point, const PaneGeometry& g) {
  const int w = toImage(std::abs(anchor.x() - point.x()), g);
  const int h = toImage(std::abs(anchor.y() - point.y()), g);
  switch (mode) {
    case SelectionMode::Vertical:
      return {g.imageWidth, h};
    case SelectionMode::Horizontal:
      return {w, g.imageHeight};
    default:
      return {w, h};
  }
}

QString segmentSizeText(double widthInches, double heightInches) {
  return QStringLiteral("Segment Size : ") + QString::number(widthInches, 'f', 2) + QStringLiteral("W x ") +
         QString::number(heightInches, 'f', 2) + QStringLiteral("H (in)");
}

QList<BandPiece> allPanesBand(int top, int height, const QVector<PaneGeometry>& panes) {
  QList<BandPiece> pieces;
  int x = 0;
  for (int k = 0; k < panes.size(); ++k) {
    const PaneGeometry& g = panes[k];
    // Each pane's piece is placed at the sum of the earlier panes' image widths, even of panes
    // that add no piece; e.g. widths 100 and 80 put pane 1's column 0 at x 100.
    const int sourceTop = toImage(top - g.dstTop, g);
    const QRect wanted(0, sourceTop, g.imageWidth, height);
    const QRect clipped = wanted.intersected(imageRect(g));
    // The last field is how many rows the band starts above the image, so a band reaching above
    // row 0 keeps its vertical place.
    if (!clipped.isEmpty()) pieces.append({k, clipped, x + clipped.left(), clipped.top() - sourceTop});
    x += g.imageWidth;
  }
  return pieces;
}

int allPanesWidth(const QVector<PaneGeometry>& panes) {
  int width = 0;
  for (const PaneGeometry& g : panes) width += g.imageWidth;
  return width;
}

int verticalAutoScroll(int y, const PaneGeometry& g, int step) {
  // Below the view, the pane scrolls up by step, but only as far as lets the image's bottom reach
  // the view's bottom; e.g. dstTop 0, visible 300 and drawn 500 give room 200.
  if (y >= g.visibleHeight && y - g.dstTop <= g.dstHeight) {
    // Not past the image end: the bottom of the image stays at the bottom of the view.
    const int room = g.dstTop - std::min(0, g.visibleHeight - g.dstHeight);
    return -std::clamp(step, 0, std::max(0, room));
  }
  // Above the view, dstTop rises by step but stops at 0.
  if (y < 0 && y > g.dstTop) return g.dstTop + step > 0 ? -g.dstTop : step;
  return 0;
}

int horizontalAutoScroll(int x, const PaneGeometry& g, int step) {
  if (x >= g.visibleWidth) {
    const int room = g.dstLeft - std::min(0, g.visibleWidth - g.dstWidth);
    return -std::clamp(step, 0, std::max(0, room));
  }
  // To the left, dstLeft rises by step but stops at 0; the result is never negative.
  if (x < 0) return std::max(0, g.dstLeft + step > 0 ? -g.dstLeft : step);
  return 0;
}

QPolygonF outlineToImage(const QPolygon& outline, const PaneGeometry& g) {
  QPolygonF out;
  out.reserve(outline.size());
  const double z = scale(g);
  for (const QPoint& p : outline) out.append(QPointF((p.x() - g.dstLeft) / z, (p.y() - g.dstTop) / z));
  return out;
}

QRect freehandBounds(const QPolygonF& imageOutline, const QSize& imageSize) {
  if (imageOutline.isEmpty()) return {};
  const QRectF b = imageOutline.boundingRect();
  const int left = int(std::floor(b.left()));
  const int top = int(std::floor(b.top()));
  const int right = int(std::ceil(b.right()));
  const int bottom = int(std::ceil(b.bottom()));
  return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), imageSize));
}

QVector<QPair<int, int>> freehandRowSpans(const QPolygonF& imageOutline, int y, int imageWidth) {
  QVector<QPair<int, int>> spans;
  const int n = int(imageOutline.size());
  if (n < 3) return spans;
  // Each row is sampled on its centre line y + 0.5, and an edge counts only when it crosses that
  // line half-open, so a vertex on the line is counted once and horizontal edges never count.
  const double yc = y + 0.5;
  QVector<double> xs;
  for (int i = 0; i < n; ++i) {
    const QPointF a = imageOutline[i];
    const QPointF b = imageOutline[(i + 1) % n];  // the outline is closed
    if ((a.y() <= yc && yc < b.y()) || (b.y() <= yc && yc < a.y()))
      xs.append(a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
  }
  std::sort(xs.begin(), xs.end());
  // Sorted crossings pair up into inside spans by even-odd filling; e.g. crossings 2.3 and 6.6
  // give the pair (2, 7): columns 2 to 6, whose centres 2.5 to 6.5 lie inside.
  for (int i = 0; i + 1 < xs.size(); i += 2) {
    // Columns whose centre c + 0.5 lies in [x0, x1).
    const int first = std::max(0, int(std::ceil(xs[i] - 0.5)));
    const int last = std::min(imageWidth, int(std::ceil(xs[i + 1] - 0.5)));
    if (last > first) spans.append({first, last});
  }
  return spans;
}

}  // namespace qx
