/*
 * Draws a LAS file's chosen curves into a Raster, using the geometry of a LogPlotLayout. The
 * constructor sizes the layout to the data's depth range and sorts the row indices by depth into
 * order_. For each curve it then builds a CurvePath holding its track, its header slot, its column
 * and the drawn length at every kStride-th point. render paints the page in horizontal bands.
 * drawBand moves each band into page rows; it draws the title and headers only for bands that
 * reach above the body, and the grid, depth track, curves and borders for bands that reach the
 * body. The stored lengths let a curve resume its dash pattern at the right phase in any band, so
 * the lines join across band edges.
 */
#include "LogPlotRenderer.h"

#include "platform/core/AppError.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace qx {

namespace {

// Keeps far off-scale values from becoming huge painter coordinates; the line still leaves the
// track on the correct side and is clipped there.
constexpr double kMaxOffTrack = 100000;  // off-scale values are clamped this far out (pixels)

LogPlotLayout makeLayout(const LasFile& las, const LogPlotOptions& options) {
  if (las.rowCount() == 0) throw AppError(ErrorCode::InvalidFormat, QStringLiteral("The well has no log data."));
  // All rows are scanned because the file's depths need not run in order.
  double lo = las.value(0, 0), hi = lo;
  for (int row = 1; row < las.rowCount(); ++row) {
    lo = std::min(lo, las.value(row, 0));
    hi = std::max(hi, las.value(row, 0));
  }
  return LogPlotLayout(options, las.depthUnit(), lo, hi);
}

// Six significant digits; the 'g' format drops trailing zeros.
QString scaleText(double v) { return QString::number(v, 'g', 6); }

// The decimals needed to print a step exactly, at most 6: 5 gives 0, 0.5 gives 1, 0.25 gives 2.
int decimalsFor(double step) {
  int d = 0;
  while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-6) ++d;
  return d;
}

QFont plotFont(double pixels, bool bold, bool oneBit) {
  QFont f(QStringLiteral("DejaVu Sans"));
  // Never smaller than 6 pixels; no antialiasing for 1-bit output, so glyphs stay pure black.
  f.setPixelSize(std::max(6, int(std::lround(pixels))));
  f.setBold(bold);
  if (oneBit) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// Four bars t pixels thick inside r; bottom() and right() are r's last row and column, so the bars
// stay inside it.
void frame(QPainter& p, const QRect& r, int t, const QColor& c) {
  p.fillRect(QRect(r.left(), r.top(), r.width(), t), c);
  p.fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), c);
  p.fillRect(QRect(r.left(), r.top(), t, r.height()), c);
  p.fillRect(QRect(r.right() - t + 1, r.top(), t, r.height()), c);
}

}  // namespace

LogPlotRenderer::LogPlotRenderer(const LasFile& las, const LogPlotOptions& options)
    : layout_(makeLayout(las, options)), las_(las) {
  // Rows sorted by depth; stable_sort keeps file order for equal depths. The curves are drawn
  // along this order, so they run down the page even when the file steps upward.
  order_.resize(size_t(las.rowCount()));
  std::iota(order_.begin(), order_.end(), 0);
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return las.value(a, 0) < las.value(b, 0); });

  for (int t = 0; t < options.tracks.size(); ++t) {
    const int firstOfTrack = int(paths_.size());
    for (const PlotCurve& curve : options.tracks[t].curves) {
      // A curve missing from the file fails the whole renderer.
      const int column = las.curveIndex(curve.mnemonic);
      if (column < 0)
        throw AppError(ErrorCode::InvalidFormat, QStringLiteral("The curve %1 is not in the file.").arg(curve.mnemonic));
      CurvePath path;
      path.track = t;
      // The curve's position within its track, which picks its header box row.
      path.slot = int(paths_.size()) - firstOfTrack;
      path.unit = las.curves()[column].unit;
      path.curve = curve;
      path.column = column;
      // The drawn length at every kStride-th point; lengths between are summed from there.
      double length = 0;
      // Its x starts as NaN, like a missing value; lengthAfter adds nothing next to a NaN point,
      // so the length counts only drawn segments.
      QPointF previous(std::nan(""), 0);
      for (int k = 0; k < int(order_.size()); ++k) {
        const QPointF pt = pointAt(path, k);
        if (k > 0) length = lengthAfter(length, previous, pt);
        // Checkpoints at points 0, kStride, 2·kStride, ...; drawCurve looks one up at from /
        // kStride, so they must be recorded exactly this way.
        if (k % kStride == 0) path.checkpoints.push_back(length);
        previous = pt;
      }
      paths_.append(path);
    }
  }
}

QPointF LogPlotRenderer::pointAt(const CurvePath& path, int k) const {
  const int row = order_[size_t(k)];
  double x = layout_.xOfValue(path.track, path.curve, las_.value(row, path.column));
  // NaN is left unclamped, so it still marks a gap.
  if (!std::isnan(x)) x = std::clamp(x, -kMaxOffTrack, layout_.width() + kMaxOffTrack);
  // A depth's row is a pixel row (its depth line fills it, the depth index and the read-out
  // count it so): the curve passes through the row's middle.
  return QPointF(x, layout_.rowOfDepth(las_.value(row, 0)) + 0.5);
}

double LogPlotRenderer::lengthAfter(double length, const QPointF& from, const QPointF& to) {
  if (std::isnan(from.x()) || std::isnan(to.x())) return length;
  const QPointF d = to - from;
  return length + std::hypot(d.x(), d.y());
}

QRect LogPlotRenderer::headerBox(const CurvePath& path, int top, int rows) const {
  const QRect tr = layout_.trackRect(path.track);
  const PlotCurve& c = path.curve;
  // Without a span of its own, the box covers the whole track.
  if (!(c.leftInches >= 0 && c.rightInches > c.leftInches)) return QRect(tr.left(), top, tr.width(), rows);
  // A curve on a scale narrower than its track: the box spans the scale.
  const double shift = layout_.options().xShiftPixels;
  // The span is shifted like every other x position and cut to the track.
  const int x0 = std::max(tr.left(), px(c.leftInches) + int(shift));
  const int x1 = std::min(tr.left() + tr.width(), px(c.rightInches) + int(shift));
  return QRect(x0, top, std::max(1, x1 - x0), rows);
}

int LogPlotRenderer::px(double inches) const { return int(std::lround(inches * layout_.options().dpi)); }

Raster LogPlotRenderer::render(int bandRows) const {
  const double dpi = layout_.options().dpi;
  Raster out(layout_.width(), layout_.height(), layout_.options().oneBit ? 1 : 8);
  out.setResolution(dpi, dpi);
  // At least 16 rows per band. Each band is painted into a fresh white QImage and copied into the
  // raster at its first row.
  bandRows = std::max(bandRows, 16);
  for (int top = 0; top < out.height(); top += bandRows) {
    const int rows = std::min(bandRows, out.height() - top);
    QImage band(out.width(), rows, QImage::Format_RGB32);
    // Dots per metre from dots per inch: 200 dpi gives 7874.
    band.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    band.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    band.fill(Qt::white);
    QPainter painter(&band);
    drawBand(painter, top, rows);
    painter.end();
    out.setRows(top, band);
  }
  return out;
}

void LogPlotRenderer::drawBand(QPainter& p, int top, int rows) const {
  p.save();
  // After the shift, every draw method works in page rows; the clip keeps output inside the band,
  // and shapes crossing a band edge are drawn in both bands and meet.
  p.translate(0, -top);
  const int y0 = top, y1 = top + rows;
  p.setClipRect(QRect(0, y0, layout_.width(), rows));
  const bool smooth = !layout_.options().oneBit;
  p.setRenderHint(QPainter::TextAntialiasing, smooth);
  if (y0 < layout_.bodyTop()) {
    drawTitle(p);
    drawHeaders(p);
  }
  // The +1 takes in the row at bodyBottom(), the lower of the two rows of the bottom border.
  const int b0 = std::max(y0, layout_.bodyTop()), b1 = std::min(y1, layout_.bodyBottom() + 1);
  if (b0 < b1) {
    drawGrid(p, b0, b1);
    drawDepthTrack(p, b0, b1);
    for (const CurvePath& path : paths_) drawCurve(p, path, b0, b1);
    drawBorders(p, b0, b1);
  }
  p.restore();
}

void LogPlotRenderer::drawTitle(QPainter& p) const {
  const LogPlotOptions& o = layout_.options();
  if (layout_.titleHeight() == 0) return;
  const int margin = px(0.125);
  // Inset by the margin at the sides, 0.03 in from the top, and 0.06 in shorter than the title
  // block.
  const QRect box(margin, px(0.03), layout_.width() - 2 * margin, layout_.titleHeight() - px(0.06));
  frame(p, box, 2, Qt::black);
  p.setPen(Qt::black);
  int y = box.top() + px(0.04);
  for (int i = 0; i < o.titleLines.size(); ++i) {
    // The first line is 0.17 in high and bold, the others 0.085 in.
    const double size = i == 0 ? o.dpi * 0.17 : o.dpi * 0.085;
    p.setFont(plotFont(size, i == 0, o.oneBit));
    const int h = p.fontMetrics().height();
    p.drawText(QRect(box.left(), y, box.width(), h), Qt::AlignHCenter | Qt::AlignTop, o.titleLines[i]);
    y += h;
  }
}

void LogPlotRenderer::drawHeaders(QPainter& p) const {
  const LogPlotOptions& o = layout_.options();
  const int top = layout_.titleHeight(), height = layout_.bodyTop() - top;
  const int boxRows = layout_.headerBoxRows();
  const QFont font = plotFont(o.dpi * 0.085, false, o.oneBit);
  const QFont bold = plotFont(o.dpi * 0.085, true, o.oneBit);
  p.setPen(Qt::black);
  for (const CurvePath& path : paths_) {
    const QRect box = headerBox(path, top + path.slot * boxRows, boxRows);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), Qt::black);
    // The text sits in the upper half of the box; the line sample lies at three quarters of its
    // height.
    const QRect text = box.adjusted(px(0.04), px(0.02), -px(0.04), -boxRows / 2);
    p.setFont(font);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, scaleText(path.curve.left));
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, scaleText(path.curve.right));
    p.setFont(bold);
    QString name = path.unit.isEmpty() ? path.curve.mnemonic : path.curve.mnemonic + u' ' + path.unit;
    if (!path.curve.scaleName.isEmpty()) name += QStringLiteral(" (%1)").arg(path.curve.scaleName);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, name);
    // A sample of the curve's line style across the box.
    const int ly = box.top() + boxRows * 3 / 4;
    QPen pen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap);
    if (path.curve.line == CurveLine::Dashed) pen.setDashPattern({5, 3});
    if (path.curve.line == CurveLine::Dotted) pen.setDashPattern({1, 2});
    p.setPen(pen);
    p.drawLine(QPointF(box.left() + px(0.04), ly), QPointF(box.right() - px(0.04), ly));
    p.setPen(Qt::black);
  }
  for (int t = 0; t < layout_.trackCount(); ++t) {
    const QRect tr = layout_.trackRect(t);
    // Two pixels wider than the track, so the right side meets the two-pixel border that
    // drawBorders puts at the track's right edge.
    frame(p, QRect(tr.left(), top, tr.width() + 2, height), 2, Qt::black);
  }
  const QRect dr = layout_.depthTrackRect();
  const QRect dh(dr.left(), top, dr.width() + 2, height);
  frame(p, dh, 2, Qt::black);
  p.setFont(bold);
  // "DEPTH" goes in the upper half, the unit and scale (e.g. "M  1:200") in the lower half.
  p.drawText(dh.adjusted(0, 0, 0, -height / 2), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("DEPTH"));
  p.setFont(font);
  p.drawText(dh.adjusted(0, height / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
             layout_.depthUnit().toUpper() + QStringLiteral("  1:") + scaleText(o.scale));
}

void LogPlotRenderer::dotted(QPainter& p, QPoint from, QPoint to, int phaseOrigin) const {
  // Every fourth pixel, counted from phaseOrigin, so that bands join without a seam.
  QVector<QPoint> dots;
  if (from.x() == to.x()) {
    // Rounds up to the next position that is a multiple of 4 past phaseOrigin: with origin 100 and
    // start 105 the first dot is at 108.
    int y = phaseOrigin + (from.y() - phaseOrigin + 3) / 4 * 4;
    for (; y <= to.y(); y += 4) dots.append(QPoint(from.x(), y));
  } else {
    int x = phaseOrigin + (from.x() - phaseOrigin + 3) / 4 * 4;
    for (; x <= to.x(); x += 4) dots.append(QPoint(x, from.y()));
  }
  // A zero-width (cosmetic) pen sets single pixels.
  p.setPen(QPen(Qt::black, 0));
  p.drawPoints(dots.constData(), int(dots.size()));
}

void LogPlotRenderer::drawGrid(QPainter& p, int y0, int y1) const {
  const bool mono = layout_.options().oneBit;
  const QColor minorColor(205, 205, 205), majorColor(150, 150, 150);
  for (int t = 0; t < layout_.trackCount(); ++t) {
    for (const auto& [x, major] : layout_.gridLines(t)) {
      const int xi = int(std::lround(x));
      // In 1-bit output the minor lines are dotted and the majors solid black; greyscale output
      // uses two greys instead.
      if (mono && !major)
        dotted(p, QPoint(xi, y0), QPoint(xi, y1 - 1), layout_.bodyTop());
      else
        p.fillRect(QRect(xi, y0, 1, y1 - y0), mono ? QColor(Qt::black) : major ? majorColor : minorColor);
    }
  }
  const DepthSteps& s = layout_.steps();
  const long long ratio = std::llround(s.major / s.minor);
  // The minor depth multiples whose rounded rows can fall in the band; the half-row offsets match
  // the rounding below, and the row check catches the leftovers.
  const long long first = std::llround(std::ceil(layout_.depthOfRow(y0 - 0.5) / s.minor - 1e-9));
  const long long last = std::llround(std::floor(layout_.depthOfRow(y1 - 0.5) / s.minor + 1e-9));
  for (long long k = first; k <= last; ++k) {
    const int y = int(std::lround(layout_.rowOfDepth(k * s.minor)));
    if (y < y0 || y >= y1) continue;
    // Taking the remainder twice keeps it non-negative for negative k, so majors stay every
    // ratio-th step above depth zero too: k = -3 with ratio 5 gives 2.
    const bool major = ((k % ratio) + ratio) % ratio == 0;
    for (int t = 0; t < layout_.trackCount(); ++t) {
      const QRect tr = layout_.trackRect(t);
      if (mono && !major)
        dotted(p, QPoint(tr.left(), y), QPoint(tr.right(), y), tr.left());
      else
        p.fillRect(QRect(tr.left(), y, tr.width(), 1), mono ? QColor(Qt::black) : major ? majorColor : minorColor);
    }
  }
}

void LogPlotRenderer::drawDepthTrack(QPainter& p, int y0, int y1) const {
  const LogPlotOptions& o = layout_.options();
  const QRect dr = layout_.depthTrackRect();
  p.setFont(plotFont(o.dpi * 0.1, true, o.oneBit));
  p.setPen(Qt::black);
  const int h = p.fontMetrics().height();
  const DepthSteps& s = layout_.steps();
  const long long ratio = std::llround(s.major / s.minor);
  const long long labelRatio = std::llround(s.label / s.minor);
  const int decimals = decimalsFor(s.label);
  // Widened by a font height on each side, so a label centred on a line just outside the band
  // still draws its part inside.
  const long long first = std::llround(std::ceil(layout_.depthOfRow(y0 - h) / s.minor - 1e-9));
  const long long last = std::llround(std::floor(layout_.depthOfRow(y1 + h) / s.minor + 1e-9));
  for (long long k = first; k <= last; ++k) {
    const double depth = k * s.minor;
    const int y = int(std::lround(layout_.rowOfDepth(depth)));
    const bool major = ((k % ratio) + ratio) % ratio == 0;
    if (y < layout_.bodyTop() || y >= layout_.bodyBottom()) continue;
    // Ticks on both sides of the depth track: 0.1 in on major lines, 0.05 in on minor ones.
    const int tick = major ? px(0.1) : px(0.05);
    p.fillRect(QRect(dr.left(), y, tick, 1), Qt::black);
    p.fillRect(QRect(dr.left() + dr.width() - tick, y, tick, 1), Qt::black);
    // Labels only every labelRatio minor steps: minor 1 and label 5 give every fifth line.
    if (((k % labelRatio) + labelRatio) % labelRatio != 0) continue;
    // Labels whose half height would cross the top or bottom of the body are left out.
    if (y - layout_.bodyTop() < h / 2 + 3 || layout_.bodyBottom() - y < h / 2 + 3) continue;
    p.drawText(QRect(dr.left(), y - h / 2, dr.width(), h), Qt::AlignCenter, QString::number(depth, 'f', decimals));
  }
}

void LogPlotRenderer::drawCurve(QPainter& p, const CurvePath& path, int y0, int y1) const {
  const int count = int(order_.size());
  if (count == 0) return;
  // Points are in depth order, so their rows only grow: the band's points by bisection.
  const auto rowAt = [&](int k) { return layout_.rowOfDepth(las_.value(order_[size_t(k)], 0)); };
  int lo = 0, hi = count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (rowAt(mid) < y0 - 4.0) lo = mid + 1; else hi = mid;
  }
  const int from = std::max(0, lo - 1);
  lo = from, hi = count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    // The first point more than 4 rows below the band ends the range, and it is kept so the
    // segment leaving the band is drawn.
    if (!(y1 + 4.0 < rowAt(mid))) lo = mid + 1; else hi = mid;
  }
  const int to = std::min(count - 1, lo);

  // The drawn length at the first point, summed from its checkpoint as when it was made.
  int k0 = from / kStride * kStride;
  // The length at from is summed from its checkpoint with the same pointAt and lengthAfter steps
  // as in the constructor, so it equals what the band above reached.
  double length = path.checkpoints[size_t(from / kStride)];
  QPointF previous = pointAt(path, k0);
  for (int k = k0 + 1; k <= from; ++k) {
    const QPointF pt = pointAt(path, k);
    length = lengthAfter(length, previous, pt);
    previous = pt;
  }

  p.save();
  const QRect tr = layout_.trackRect(path.track);
  // Intersected with the band's clip, so off-scale stretches of the curve are cut at the track's
  // edges.
  p.setClipRect(QRect(tr.left(), y0, tr.width(), y1 - y0), Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing, !layout_.options().oneBit);
  const double width = std::max(1, px(0.015));
  QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  if (path.curve.line == CurveLine::Dashed) pen.setDashPattern({5, 3});
  if (path.curve.line == CurveLine::Dotted) pen.setDashPattern({1, 2});
  QVector<QPointF> run;
  double runLength = 0;
  const auto flush = [&] {
    if (run.size() >= 2) {
      // Dash offsets are in pen widths; starting each run at its drawn length continues the
      // pattern as if the curve were drawn in one piece.
      pen.setDashOffset(runLength / width);
      p.setPen(pen);
      p.drawPolyline(run.constData(), int(run.size()));
    }
    run.clear();
  };
  for (int k = from; k <= to; ++k) {
    const QPointF pt = k == from ? previous : pointAt(path, k);
    if (k > from) length = lengthAfter(length, previous, pt);
    previous = pt;
    // A missing value ends the run, leaving a gap in the curve.
    if (std::isnan(pt.x())) {
      flush();
      continue;
    }
    if (run.isEmpty()) runLength = length;
    run.append(pt);
  }
  flush();
  p.restore();
}

void LogPlotRenderer::drawBorders(QPainter& p, int y0, int y1) const {
  QVector<int> xs;
  const auto add = [&](const QRect& r) { xs << r.left() << r.left() + r.width(); };
  for (int t = 0; t < layout_.trackCount(); ++t) add(layout_.trackRect(t));
  add(layout_.depthTrackRect());
  std::sort(xs.begin(), xs.end());
  // An edge shared by two rectangles gets one border line.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  for (int x : xs) p.fillRect(QRect(x, y0, 2, y1 - y0), Qt::black);
  const int left = xs.first(), right = xs.last() + 2;
  // The top and bottom borders span the outermost edges; the clip keeps only the parts inside the
  // band.
  p.fillRect(QRect(left, layout_.bodyTop(), right - left, 2), Qt::black);
  p.fillRect(QRect(left, layout_.bodyBottom() - 1, right - left, 2), Qt::black);
}

}  // namespace qx
