#pragma once
// One annotation object. The kinds are those of the frame's annotation tools.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <optional>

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
  QPolygonF points;          // image pixels: two points for line/arrow (the arrow head at
                             // the second), the corners of the bounds for rectangle/
                             // ellipse/text/picture/note/highlighter, the vertices of
                             // polylines, polygons and freehand strokes
  QColor pen = Qt::red;      // outline; text colour of text and note
  double penWidth = 1.0;     // image pixels
  QColor fill = Qt::transparent;  // transparent = no fill (note, highlighter: yellow)
  QString text;              // text, note
  QFont font;                // text, note
  QByteArray picture;        // picture: PNG bytes
  bool selected = false;     // not stored, not compared

  QRectF bounds() const { return points.boundingRect(); }
  // Every stored field is equal (colours by their RGBA value, fonts by their description).
  bool operator==(const AnnObject& o) const;
};

// Name of a kind in the annotation text ("line", "arrow", ...), and back (none for a
// name this version does not know).
QString annKindName(AnnKind kind);
std::optional<AnnKind> annKindFromName(const QString& name);

// The annotation tool codes of the frame's tools (1 line, 2 rectangle, 3 ellipse,
// 4 open polygon, 5 closed polygon, 6 arrow, 7 freehand, 8 highlighter, 10 text,
// 11 sticky note, 12 picture); 0 is the selection tool and has no kind.
std::optional<AnnKind> annKindFromToolCode(int code);
int annToolCode(AnnKind kind);

}  // namespace qx
