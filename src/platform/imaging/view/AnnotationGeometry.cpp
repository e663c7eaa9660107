/*
 * Hit-tests annotation objects against a view point and reshapes them when a handle is dragged.
 * hits maps the object's image points into view pixels and tests them by kind. Strokes are tested
 * by distance to each segment. A polygon with any fill is tested for containment, and every other
 * kind by its padded bounding box. handleAt tests the painter's handle points in view pixels.
 * reshape then either moves one vertex, when handlesAreVertices holds, or stretches all points to
 * new bounds given by one of eight box handles.
 */
#include "platform/imaging/view/AnnotationGeometry.h"

#include "platform/imaging/annotations/AnnObjectPainter.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// Freehand is left out, so its handles are never taken as vertices and it is always resized
// through its bounds.
bool isVertexKind(AnnKind kind) {
  return kind == AnnKind::Line || kind == AnnKind::Arrow || kind == AnnKind::Polyline || kind == AnnKind::Polygon;
}

bool isStroke(const AnnObject& o) {
  switch (o.kind) {
    case AnnKind::Line:
    case AnnKind::Arrow:
    case AnnKind::Polyline:
    case AnnKind::Freehand: return true;
    // A polygon whose fill is fully transparent is hit only near its outline; any visible fill
    // makes it hit inside, through the odd-even test in hits.
    case AnnKind::Polygon: return o.fill.alpha() == 0;
    default: return false;
  }
}

}  // namespace

bool AnnotationGeometry::isBox(AnnKind kind) {
  switch (kind) {
    case AnnKind::Rectangle:
    case AnnKind::Ellipse:
    case AnnKind::Text:
    case AnnKind::Note:
    case AnnKind::Picture:
    case AnnKind::Highlighter: return true;
    default: return false;
  }
}

double AnnotationGeometry::distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF ab = b - a;
  const double lengthSquared = QPointF::dotProduct(ab, ab);
  // A segment of zero length gives t = 0, the distance to a. For p = (5,5), a = (0,0) and b =
  // (10,0), t is 0.5, the nearest point is (5,0) and the distance is 5.
  double t = lengthSquared > 0 ? QPointF::dotProduct(p - a, ab) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return QLineF(p, a + t * ab).length();
}

bool AnnotationGeometry::hits(const AnnObject& o, const QTransform& imageToView, const QPointF& view) {
  if (o.points.isEmpty()) return false;
  const QPolygonF points = imageToView.map(o.points);
  if (!isStroke(o)) {
    if (o.kind == AnnKind::Polygon) return points.containsPoint(view, Qt::OddEvenFill);
    return points.boundingRect().adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(view);
  }
  // The square root of the absolute determinant is the transform's linear scale. At 200 % the
  // determinant is 4 and the scale 2, so a pen 6 image pixels wide reaches 4 + 6·2/2 = 10 view
  // pixels.
  const double scale = std::sqrt(std::abs(imageToView.determinant()));
  const double reach = kTolerance + o.penWidth * scale / 2;
  // An object of a single point counts as a dot of the pen's width.
  if (points.size() == 1) return QLineF(view, points.first()).length() <= reach;
  const bool closed = o.kind == AnnKind::Polygon;
  const int n = int(points.size());
  // An open shape tests the n−1 segments between neighbours. A closed polygon runs one more time,
  // and the modulo joins the last vertex to the first: for n = 3 it tests 0–1, 1–2 and 2–0.
  for (int i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    if (distanceToSegment(view, points[i], points[(i + 1) % n]) <= reach) return true;
  }
  return false;
}

int AnnotationGeometry::handleAt(const AnnObject& o, const QTransform& imageToView, const QPointF& view) {
  const QList<QPointF> handles = AnnObjectPainter::handlePoints(o);
  // The test is a square of half the painted handle size plus 2 view pixels on each side of the
  // handle centre, not a circle.
  const double reach = AnnObjectPainter::kHandleSize / 2.0 + 2;
  // The last handle wins where handles overlap (the end point of a short line).
  for (int i = int(handles.size()) - 1; i >= 0; --i) {
    const QPointF h = imageToView.map(handles[i]);
    if (std::abs(h.x() - view.x()) <= reach && std::abs(h.y() - view.y()) <= reach) return i;
  }
  return -1;
}

bool AnnotationGeometry::handlesAreVertices(const AnnObject& o) {
  // If the painter gives a different number of handles than the object has points, the handles are
  // taken as box handles instead.
  return isVertexKind(o.kind) && AnnObjectPainter::handlePoints(o).size() == o.points.size();
}

QPolygonF AnnotationGeometry::reshape(const AnnObject& o, const QPolygonF& start, int handle, const QPointF& to) {
  // A negative handle, as returned by handleAt for no handle, leaves the points as they were.
  if (handle < 0) return start;
  if (handlesAreVertices(o)) {
    QPolygonF points = start;
    // A vertex index beyond the points is ignored.
    if (handle < points.size()) points[handle] = to;
    return points;
  }
  // Handles 0..7 run clockwise from the top-left corner: corners at even indices, edge
  // middles at odd ones. The dragged edges follow the pointer, the others stay.
  const QRectF from = start.boundingRect();
  // QRectF right and bottom are left + width and top + height, so they match the points on the far
  // edges exactly.
  double left = from.left(), top = from.top(), right = from.right(), bottom = from.bottom();
  switch (handle) {
    case 0: left = to.x(); top = to.y(); break;
    case 1: top = to.y(); break;
    case 2: right = to.x(); top = to.y(); break;
    case 3: right = to.x(); break;
    case 4: right = to.x(); bottom = to.y(); break;
    case 5: bottom = to.y(); break;
    case 6: left = to.x(); bottom = to.y(); break;
    case 7: left = to.x(); break;
    default: return start;
  }
  // Every point keeps its place relative to the bounds; a flat side keeps its position.
  QPolygonF points = start;
  for (QPointF& p : points) {
    // Each point's place is kept as a fraction of the old bounds. With left 10 and width 20, x =
    // 15 gives fx = 0.25; dragging handle 3 to x = 50 moves it to 10 + 0.25·40 = 20. Dragging an
    // edge past the opposite one makes the span negative and mirrors the points.
    const double fx = from.width() > 0 ? (p.x() - from.left()) / from.width() : 0.0;
    const double fy = from.height() > 0 ? (p.y() - from.top()) / from.height() : 0.0;
    // With zero width or height the fraction is meaningless, so the points move by the shift of
    // left or top only. Dragging the right edge of a vertical line therefore leaves its x
    // unchanged.
    p = QPointF(from.width() > 0 ? left + fx * (right - left) : p.x() + (left - from.left()),
                from.height() > 0 ? top + fy * (bottom - top) : p.y() + (top - from.top()));
  }
  return points;
}

}  // namespace qx
