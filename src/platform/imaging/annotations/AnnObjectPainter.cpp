/*
 * Draws one annotation object through an image-to-view transform, and the square handles of a
 * selected object. paint appends the transform to the painter, then chooses a drawing per kind,
 * with helpers for the pen, the fill brush and the image-pixel font. boundsFittingText measures
 * with the same font and wrap flags that drawTextBox uses, so a grown box fits what paint shows.
 * Picture bytes are decoded once and kept in a cache that all callers share under one mutex.
 */
#include "platform/imaging/annotations/AnnObjectPainter.h"

#include <QFontMetricsF>

#include <QBuffer>
#include <QCache>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qx {

namespace {

// With more vertices than this, handlePoints gives the eight box handles instead of one handle per
// vertex.
constexpr int kMaxVertexHandles = 64;
constexpr double kArrowHeadViewPixels = 12;

// The square root of |determinant| is the mean linear scale: a 2x zoom has determinant 4 and gives
// 2. A singular transform gives 1, so later divisions by scale never divide by zero.
double scaleOf(const QTransform& t) {
  const double s = std::sqrt(std::abs(t.determinant()));
  return s > 0 ? s : 1.0;
}

// A fully transparent pen draws no outline at all.
QPen outlinePen(const AnnObject& o, double scale) {
  if (o.pen.alpha() == 0) return Qt::NoPen;
  QPen pen(o.pen, o.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Below one view pixel (penWidth 1 at scale 0.25 gives 0.25), a cosmetic 1-pixel pen keeps the
  // line visible at any zoom.
  if (o.penWidth * scale < 1) {
    pen.setWidthF(1);
    pen.setCosmetic(true);
  }
  return pen;
}

QBrush fillBrush(const QColor& fill) { return fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill); }

// Decoded pictures, shared by every painter (views paint from more than one thread).
QImage decodePicture(const QByteArray& png) {
  static QMutex mutex;
  // Costs are in KiB, so the cache holds about 64 MiB of decoded images.
  static QCache<QByteArray, QImage> cache(64 * 1024);  // cost in KiB
  QMutexLocker lock(&mutex);
  // The key is the whole PNG byte array, so equal pictures in different objects share one entry.
  if (const QImage* cached = cache.object(png)) return *cached;
  QBuffer buffer;
  buffer.setData(png);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(64);  // MB: pictures are stamps, not images of their own
  QImage image = reader.read();
  auto* copy = new QImage(image);
  // The cache owns the copy. A failed decode gives a null image that is still cached at cost 1, so
  // a bad picture is not decoded again on every paint.
  cache.insert(png, copy, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  return image;
}

void drawArrow(QPainter& p, const AnnObject& o, double scale) {
  const QPointF from = o.points.at(0);
  const QPointF tip = o.points.at(1);
  p.setPen(outlinePen(o, scale));
  p.drawLine(from, tip);
  const QLineF shaft(tip, from);
  // A zero-length arrow has no direction, so only the shaft is drawn.
  if (shaft.length() <= 0) return;
  // The head length is the larger of four pen widths and 12 view pixels in image pixels: penWidth
  // 2 at scale 0.5 gives max(8, 24) = 24 image pixels.
  const double length = std::max(4 * o.penWidth, kArrowHeadViewPixels / scale);
  // The shaft points from the tip back to the start, so the sides at ±25° from it give the head's
  // two back corners.
  QLineF side1 = QLineF::fromPolar(length, shaft.angle() + 25).translated(tip);
  QLineF side2 = QLineF::fromPolar(length, shaft.angle() - 25).translated(tip);
  p.setBrush(o.pen);
  p.drawPolygon(QPolygonF{tip, side1.p2(), side2.p2()});
}

void drawTextBox(QPainter& p, const AnnObject& o, const QRectF& box, double margin, double dpi) {
  p.setPen(o.pen);
  p.setFont(AnnObjectPainter::imageFont(o.font, dpi));
  p.drawText(box.adjusted(margin, margin, -margin, -margin), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, o.text);
}

}  // namespace

QFont AnnObjectPainter::imageFont(const QFont& font, double imageDpi) {
  QFont f = font;
  // A missing or non-positive dpi takes 96. For example, 12 pt at 300 dpi gives 12 * 300 / 72 = 50
  // pixels.
  const double dpi = imageDpi > 0 ? imageDpi : kDefaultDpi;
  double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
  // Written as a negation so that NaN also falls back to 16 pixels.
  if (!(pixels >= 1)) pixels = 16;
  pixels = std::min(pixels, 32767.0);  // a damaged size never asks for a font larger than any log
  f.setPixelSize(std::max(1, int(std::lround(pixels))));
  return f;
}

QRectF AnnObjectPainter::boundsFittingText(const AnnObject& o, double imageDpi, double margin) {
  const QRectF box = o.bounds();
  if ((o.kind != AnnKind::Text && o.kind != AnnKind::Note) || o.text.isEmpty()) return box;
  const QFontMetricsF metrics(imageFont(o.font, imageDpi));
  const double inner = std::max(1.0, box.width() - 2 * margin);
  // A height of 1e9 leaves the wrap limited only by the width.
  const QRectF needed =
      metrics.boundingRect(QRectF(0, 0, inner, 1e9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, o.text);
  // A line's leading below the last line, so that descenders are not cut.
  const double height = std::ceil(needed.height() + metrics.descent() + 2 * margin);
  const double width = std::ceil(std::max(inner, needed.width()) + 2 * margin);
  // Each side takes the larger of the stored and needed size, so the box grows right or down from
  // its top-left and never shrinks.
  return QRectF(box.topLeft(), QSizeF(std::max(box.width(), width), std::max(box.height(), height)));
}

void AnnObjectPainter::paint(QPainter& p, const AnnObject& o, const QTransform& imageToView, double imageDpi) {
  const int n = int(o.points.size());
  const bool twoPoint = o.kind == AnnKind::Line || o.kind == AnnKind::Arrow || o.kind == AnnKind::Polyline ||
                        o.kind == AnnKind::Polygon || o.kind == AnnKind::Freehand;
  // Line and arrow read points.at(1), so they need two points. The other vertex kinds are held to
  // the same minimum. Box kinds draw with any nonzero count.
  if (n == 0 || (twoPoint && n < 2)) return;

  const double scale = scaleOf(imageToView);
  const QRectF box = o.bounds();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The transform is combined with the painter's own, so the drawing below is in image pixels.
  p.setTransform(imageToView, true);
  p.setBrush(Qt::NoBrush);

  switch (o.kind) {
    case AnnKind::Line:
      p.setPen(outlinePen(o, scale));
      p.drawLine(o.points.at(0), o.points.at(1));
      break;
    case AnnKind::Arrow:
      drawArrow(p, o, scale);
      break;
    case AnnKind::Rectangle:
      p.setPen(outlinePen(o, scale));
      p.setBrush(fillBrush(o.fill));
      p.drawRect(box);
      break;
    case AnnKind::Ellipse:
      p.setPen(outlinePen(o, scale));
      p.setBrush(fillBrush(o.fill));
      p.drawEllipse(box);
      break;
    case AnnKind::Polyline:
    case AnnKind::Freehand:
      p.setPen(outlinePen(o, scale));
      p.drawPolyline(o.points);
      break;
    case AnnKind::Polygon:
      p.setPen(outlinePen(o, scale));
      p.setBrush(fillBrush(o.fill));
      p.drawPolygon(o.points);
      break;
    case AnnKind::Text:
      if (o.fill.alpha() != 0) p.fillRect(box, o.fill);
      drawTextBox(p, o, box, 0, imageDpi);
      break;
    case AnnKind::Note: {
      // A width of 1/scale image pixels makes the note border one view pixel.
      p.setPen(QPen(noteColour().darker(160), 1.0 / scale));
      p.setBrush(o.fill.alpha() != 0 ? o.fill : noteColour());
      p.drawRect(box);
      drawTextBox(p, o, box, noteMargin(scale), imageDpi);
      break;
    }
    case AnnKind::Highlighter: {
      QColor colour = o.fill.alpha() != 0 ? o.fill : highlighterColour();
      // An opaque fill is brought down to the default highlighter alpha (96), so the highlight
      // stays see-through.
      if (colour.alpha() > 128) colour.setAlpha(highlighterColour().alpha());
      p.fillRect(box, colour);
      break;
    }
    case AnnKind::Picture: {
      // An empty picture skips decoding and is drawn as the crossed box.
      const QImage image = o.picture.isEmpty() ? QImage() : decodePicture(o.picture);
      if (!image.isNull()) {
        p.drawImage(box, image);
      } else {
        // A picture that cannot be decoded still shows where it is.
        p.setPen(QPen(Qt::gray, 0));
        p.drawRect(box);
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
      }
      break;
    }
  }
  p.restore();
}

QList<QPointF> AnnObjectPainter::handlePoints(const AnnObject& o) {
  const bool vertices = o.kind == AnnKind::Line || o.kind == AnnKind::Arrow || o.kind == AnnKind::Polyline ||
                        o.kind == AnnKind::Polygon;
  // Only these vertex kinds, with at most 64 points, get one handle per point. Other kinds, and
  // longer lists, get the corners and edge middles, clockwise from the top-left.
  if (vertices && o.points.size() <= kMaxVertexHandles) return QList<QPointF>(o.points.cbegin(), o.points.cend());
  if (o.points.isEmpty()) return {};
  const QRectF b = o.bounds();
  const QPointF c = b.center();
  return {b.topLeft(),
          QPointF(c.x(), b.top()),
          b.topRight(),
          QPointF(b.right(), c.y()),
          b.bottomRight(),
          QPointF(c.x(), b.bottom()),
          b.bottomLeft(),
          QPointF(b.left(), c.y())};
}

void AnnObjectPainter::paintHandles(QPainter& p, const AnnObject& o, const QTransform& imageToView) {
  p.save();
  // Handles are drawn unsmoothed, in view pixels, after the mapping below.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::white);
  const int half = kHandleSize / 2;
  for (const QPointF& point : handlePoints(o)) {
    const QPoint v = imageToView.map(point).toPoint();
    // With half = 3, a 6x6 rect drawn with a one-pixel outline covers 7 pixels, centred on the
    // rounded view point.
    p.drawRect(QRect(v.x() - half, v.y() - half, kHandleSize - 1, kHandleSize - 1));
  }
  p.restore();
}

}  // namespace qx
