/*
 * Lays out a log plot image and maps depths and curve values to pixels. The constructor checks the
 * options and turns the vertical scale into pixels per depth unit. It then picks the depth line
 * spacing and fixes the depth range. Finally it stacks the title, the header boxes and the body,
 * and places the tracks and the depth track. Tracks sit at the inch positions in the options only
 * when the depth track and every track have them; otherwise they share the width left after the
 * margins and the depth track. xOfValue and gridLines follow the same placement rule through
 * placedInInches, so curves and grids land in the same columns as the tracks.
 */
#include "LogPlotLayout.h"

#include "platform/core/AppError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMarginInches = 0.125;
constexpr double kDepthTrackInches = 0.8;
constexpr double kTitleInches = 0.6;
constexpr double kBoxInches = 0.32;

// Rounds to the nearest whole pixel: 0.125 in at 200 dpi gives 25.
int px(double inches, double dpi) { return int(std::lround(inches * dpi)); }

}  // namespace

LogPlotLayout::LogPlotLayout(const LogPlotOptions& options, const QString& depthUnit, double dataTop,
                             double dataBase)
    : options_(options), unit_(depthUnit) {
  const double dpi = options.dpi;
  // The negated comparisons also reject NaN, which fails every comparison.
  if (!(dpi >= 10 && dpi <= 2400) || !(options.scale > 0) || !(options.widthInches >= 2 && options.widthInches <= 40))
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("The plot's resolution, width or scale is out of range."));
  if (options.tracks.isEmpty() || options.tracks.size() > 3)
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("A log plot has one to three curve tracks."));
  const double inches = inchesPerUnit(depthUnit);
  if (inches <= 0)
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("The depth unit \"%1\" is not known.").arg(depthUnit));
  // Example: metres at 1:200 and 200 dpi give 39.37 / 200 * 200 ≈ 39.37 pixels per metre.
  pixelsPerUnit_ = inches / options.scale * dpi;
  steps_ = chooseSteps(pixelsPerUnit_);

  // Both zero means no range was asked for: the data's range is widened out to whole label steps.
  if (options.top == 0 && options.base == 0) {
    const double lo = std::min(dataTop, dataBase), hi = std::max(dataTop, dataBase);
    // The 1e-9 keeps a depth already on a step from moving a whole step out through rounding
    // error. Example: label step 5 and data from 1012.3 to 1497.8 give 1010 to 1500.
    top_ = std::floor(lo / steps_.label + 1e-9) * steps_.label;
    base_ = std::ceil(hi / steps_.label - 1e-9) * steps_.label;
    // Data at a single depth would otherwise give an empty body, so one label step is added.
    if (base_ <= top_) base_ = top_ + steps_.label;
  } else {
    top_ = std::min(options.top, options.base);
    base_ = std::max(options.top, options.base);
  }
  // Rounded up so the base still fits. A NaN range fails the first test, and the cap bounds the
  // image length.
  const double rows = std::ceil((base_ - top_) * pixelsPerUnit_);
  if (!(rows > 0) || rows > 2'000'000)
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("The depth range gives no image of a sensible length."));
  bodyRows_ = int(rows);

  width_ = px(options.widthInches, dpi);
  titleRows_ = options.titleLines.isEmpty() ? 0 : px(kTitleInches, dpi);
  boxRows_ = px(kBoxInches, dpi);
  // There is one box row per curve of the fullest track, and at least one row even when no track
  // has curves.
  qsizetype boxes = 1;
  for (const PlotTrack& t : options.tracks) boxes = std::max(boxes, t.curves.size());
  bodyTop_ = titleRows_ + int(boxes) * boxRows_;

  // Each span is clamped to the image, its right edge at most two pixels short of the width, and
  // it is at least one pixel wide.
  if (placedInInches()) {
    const auto span = [&](double l, double r) {
      const int x0 = std::max(0, int(std::lround(xOfInches(l))));
      const int x1 = std::min(width_ - 2, int(std::lround(xOfInches(r))));
      return QRect(x0, bodyTop_, std::max(1, x1 - x0), bodyRows_);
    };
    for (const PlotTrack& t : options.tracks) tracks_.append(span(t.leftInches, t.rightInches));
    depthTrack_ = span(options.depthLeftInches, options.depthRightInches);
    return;
  }
  const int margin = px(kMarginInches, dpi);
  const int depthWidth = px(kDepthTrackInches, dpi);
  // Integer division: any leftover pixels stay right of the last track.
  const int trackWidth = (width_ - 2 * margin - depthWidth) / int(options.tracks.size());
  int x = margin;
  // The depth track goes in before the second track, so the first track lies left of it; with a
  // single track it is placed after that track.
  for (int i = 0; i < options.tracks.size(); ++i) {
    if (i == 1) {
      depthTrack_ = QRect(x, bodyTop_, depthWidth, bodyRows_);
      x += depthWidth;
    }
    tracks_.append(QRect(x, bodyTop_, trackWidth, bodyRows_));
    x += trackWidth;
  }
  if (options.tracks.size() == 1) depthTrack_ = QRect(x, bodyTop_, depthWidth, bodyRows_);
}

bool LogPlotLayout::placedInInches() const {
  // The default of -1 counts as unset, as does a right edge not beyond the left.
  const auto placed = [](double l, double r) { return l >= 0 && r > l; };
  if (!placed(options_.depthLeftInches, options_.depthRightInches)) return false;
  for (const PlotTrack& t : options_.tracks)
    if (!placed(t.leftInches, t.rightInches)) return false;
  return true;
}

double LogPlotLayout::xOfValue(int track, const PlotCurve& curve, double value) const {
  if (std::isnan(value)) return kNaN;
  double t;
  if (curve.logarithmic) {
    // A logarithm needs positive numbers; NaN marks the value as having no position.
    if (value <= 0 || curve.left <= 0 || curve.right <= 0) return kNaN;
    t = (std::log10(value) - std::log10(curve.left)) / (std::log10(curve.right) - std::log10(curve.left));
  } else {
    // t runs from 0 at the left value to 1 at the right. A reversed scale simply runs it the other
    // way, and off-scale values give t outside 0..1.
    t = (value - curve.left) / (curve.right - curve.left);
  }
  // A scale whose two ends are equal divides by zero here.
  if (!std::isfinite(t)) return kNaN;
  double x0, x1;
  const PlotTrack& tr = options_.tracks[track];
  // The curve's own inch span wins, then the track's inch placement, then the computed track
  // rectangle.
  if (curve.leftInches >= 0 && curve.rightInches > curve.leftInches) {
    x0 = xOfInches(curve.leftInches);
    x1 = xOfInches(curve.rightInches);
  } else if (placedInInches()) {
    x0 = xOfInches(tr.leftInches);
    x1 = xOfInches(tr.rightInches);
  } else {
    x0 = tracks_[track].left();
    x1 = x0 + tracks_[track].width();
  }
  // Example: a 0 to 150 scale over x 25..425 puts the value 75 at t = 0.5, x = 225.
  return x0 + t * (x1 - x0);
}

QVector<QPair<double, bool>> LogPlotLayout::gridLines(int track) const {
  QVector<QPair<double, bool>> lines;
  const QRect r = tracks_[track];
  const PlotTrack& t = options_.tracks[track];
  const PlotCurve* logCurve = nullptr;
  for (const PlotCurve& c : t.curves)
    if (c.logarithmic && !logCurve) logCurve = &c;
  if (t.logarithmic && logCurve) {
    const PlotCurve& c = *logCurve;
    const double lo = std::min(c.left, c.right), hi = std::max(c.left, c.right);
    if (lo <= 0) return lines;
    // Example: a scale from 0.2 to 2000 gives lines at 0.3 to 0.9, 1 to 9, and so on up to 1000.
    // Values on the ends themselves are skipped, and each power of ten is major.
    for (int k = int(std::floor(std::log10(lo))); k <= int(std::ceil(std::log10(hi))); ++k) {
      for (int m = 1; m <= 9; ++m) {
        const double v = m * std::pow(10.0, k);
        if (v <= lo * (1 + 1e-9) || v >= hi * (1 - 1e-9)) continue;
        lines.append({xOfValue(track, c, v), m == 1});
      }
    }
  } else if (placedInInches()) {
    const double x0 = xOfInches(t.leftInches), x1 = xOfInches(t.rightInches);
    // Nine lines at tenths; the fifth, in the middle, is major.
    for (int i = 1; i < 10; ++i) lines.append({x0 + (x1 - x0) * i / 10.0, i == 5});
  } else {
    for (int i = 1; i < 10; ++i) lines.append({r.left() + r.width() * i / 10.0, i == 5});
  }
  return lines;
}

double LogPlotLayout::inchesPerUnit(const QString& unit) {
  const QString u = unit.trimmed().toUpper();
  // 1 / 0.0254 ≈ 39.37 inches per metre.
  if (u == u"M" || u == u"METRE" || u == u"METRES" || u == u"METER" || u == u"METERS") return 1 / 0.0254;
  if (u == u"FT" || u == u"F" || u == u"FEET" || u == u"FOOT") return 12;
  return 0;
}

DepthSteps LogPlotLayout::chooseSteps(double pixelsPerUnit) {
  constexpr double kMinorPx = 20, kLabelPx = 120;
  DepthSteps s;
  // A zero, negative, NaN or infinite resolution keeps the default steps 1, 5 and 5.
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return s;
  // Starts one power of ten at or below the spacing worth 20 pixels and climbs 1, 2, 5, 10, 20,
  // ... Example: at 39.37 px/m it starts at 0.1, tries 0.1, 0.2 and 0.5 (19.7 px, too close) and
  // stops at 1.
  double decade = std::pow(10.0, std::floor(std::log10(kMinorPx / pixelsPerUnit)));
  int mantissa = 1;
  while (mantissa * decade * pixelsPerUnit < kMinorPx * (1 - 1e-9)) {
    if (mantissa == 1) {
      mantissa = 2;
    } else if (mantissa == 2) {
      mantissa = 5;
    } else {
      mantissa = 1;
      decade *= 10;
    }
  }
  s.minor = mantissa * decade;
  // Major lines fall every 5 minor steps, or every 2 when the minor step is a 5, so majors sit on
  // 5 or 10 times the decade.
  s.major = s.minor * (mantissa == 5 ? 2 : 5);
  // Labels on every major line, or on every 2nd, 5th, 10th, 20th... one when they would crowd.
  const double factors[] = {1, 2, 5};
  // This ends for any finite positive resolution because the label step grows tenfold each round.
  // Example: major 5 at 39.37 px/m is already 197 px, so labels go on every major line.
  for (double scale = 1;; scale *= 10) {
    for (double f : factors) {
      s.label = s.major * f * scale;
      if (s.label * pixelsPerUnit >= kLabelPx * (1 - 1e-9)) return s;
    }
  }
}

bool LogPlotLayout::isResistivity(const QString& mnemonic, const QString& unit) {
  const QString u = unit.trimmed().toUpper();
  // A unit beginning OHM decides at once; conductivity units rule a curve out before the mnemonic
  // is looked at.
  if (u.startsWith(u"OHM")) return true;
  if (u.contains(u"MHO") || u.contains(u"S/M")) return false;  // conductivity
  static const char* const kPrefixes[] = {"ILD", "ILM", "RES", "LLD", "LLS", "MSFL", "SFL", "RILD", "RILM",
                                          "IDPH", "IMPH", "RT",  "RXO", "IDID", "IDIM", "AT9", "AT6"};
  const QString m = mnemonic.trimmed().toUpper();
  // Prefix matching: any mnemonic starting with one of these, such as RT followed by anything,
  // counts.
  for (const char* p : kPrefixes)
    if (m.startsWith(QLatin1String(p))) return true;
  return false;
}

QString LogPlotLayout::logicalSizeText(int width, int height, double dpi) {
  // Example: 1650 × 5592 pixels at 200 dpi gives "8.25^27.96".
  return QString::number(width / dpi, 'f', 2) + u'^' + QString::number(height / dpi, 'f', 2);
}

}  // namespace qx
