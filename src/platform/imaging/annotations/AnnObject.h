#pragma once
// One annotation object. The kinds are those of the frame's annotation tools.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QByteArray>

namespace qx {

enum class AnnKind {
  Line,
  Arrow,
  Rectangle,
  Text,
  Ellipse,
  Polyline,     // open polygon
  Polygon,      // closed polygon
  Freehand,
  Picture,
  Note,         // sticky note
  Highlighter,
};

struct AnnObject {
  AnnKind kind = AnnKind::Line;
  QPolygonF points;          // image pixels: two points for line/arrow, the corners of the
                             // bounds for rectangle/ellipse/text/picture/note/highlighter
  QColor pen = Qt::red;
  double penWidth = 1.0;     // image pixels
  QColor fill = Qt::transparent;
  QString text;              // text, note
  QFont font;                // text, note
  QByteArray picture;        // picture: PNG bytes
  bool selected = false;     // not stored

  QRectF bounds() const { return points.boundingRect(); }
  bool operator==(const AnnObject& o) const;
};

}  // namespace qx
