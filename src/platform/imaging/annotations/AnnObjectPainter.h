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

  // Resolution taken for an image that states none.
  static constexpr double kDefaultDpi = 96.0;

  // imageToView maps image pixels to the painter's coordinates; pen widths and text
  // sizes scale with it, but a line is never drawn thinner than one view pixel.
  // imageDpi is the image's own resolution (dots per inch), which sizes text: a point
  // is 1/72 inch of the image, as on paper.
  static void paint(QPainter& painter, const AnnObject& object, const QTransform& imageToView, double imageDpi);
  static void paintHandles(QPainter& painter, const AnnObject& object, const QTransform& imageToView);

  // Where the handles of an object are, in image pixels: the vertices of lines, arrows and
  // polygons (of a reasonable count), else the corners and edge middles of the bounds.
  static QList<QPointF> handlePoints(const AnnObject& object);

  // The font of a text or note in image pixels: its point size taken at the image's
  // resolution, pt * dpi / 72 (kDefaultDpi when the image states none), so that 12 pt
  // text is 1/6 inch high on the log. A font stored with a pixel size keeps it.
  static QFont imageFont(const QFont& font, double imageDpi);

  // The bounds of a text or note, grown downwards (never shrunk) so that its text, wrapped
  // at the box's width less `margin` each side (image pixels), shows whole; a word wider
  // than the box widens it. Other kinds keep their bounds.
  static QRectF boundsFittingText(const AnnObject& object, double imageDpi, double margin);
  // The margin inside a note at the given view scale (view pixels per image pixel).
  static double noteMargin(double scale) { return 4 / (scale > 0 ? scale : 1); }

  // The colours used when the object's own fill is transparent.
  static QColor noteColour() { return QColor(255, 255, 140); }
  static QColor highlighterColour() { return QColor(255, 255, 0, 96); }
};

}  // namespace qx
