#include "markup/MarkupPlan.h"

#include "markup/MarkupStyle.h"
#include "platform/settings/SettingsStore.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace qx::markup {

namespace {
// How far outside the image coordinates are held.
constexpr double kFar = double(1 << 22);
// Rows added around every operation for pens, glyph overhangs and rounding.
constexpr double kMargin = 4;

double held(double v, double limit) { return qBound(-kFar, v, limit + kFar); }
double snap(double v) { return std::floor(v + 0.5); }

// Adds an operation that draws within the area (before the pen's width).
void addOp(ItemPlan& plan, DrawOp op, const QRectF& area) {
  const double half = plan.pen.style() == Qt::NoPen ? 0 : plan.pen.widthF() / 2;
  const QRectF a = area.normalized().adjusted(-half - kMargin, -half - kMargin, half + kMargin, half + kMargin);
  op.top = a.top();
  op.bottom = a.bottom();
  op.left = a.left();
  op.right = a.right();
  if (plan.ops.empty()) {
    plan.top = a.top();
    plan.bottom = a.bottom();
    plan.left = a.left();
    plan.right = a.right();
  } else {
    plan.top = std::min(plan.top, a.top());
    plan.bottom = std::max(plan.bottom, a.bottom());
    plan.left = std::min(plan.left, a.left());
    plan.right = std::max(plan.right, a.right());
  }
  plan.ops.push_back(std::move(op));
}

void addLine(ItemPlan& plan, double x1, double y1, double x2, double y2) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.line = QLineF(x1, y1, x2, y2);
  addOp(plan, std::move(op), QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

void addBox(ItemPlan& plan, DrawOp::Kind kind, const QRectF& r, int shape = 0, bool opaque = false) {
  DrawOp op;
  op.kind = kind;
  op.rect = r.normalized();
  op.shape = shape;
  op.opaque = opaque;
  const QRectF area = op.rect;
  addOp(plan, std::move(op), area);
}

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

bool depthValue(const QString& text, double* value) {
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const QString t = text.trimmed();
  *value = 0;
  if (t.isEmpty()) return true;
  if (!number.match(t).hasMatch()) return false;
  *value = leadingNumber(t);
  return std::isfinite(*value);
}

bool hasBadDepth(const MarkupItem& item) {
  if (item.use != UseState::Ticked) return false;
  double v = 0;
  return !depthValue(item.shallowDepth, &v) || !depthValue(item.deepDepth, &v);
}

MarkupGeometry::MarkupGeometry(const DepthIndex& index, double xRes, double yRes, int imageWidth, int imageHeight)
    : index_(index), width_(imageWidth), height_(imageHeight) {
  k_ = index.rowsPerDepth().value_or(1.0);
  xRes_ = xRes > 0 ? xRes : 96.0;
  yRes_ = yRes > 0 ? yRes : xRes_;
}

MarkupGeometry::MarkupGeometry(const DepthRegistration& pairs, double xRes, double yRes, int imageWidth, int imageHeight)
    : pairs_(pairs), width_(imageWidth), height_(imageHeight) {
  k_ = 0;
  for (const DepthPair& p : pairs.pairs()) k_ = std::max(k_, pairs.rowsPerDepthAt(p.depth).value_or(0.0));
  if (!(k_ > 0)) k_ = 1;
  xRes_ = xRes > 0 ? xRes : 96.0;
  yRes_ = yRes > 0 ? yRes : xRes_;
}

double MarkupGeometry::x(double inches) const { return snap(held(inches * xRes_, width_)); }

double MarkupGeometry::y(double depth) const {
  if (pairs_) return snap(held(pairs_->rowOfDepth(depth).value_or(0.0), height_));
  return snap(held(double(index_.topRow) + (depth - double(index_.topDepth)) * k_, height_));
}

double MarkupGeometry::depthOfRow(double row) const {
  if (pairs_) return pairs_->depthOfRow(row).value_or(0.0); return double(index_.topDepth) + (row - double(index_.topRow)) / k_; }

namespace {

// The outline of a line, box, circle, half circle or shape as a path.
QPainterPath outlineOf(const DrawOp& op) {
  QPainterPath path;
  const QRectF& r = op.rect;
  switch (op.kind) {
    case DrawOp::Kind::Line:
      path.moveTo(op.line.p1());
      path.lineTo(op.line.p2());
      break;
    case DrawOp::Kind::Rect: path.addRect(r); break;
    case DrawOp::Kind::Ellipse: path.addEllipse(r); break;
    case DrawOp::Kind::Polyline: path.addPolygon(op.points); break;
    case DrawOp::Kind::Shape:
      if (op.shape == Shape::Flag) {
        path.addPolygon(QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft(), r.topLeft()}));
      } else if (op.shape == Shape::Core) {
        const double radius = std::min(r.width(), r.height()) / 4;
        path.addRoundedRect(r, radius, radius);
      } else if (op.shape == Shape::Packer) {
        // Two wedges meeting in the middle of the box, closed at the top and bottom.
        path.setFillRule(Qt::OddEvenFill);
        path.addPolygon(QPolygonF({r.topLeft(), r.bottomRight(), r.bottomLeft(), r.topRight(), r.topLeft()}));
      } else {
        path.addEllipse(r);
      }
      break;
    case DrawOp::Kind::Text: break;
  }
  return path;
}

// A dashed outline drawn as solid pieces, its pattern running on along each subpath from
// its start. Qt's own dashing restarts or shifts the pattern where a band's clip cuts a
// closed outline, so an outline drawn band by band would not match one drawn at once. Only
// the pieces within the clip's rows are drawn, so a long line costs what its visible part
// costs.
void strokeDashed(QPainter& p, const QPainterPath& path) {
  const QPen pen = p.pen();
  const double unit = std::max(1.0, pen.widthF());
  QVector<qreal> pattern = pen.dashPattern();
  double period = 0;
  for (qreal& v : pattern) period += (v *= unit);
  if (pattern.isEmpty() || period <= 0) {
    p.strokePath(path, pen);
    return;
  }
  const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF(-1e9, -1e9, 2e9, 2e9);
  const double yMin = clip.top() - unit - 2, yMax = clip.bottom() + unit + 2;
  QPen solid = pen;
  solid.setStyle(Qt::SolidLine);
  p.save();
  p.setPen(solid);
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    double distance = 0;  // along the subpath to the start of the segment
    for (int i = 1; i < poly.size(); ++i) {
      const QPointF a = poly[i - 1], b = poly[i];
      const double length = QLineF(a, b).length();
      if (length <= 0) continue;
      // The part of the segment within the rows, as distances from a.
      double s0 = 0, s1 = length;
      const double dy = b.y() - a.y();
      if (dy == 0) {
        if (a.y() < yMin || a.y() > yMax) s1 = -1;
      } else {
        double t0 = (yMin - a.y()) / dy, t1 = (yMax - a.y()) / dy;
        if (t0 > t1) std::swap(t0, t1);
        s0 = std::max(0.0, t0) * length;
        s1 = std::min(1.0, t1) * length;
      }
      // The dashes that reach the rows are drawn whole, each from where the pattern puts
      // it along the subpath (clamped to the segment only): the same lines in any band,
      // so that a band's rows come out as when the outline is drawn at once.
      if (s1 > s0) {
        const double startU = distance + s0, endU = distance + s1;
        for (double k = std::floor(startU / period);; ++k) {
          double u = k * period;
          if (u >= endU) break;
          for (int e = 0; e < pattern.size(); ++e) {
            const double u0 = u, u1 = u + pattern[e];
            u = u1;
            if (e % 2 != 0 || u1 <= startU || u0 >= endU) continue;
            const double p0 = std::max(0.0, u0 - distance), p1 = std::min(length, u1 - distance);
            if (p1 > p0) p.drawLine(QLineF(a + (b - a) * (p0 / length), a + (b - a) * (p1 / length)));
          }
        }
      }
      distance += length;
    }
  }
  p.restore();
}

}  // namespace

void DrawOp::paint(QPainter& p) const {
  if (kind == Kind::Text) {
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : 0);
    if (!rotated) {
      p.drawText(rect, flags, text);
      return;
    }
    p.save();
    p.translate(rect.left(), rect.top() + rect.width());
    p.rotate(-90);
    p.drawText(QRectF(0, 0, rect.width(), rect.height()), flags, text);
    p.restore();
    return;
  }
  const QPainterPath path = outlineOf(*this);
  p.save();
  p.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
  p.setBackground(Qt::white);
  const Qt::PenStyle style = p.pen().style();
  if (style == Qt::SolidLine || style == Qt::NoPen) {
    if (kind == Kind::Line || kind == Kind::Polyline)
      p.strokePath(path, p.pen());
    else
      p.drawPath(path);
  } else {
    if (kind != Kind::Line && kind != Kind::Polyline) p.fillPath(path, p.brush());
    strokeDashed(p, path);
  }
  p.restore();
}

ItemPlan MarkupPlanner::plan(const MarkupItem& item) {
  ItemPlan plan;
  if (item.use != UseState::Ticked) return plan;
  if (item.shallowDepth.trimmed().isEmpty() && item.deepDepth.trimmed().isEmpty()) return plan;
  double shallow = 0, deep = 0;
  if (!depthValue(item.shallowDepth, &shallow) || !depthValue(item.deepDepth, &deep)) return plan;

  plan.font = remarkFont(readFontSetting(item.fontProperties, settings_), g_.textDpi());
  plan.textColor = colorOf(item.fontColor);
  plan.pen = markupPen(lineStyleCode(item.lineStyle), lineWidthPixels(item.lineThickness), item.lineColor);
  plan.brush = markupBrush(fillStyleCode(item.fillStyle), item.fillColor);

  const double xL = g_.x(leadingNumber(item.left)), xR = g_.x(leadingNumber(item.right));
  const double yS = g_.y(shallow), yD = g_.y(deep);
  const double w = xR - xL;
  const double h = yD - yS;
  const QString& type = item.type;
  bool isTop = false;

  if (sameText(type, "Top")) {
    isTop = true;
    addLine(plan, xL, yS, xR, yS);
    if (!item.deepDepth.trimmed().isEmpty()) addLine(plan, xL, yD, xR, yD);
  } else if (sameText(type, "Top (Unconformity)")) {
    isTop = true;
    const double W = g_.width();
    const double r = W / 100;
    for (int i = 0; i <= 50; ++i) {
      DrawOp op;
      op.kind = DrawOp::Kind::Polyline;
      op.points = halfCircle(xL + i * W / 50 + r, yS, r, i % 2 == 1);
      addOp(plan, std::move(op), QRectF(xL + i * W / 50, yS - r, 2 * r, 2 * r));
    }
  } else if (sameText(type, "Perf1")) {
    addBox(plan, DrawOp::Kind::Rect, QRectF(xL, yS, w, h));
    const double d = w / 3;
    if (item.fillStyle == QLatin1String("Circles") && d >= 1) {
      // Circles every 2w/3 down the box while they fit above the deep depth; only those that
      // can reach the image are planned.
      const double step = 2 * w / 3, first = yS + w / 6;
      double i = std::max(0.0, std::ceil((-kMargin - d - first) / step));
      for (double top = first + i * step; top + d <= yD && top <= g_.height() + kMargin; top = first + (++i) * step)
        addBox(plan, DrawOp::Kind::Ellipse, QRectF(xL + w / 3, top, d, d));
    }
  } else if (sameText(type, "Perf2")) {
    addLine(plan, xL, yS, xR, yS);
    addLine(plan, xL, yD, xR, yD);
    // A line at every whole depth after the shallow one up to the deep one (both rounded,
    // halves to even), limited to the depths that can reach the image, one a row.
    double from = std::nearbyint(shallow) + 1, to = std::nearbyint(deep);
    const double d0 = g_.depthOfRow(-kMargin), d1 = g_.depthOfRow(g_.height() + kMargin);
    from = std::max(from, std::floor(std::min(d0, d1)));
    to = std::min(to, std::ceil(std::max(d0, d1)));
    if (std::fabs(g_.rowsPerDepth()) <= 1) {
      // A row or less a depth unit: whole depths land on every row between the two.
      double a = g_.y(from), b = g_.y(to);
      if (a > b) std::swap(a, b);
      a = std::max(a, -kMargin);
      b = std::min(b, g_.height() + kMargin);
      if (from <= to)
        for (double y = a; y <= b; ++y) addLine(plan, xL, y, xR, y);
    } else {
      for (double n = from; n <= to; ++n) {
        const double y = g_.y(n);
        addLine(plan, xL, y, xR, y);
      }
    }
  } else if (sameText(type, "DST")) {
    addBox(plan, DrawOp::Kind::Rect, QRectF(xR - w / 4, yS, w / 4, h));
    addBox(plan, DrawOp::Kind::Shape, QRectF(xL, yS, 0.75 * w, h), Shape::Flag, false);
  } else if (sameText(type, "Core")) {
    addBox(plan, DrawOp::Kind::Shape, QRectF(xL, yS, w, h), Shape::Core, true);
  } else if (sameText(type, "Other")) {
    addBox(plan, DrawOp::Kind::Shape, QRectF(xL, yS, w, h), Shape::Ellipse, true);
  } else if (sameText(type, "Packer")) {
    addBox(plan, DrawOp::Kind::Shape, QRectF(xL, yS, w, h), Shape::Packer, true);
  } else if (sameText(type, "Tubular")) {
    addLine(plan, xL, yS, xL, yD);
    addLine(plan, xR, yS, xR, yD);
    return plan;
  } else {
    return plan;
  }
  planRemark(item, isTop, xL, xR, yS, yD, w, h, plan);
  return plan;
}

void MarkupPlanner::planRemark(const MarkupItem& item, bool isTop, double xL, double xR, double yS, double yD,
                               double w, double h, ItemPlan& plan) {
  const TextSize size = measureText(plan.font, item.remark);
  const double th = lineHeight(plan.font);
  const double boxW = size.width, boxH = size.lines * th;
  const double w1 = boxW, h1 = boxH;
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.text = item.remark;
  QRectF box(lastLeft_, lastTop_, boxW, boxH);
  const QString& pos = item.remarkPosition;
  if (pos == QLatin1String("Above Left")) box.moveTopLeft({xL, yS - h1});
  else if (pos == QLatin1String("Above Right")) box.moveTopLeft({xR - w1, yS - h1});
  else if (pos == QLatin1String("Right Top")) box.moveTopLeft({xR, yS});
  else if (pos == QLatin1String("Right Bottom")) box.moveTopLeft({xR, yD - h1});
  else if (pos == QLatin1String("Below Right")) box.moveTopLeft({xR - w1, yD});
  else if (pos == QLatin1String("Below Left")) box.moveTopLeft({xL, yD});
  else if (pos == QLatin1String("Left Bottom")) box.moveTopLeft({xL - w1, yD - h1});
  else if (pos == QLatin1String("Left Top")) box.moveTopLeft({xL - w1, yS});
  else if (pos == QLatin1String("Inside")) {
    box = QRectF(xL, yS, w, h).normalized();
    op.wordWrap = !isTop;
  } else if (pos == QLatin1String("Rotated 90")) {
    box.moveTopLeft({xR, yS});
    op.rotated = true;
  }
  lastLeft_ = box.left();
  lastTop_ = box.top();
  if (item.remark.isEmpty()) return;
  op.rect = box;
  QRectF area = box;
  if (op.rotated) {
    area = QRectF(box.left(), box.top(), box.height(), box.width());
  } else {
    // Text may run past its box (a word-wrapped remark longer than the item, a box of no
    // height): the area it takes counts.
    const int flags = Qt::AlignLeft | Qt::AlignTop | (op.wordWrap ? Qt::TextWordWrap : 0);
    area |= QFontMetricsF(plan.font).boundingRect(box, flags, item.remark);
    area.adjust(-th, 0, th, th);
  }
  addOp(plan, std::move(op), area);
}

}  // namespace qx::markup
