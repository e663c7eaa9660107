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
  // The track's edges in inches (left <= right); the read-out names a pointer beyond them.
  double trackLeft = 0;
  double trackRight = 0;
  bool active() const { return slope != intercept; }
  bool inTrack(double inches) const { return inches >= trackLeft - 1e-9 && inches <= trackRight + 1e-9; }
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

// The captions of the value and position labels for a pointer at image x (pixels from
// the image's left edge) of an image of the given horizontal resolution, in inches (zoom
// and scrolling are not taken into account). Both empty while the read-out is off. Beyond
// the track's edges the value caption says so instead of extending the scale.
struct CurveReadout {
  bool shown = false;
  bool outside = false;  // the pointer is beyond the track's edges
  double inches = 0;
  double value = 0;
  QString valueCaption;  // curve name (or "Val") + " =" + value "0.00", or kOutsideScale
  QString inchCaption;   // "Mouse @=" + inches "0.00" + " in"
};
inline const QString kOutsideScale = QStringLiteral("outside the scale");
CurveReadout curveReadout(const ScaleLine& line, bool logarithmic, const QString& curveName, double pointerX,
                          double xDpi);

// The labels' captions when the scale tools are shown: curve name + "=" and "Mouse @=".
QString valueToolCaption(const QString& curveName);
inline const QString kInchToolCaption = QStringLiteral("Mouse @=");

}  // namespace qx
