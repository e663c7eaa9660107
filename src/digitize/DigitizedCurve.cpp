/*
 * Converts between inches, pixel columns and scale values for a track, and builds the grid of
 * depths at which curves are sampled. sampleCurve chains three mappings for each depth: depth to
 * row through the registration, row to column through the trace, and column to value through the
 * scale. If any link fails, that depth keeps kNullValue.
 */
#include "digitize/DigitizedCurve.h"

#include <cmath>

namespace qx::digitize {

TrackScale TrackScale::fromCurveScale(const CurveScale& scale) {
  TrackScale t;
  t.left = scale.leftValue.toDouble();
  t.right = scale.rightValue.toDouble();
  t.leftPos = scale.leftPos.toDouble();
  t.rightPos = scale.rightPos.toDouble();
  t.logarithmic = !scale.isLinear();
  return t;
}

double TrackScale::valueAtColumn(double column, double dpi) const {
  // Trace columns count pixel centres from 0; the read-out measures a pointer from the
  // left edge of the pixel under it, so a line centred on pixel i lies at i + 0.5.
  const CurveReadout r = curveReadout(line(), logarithmic, QString(), column + 0.5, dpi);
  // NaN when the read-out would show nothing at that column.
  return r.shown ? r.value : NAN;
}

// The inverse of the half-pixel shift in valueAtColumn. For example, 2 in at 200 dpi gives column
// 399.5, and 399.5 + 0.5 gives back 400 pixels.
double TrackScale::columnOfInches(double inches, double dpi) { return inches * dpi - 0.5; }

QString TrackScale::problem(int imageWidth, double dpi) const {
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(leftPos) || !std::isfinite(rightPos))
    return QStringLiteral("The scale holds a value that is not a number.");
  if (!(rightPos > leftPos))
    return QStringLiteral("The scale's right edge (%1 in) must lie right of its left edge (%2 in).")
        .arg(rightPos, 0, 'f', 2)
        .arg(leftPos, 0, 'f', 2);
  if (left == right) return QStringLiteral("The scale's left and right values are equal.");
  if (logarithmic && !(left > 0 && right > 0))
    return QStringLiteral("A logarithmic scale needs left and right values above 0.");
  if (!(dpi > 0)) return QStringLiteral("The image has no horizontal resolution.");
  const double widthInches = imageWidth / dpi;
  // The right edge may reach one column past the image's width.
  if (leftPos < 0 || columnOfInches(rightPos, dpi) > imageWidth + 1)
    return QStringLiteral("The scale's track (%1 in to %2 in) does not fit the image, which is %3 in wide.")
        .arg(leftPos, 0, 'f', 2)
        .arg(rightPos, 0, 'f', 2)
        .arg(widthInches, 0, 'f', 2);
  if (!line().active()) return QStringLiteral("The scale's line cannot be computed.");
  return {};
}

std::vector<double> depthSteps(double from, double to, double step) {
  std::vector<double> depths;
  if (!(step > 0) || !(to >= from)) return depths;
  // The 1e-9 keeps an end that falls on a step. For example, 0 to 0.3 by 0.1 divides to
  // 2.9999999999999996, so without it the 0.3 sample would be dropped.
  const long long n = (long long)(std::floor((to - from) / step + 1e-9));
  depths.reserve(size_t(n + 1));
  for (long long k = 0; k <= n; ++k) depths.push_back(from + double(k) * step);
  return depths;
}

std::vector<double> sampleCurve(const Trace& trace, const TrackScale& scale, const DepthRegistration& registration,
                                const std::vector<double>& depths, double dpi) {
  // Prefilled with kNullValue, so every skipped depth below stays null.
  std::vector<double> values(depths.size(), kNullValue);
  for (size_t i = 0; i < depths.size(); ++i) {
    const std::optional<double> row = registration.rowOfDepth(depths[i]);
    if (!row) continue;
    const double column = trace.scaleColumnAtRow(*row);
    if (std::isnan(column)) continue;
    const double v = scale.valueAtColumn(column, dpi);
    // Infinite or NaN values are left null as well.
    if (std::isfinite(v)) values[i] = v;
  }
  return values;
}

}  // namespace qx::digitize
