#pragma once
// How a markup item's columns become drawing attributes: pen style and width, fill style,
// the remark font, text measurement and the half circles of the unconformity wave.

#include "markup/FontText.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPolygonF>
#include <QString>

class QPainter;

namespace qx::markup {

// "Solid" 0, "Dashed" 1, "Dotted" 2, "Dash-Dot" 3, "Dash-Dot-Dot" 4, "None" 5 (invisible);
// any other text 0.
int lineStyleCode(const QString& style);
// A number gives itself rounded to the nearest whole number, at least 1 (and at most 100);
// "Heavy" 4, "Medium" 2, anything else 1.
int lineWidthPixels(const QString& thickness);
// "Solid" 0, "Transparent" 1, "Horizontal" 2, "Vertical" 3, "Up Diagonal" 4,
// "Down Diagonal" 5, "Cross" 6, "Diagonal Cross" 7, "Circles" and "Translucent" 1; any
// other text 0.
int fillStyleCode(const QString& style);

// The pen of a line style code, width in pixels and 24-bit colour; lines end flat.
QPen markupPen(int styleCode, int width, int color);
// The brush of a fill style code and colour (code 1: no brush).
QBrush markupBrush(int fillCode, int color);
QColor colorOf(int packedRgb);

// The remark font sized in points of the image it is drawn into, as text annotations are:
// a point is dpi / 72 image pixels (the image's vertical resolution; kRemarkDpi when the
// image states none), so that a 10 pt remark prints 10 pt tall whatever the scan's
// resolution. Drawn without smoothing, so that a 1-bit log gets crisp text.
constexpr double kRemarkDpi = 96.0;
QFont remarkFont(const FontSpec& spec, double dpi = kRemarkDpi);

struct TextSize {
  int width = 0;  // the widest line, pixels
  int lines = 0;  // CR LF, LF and CR each end a line; an empty text has none
};
// measureText: the width of the widest line and the number of lines.
TextSize measureText(const QFont& font, const QString& text);
// The height of one line of text in the font, pixels.
int lineHeight(const QFont& font);

// The 6 points of a half circle of radius r around (x, y) drawn as 5 straight segments:
// the lower half (angles 0 to 180 degrees, y growing downwards) or the upper half (180 to
// 360). Segment i joins the points at 36 x (i - 1) and 36 x i degrees.
QPolygonF halfCircle(double x, double y, double r, bool upper);
// plotSymbol: draws that half circle with the painter's pen.
void plotSymbol(QPainter& painter, double x, double y, double radius, bool upper);

}  // namespace qx::markup
