/*
 * Turns a track scale into a straight line from inches to value (or to log10 of the value) through
 * its two edge points, and reads that line at the pointer's position. Example: Gamma Ray 0 to 150
 * over 0 to 2.5 in gives slope 60 and intercept 0; a pointer at 150 px with 100 dpi is at 1.5 in,
 * which reads 90.
 */
#include "interpretation/CurveValue.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {
constexpr double kUnset = -999.25;

QString twoPlaces(double v) {
  QString text = QString::number(v, 'f', 2);
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  return text;
}
}  // namespace

// A log scale with a left value of 0 gets log 0, the same as a value of 1.
double log10OrZero(double v) { return v > 0 ? std::log10(v) : 0.0; }

// For an exponent outside ±50 the read-out shows 0.
double antiLog10(double v) { return v >= -50 && v <= 50 ? std::pow(10.0, v) : 0.0; }

ScaleLine calcValMB(double left, double right, double leftPos, double rightPos, bool logarithmic) {
  const double span = rightPos - leftPos;
  const double l = logarithmic ? log10OrZero(left) : left;
  const double r = logarithmic ? log10OrZero(right) : right;
  ScaleLine line;
  // With equal positions the slope would divide by zero. Setting both fields to -999.25 makes
  // slope equal intercept, so active() turns the read-out off.
  if (span == 0 || !std::isfinite(span)) return {kUnset, kUnset};
  line.slope = (r - l) / span;
  line.intercept = l - line.slope * leftPos;
  // min and max keep the track edges ordered when a scale runs right to left.
  line.trackLeft = std::min(leftPos, rightPos);
  line.trackRight = std::max(leftPos, rightPos);
  if (!std::isfinite(line.slope) || !std::isfinite(line.intercept)) return {kUnset, kUnset};
  return line;
}

ScaleLine calcValMB(const QString& left, const QString& right, const QString& leftPos, const QString& rightPos,
                    bool logarithmic) {
  return calcValMB(leadingNumber(left), leadingNumber(right), leadingNumber(leftPos), leadingNumber(rightPos),
                   logarithmic);
}

CurveReadout curveReadout(const ScaleLine& line, bool logarithmic, const QString& curveName, double pointerX,
                          double xDpi) {
  CurveReadout r;
  // The check also rejects a NaN resolution, because any comparison with NaN is false.
  if (!line.active() || !(xDpi > 0)) return r;
  r.inches = pointerX / xDpi;
  double v = line.intercept + line.slope * r.inches;
  if (logarithmic) v = antiLog10(v);
  r.shown = true;
  r.value = v;
  r.outside = !line.inTrack(r.inches);
  const QString name = curveName.isEmpty() ? QStringLiteral("Val") : curveName;
  // Example: "Gamma Ray =90.00". A pointer outside the track gives "Gamma Ray = outside the
  // scale".
  r.valueCaption = name + QStringLiteral(" =") + (r.outside ? QStringLiteral(" ") + kOutsideScale : twoPlaces(v));
  r.inchCaption = kInchToolCaption + twoPlaces(r.inches) + QStringLiteral(" in");
  return r;
}

QString valueToolCaption(const QString& curveName) { return curveName + QLatin1Char('='); }

}  // namespace qx
