/*
 * Builds shared test data for the annotation tests. solidPng encodes a one-colour image as PNG
 * bytes in memory, and everyKind returns a container of eleven objects, one per kind, in a fixed
 * order. Each object carries a pen, a width and, where its kind uses them, a fill, text, font or
 * picture. Other tests pick objects by position, such as index 2 for the rectangle and index 8 for
 * the picture, so reordering the appends breaks them.
 */
#include "AnnFixtures.h"

#include <QBuffer>
#include <QImage>

namespace qx::test {

QByteArray solidPng(int width, int height, QColor colour) {
  // ARGB32 keeps the colour's alpha channel in the encoded PNG.
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  // The buffer writes into bytes, so saving through it fills the returned array without touching a
  // file.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

AnnContainer everyKind() {
  // Every object gets a pen with partial alpha and a fractional width, so a round trip must keep
  // both the alpha and non-integer widths.
  auto make = [](AnnKind kind, QPolygonF points) {
    AnnObject o;
    o.kind = kind;
    o.points = std::move(points);
    o.pen = QColor(10, 20, 30, 200);
    o.penWidth = 2.5;
    return o;
  };
  AnnContainer c;
  c.append(make(AnnKind::Line, {QPointF(1.25, 2.5), QPointF(100, 200.75)}));
  // A negative x and a coordinate of a million check that large and signed values survive.
  c.append(make(AnnKind::Arrow, {QPointF(0, 0), QPointF(-40.5, 1e6)}));
  AnnObject rect = make(AnnKind::Rectangle, {QPointF(10, 10), QPointF(50, 40)});
  rect.fill = QColor(0, 0, 255, 128);
  c.append(rect);
  AnnObject text = make(AnnKind::Text, {QPointF(5, 5), QPointF(300, 60)});
  // The text mixes a quote, a newline, accented letters and a symbol outside Latin-1, so writers
  // must escape and encode all of them.
  text.text = QStringLiteral("Top of \"Brent\"\nline two \u00e9\u00df \u2713");
  text.font = QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true);
  c.append(text);
  AnnObject ellipse = make(AnnKind::Ellipse, {QPointF(20, 30), QPointF(80, 90)});
  ellipse.fill = QColor(255, 0, 0);
  c.append(ellipse);
  c.append(make(AnnKind::Polyline, {QPointF(0, 0), QPointF(10, 5), QPointF(20, 0), QPointF(30, 7)}));
  AnnObject polygon = make(AnnKind::Polygon, {QPointF(0, 0), QPointF(10, 0), QPointF(5, 8)});
  polygon.fill = QColor(0, 128, 0, 64);
  c.append(polygon);
  QPolygonF stroke;
  // Fifty fractional points in a zigzag; for example, i = 8 gives (4, 1.1).
  for (int i = 0; i < 50; ++i) stroke << QPointF(i * 0.5, (i % 7) * 1.1);
  c.append(make(AnnKind::Freehand, stroke));
  AnnObject picture = make(AnnKind::Picture, {QPointF(100, 100), QPointF(164, 132)});
  picture.picture = solidPng(4, 3, Qt::green);
  c.append(picture);
  AnnObject note = make(AnnKind::Note, {QPointF(400, 10), QPointF(520, 90)});
  note.text = QStringLiteral("Check this interval");
  note.font = QFont(QStringLiteral("DejaVu Sans"), 9);
  c.append(note);
  AnnObject highlight = make(AnnKind::Highlighter, {QPointF(0, 500), QPointF(2550, 540)});
  highlight.fill = QColor(255, 255, 0, 90);
  c.append(highlight);
  return c;
}

}  // namespace qx::test
