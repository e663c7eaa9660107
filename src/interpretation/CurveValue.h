#pragma once
// Curve value read-out: the straight line (or straight line in log10) of a track scale,
// from its left and right values and positions, and the value under the pointer.

#include <QString>

namespace qx {

// Value = intercept + slope × inches (for a logarithmic scale, 10 to that power). Both 0
// at start; the read-out is on only while they differ.
struct ScaleLine {
  double slope = 0;
  double intercept = 0;
  bool active() const { return slope != intercept; }
};

// Base-10 logarithm of v for v > 0, else 0.
double log10OrZero(double v);
// 10 to the power v for -50 <= v <= 50, else 0.
double antiLog10(double v);

// The scale line from the left and right values and track edges (inches). A scale that
// cannot be computed (equal positions, a result out of range) gives -999.25 for both,
// which switches the read-out off.
ScaleLine calcValMB(double left, double right, double leftPos, double rightPos, bool logarithmic);
// The same from the texts of the four fields, read by their leading numbers.
ScaleLine calcValMB(const QString& left, const QString& right, const QString& leftPos, const QString& rightPos,
                    bool logarithmic);

// The captions of the value and position labels for a pointer at pixel x of an image of
// the given horizontal resolution: x + 2 pixels from the left edge, in inches (zoom and
// scrolling are not taken into account). Both empty while the read-out is off.
struct CurveReadout {
  bool shown = false;
  double inches = 0;
  double value = 0;
  QString valueCaption;  // curve name (or "Val") + " =" + value "0.00"
  QString inchCaption;   // "Mouse @=" + inches "0.00" + " in"
};
CurveReadout curveReadout(const ScaleLine& line, bool logarithmic, const QString& curveName, double pointerX,
                          double xDpi);

// The labels' captions when the scale tools are shown: curve name + "=" and "Mouse @=".
QString valueToolCaption(const QString& curveName);
inline const QString kInchToolCaption = QStringLiteral("Mouse @=");

}  // namespace qx
