/*
 * Turns a markup item's text columns into Qt drawing attributes. Style names become small codes,
 * and those codes index fixed tables of Qt pen and brush styles. The remark font is sized from
 * points and the image resolution, and text measurement and the unconformity half circles work
 * from those results. Nothing is shared between calls except the function-local lookup tables and
 * the precompiled line-break pattern.
 */
#include "markup/MarkupStyle.h"

#include "platform/settings/SettingsStore.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qx::markup {

// The match is exact and case-sensitive: "Dash-Dot" gives 3, but "dashed" in lower case falls
// through to 0, a solid line.
int lineStyleCode(const QString& style) {
  static const char* const names[] = {"Solid", "Dashed", "Dotted", "Dash-Dot", "Dash-Dot-Dot", "None"};
  for (int i = 0; i < 6; ++i)
    if (style == QLatin1String(names[i])) return i;
  return 0;
}

int lineWidthPixels(const QString& thickness) {
  bool ok = false;
  const double v = thickness.trimmed().toDouble(&ok);
  // A number is tried first on the trimmed text: " 2.6" gives 3, "0" gives 1 and "1e9" gives 100.
  // nearbyint rounds halves to even in the default mode, so "2.5" gives 2. A parsed infinity or
  // NaN fails isfinite and drops to the name checks. Those checks are not trimmed, so " Heavy"
  // gives 1.
  if (ok && std::isfinite(v)) return int(qBound(1.0, std::nearbyint(v), 100.0));
  if (thickness == QLatin1String("Heavy")) return 4;
  if (thickness == QLatin1String("Medium")) return 2;
  return 1;
}

int fillStyleCode(const QString& style) {
  struct Entry {
    const char* name;
    int code;
  };
  // "Circles" and "Translucent" share code 1 with "Transparent", so markupBrush gives them no
  // brush at all.
  static const Entry entries[] = {{"Solid", 0},       {"Transparent", 1},   {"Horizontal", 2},
                                  {"Vertical", 3},    {"Up Diagonal", 4},   {"Down Diagonal", 5},
                                  {"Cross", 6},       {"Diagonal Cross", 7}, {"Circles", 1},
                                  {"Translucent", 1}};
  for (const Entry& e : entries)
    if (style == QLatin1String(e.name)) return e.code;
  return 0;
}

// Red sits in the low byte, then green, then blue: 0x0000FF is red and 0xFF0000 is blue.
QColor colorOf(int packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

QPen markupPen(int styleCode, int width, int color) {
  static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
  QPen pen(colorOf(color));
  // Clamping keeps an out-of-range code inside the table: -3 draws solid and 9 draws no line.
  pen.setStyle(styles[qBound(0, styleCode, 5)]);
  pen.setWidth(qMax(1, width));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush markupBrush(int fillCode, int color) {
  static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,       Qt::HorPattern,   Qt::VerPattern,
                                          Qt::BDiagPattern, Qt::FDiagPattern,  Qt::CrossPattern, Qt::DiagCrossPattern};
  // Fill codes are clamped the same way, to 0..7, so a bad code gives a solid or diagonal-cross
  // brush rather than an out-of-bounds read.
  return QBrush(colorOf(color), styles[qBound(0, fillCode, 7)]);
}

QFont remarkFont(const FontSpec& spec, double dpi) {
  QFont font(spec.name);
  // The negated test also catches NaN, which fails every comparison. Example: 10 pt at 300 dpi is
  // 10 × 300 / 72 = 41.67, so 42 pixels; a size that rounds to 0 still gets 1 pixel.
  if (!(dpi > 0) || !std::isfinite(dpi)) dpi = kRemarkDpi;
  // A damaged resolution never asks for a font larger than any log.
  const double pixels = std::min(spec.size * dpi / 72.0, 32767.0);
  font.setPixelSize(qMax(1, int(std::lround(pixels))));
  font.setBold(spec.bold);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

TextSize measureText(const QFont& font, const QString& text) {
  TextSize size;
  if (text.isEmpty()) return size;
  // CR LF is tried before LF and CR, so a Windows break counts as one break: "a\r\nb" gives 2
  // lines, not 3.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
  const QStringList lines = text.split(breaks);
  const QFontMetrics metrics(font);
  for (const QString& line : lines) size.width = qMax(size.width, metrics.horizontalAdvance(line));
  size.lines = int(lines.size());
  return size;
}

int lineHeight(const QFont& font) { return QFontMetrics(font).height(); }

QPolygonF halfCircle(double x, double y, double r, bool upper) {
  QPolygonF points;
  // With i from 0 to 5 the angles run from start to start + 180 in 36-degree steps. For the upper
  // half these are 180..360 degrees, where sin is negative, so the points lie above y.
  const double start = upper ? 180.0 : 0.0;
  for (int i = 0; i <= 5; ++i) {
    const double a = (start + 36.0 * i) * M_PI / 180.0;
    points << QPointF(x + r * std::cos(a), y + r * std::sin(a));
  }
  return points;
}

void plotSymbol(QPainter& painter, double x, double y, double radius, bool upper) {
  // drawPolyline leaves the path open, so the diameter across the half circle is not drawn.
  painter.drawPolyline(halfCircle(x, y, radius, upper));
}

}  // namespace qx::markup
