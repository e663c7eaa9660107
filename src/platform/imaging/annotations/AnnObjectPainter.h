#pragma once
// Drawing of one annotation object as it looks in run mode, and of the handles that mark
// a selected object in design mode.

#include "platform/imaging/annotations/AnnObject.h"

#include <QList>
#include <QTransform>

class QPainter;

namespace qx {

class AnnObjectPainter {
 public:
  static constexpr int kHandleSize = 7;  // view pixels, border included

  // imageToView maps image pixels to the painter's coordinates; pen widths and text
  // sizes scale with it, but a line is never drawn thinner than one view pixel.
  static void paint(QPainter& painter, const AnnObject& object, const QTransform& imageToView);
  static void paintHandles(QPainter& painter, const AnnObject& object, const QTransform& imageToView);

  // Where the handles of an object are, in image pixels: the vertices of lines, arrows and
  // polygons (of a reasonable count), else the corners and edge middles of the bounds.
  static QList<QPointF> handlePoints(const AnnObject& object);

  // The font of a text or note in image pixels: its point size taken at 96 dots per inch,
  // so that it shows at its normal size at 100 % zoom.
  static QFont imageFont(const QFont& font);

  // The colours used when the object's own fill is transparent.
  static QColor noteColour() { return QColor(255, 255, 140); }
  static QColor highlighterColour() { return QColor(255, 255, 0, 96); }
};

}  // namespace qx
