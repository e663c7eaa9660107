#pragma once
// Where the pointer meets an annotation object, and how an object changes shape when one
// of its handles is dragged. Used by the annotation editor; positions on the screen are
// view pixels, object points are image pixels.

#include "platform/imaging/annotations/AnnObject.h"

#include <QPointF>
#include <QPolygonF>
#include <QTransform>

namespace qx {

class AnnotationGeometry {
 public:
  // Kinds drawn over a box (rectangle, ellipse, text, note, picture, highlighter), kept
  // as its top-left and bottom-right corners; kinds that hold text (text, note).
  static bool isBox(AnnKind kind);
  static bool isText(AnnKind kind) { return kind == AnnKind::Text || kind == AnnKind::Note; }

  // View pixels around an outline or a handle that still count as a hit.
  static constexpr double kTolerance = 4.0;

  // True when the view point lies on the object: near the drawn line of lines, arrows,
  // open polygons, freehand strokes and unfilled closed polygons; inside the bounds of
  // the boxed kinds (rectangle, ellipse, text, note, picture, highlighter) and of filled
  // polygons.
  static bool hits(const AnnObject& object, const QTransform& imageToView, const QPointF& view);

  // The handle of the object under the view point (an index into
  // AnnObjectPainter::handlePoints), or -1.
  static int handleAt(const AnnObject& object, const QTransform& imageToView, const QPointF& view);

  // True when the handles are the object's vertices, each moved on its own; otherwise
  // they are the corners and edge middles of its bounds and resize it.
  static bool handlesAreVertices(const AnnObject& object);

  // The points of an object whose points were `start` when the handle was taken, after
  // that handle was dragged to the image point `to`.
  static QPolygonF reshape(const AnnObject& object, const QPolygonF& start, int handle, const QPointF& to);

  // Distance from a point to the segment a-b.
  static double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);
};

}  // namespace qx
