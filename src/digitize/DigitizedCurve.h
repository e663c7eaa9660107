#pragma once
// A traced curve turned into log values: its track scale, its trace, and the values at a
// depth step, read through the depth registration (rows to depths) and the scale line of
// the curve value read-out (pixel columns to values).

#include "digitize/CurveTracer.h"
#include "interpretation/CurveScale.h"
#include "interpretation/CurveValue.h"
#include "platform/imaging/DepthRegistration.h"

#include <QString>
#include <optional>
#include <vector>

namespace qx::digitize {

constexpr double kNullValue = -999.25;

// The track a curve is read on: values at its edges and where the edges lie (inches from
// the image's left edge), linear or logarithmic.
struct TrackScale {
  double left = 0, right = 0;
  double leftPos = 0, rightPos = 0;
  bool logarithmic = false;

  static TrackScale fromCurveScale(const CurveScale& scale);
  ScaleLine line() const { return calcValMB(left, right, leftPos, rightPos, logarithmic); }
  // The value the read-out shows for a pointer at a pixel column.
  double valueAtColumn(double column, double dpi) const;
  // The pixel column the read-out takes for a position in inches.
  static double columnOfInches(double inches, double dpi);
  // Why the scale cannot be read on an image of this width and resolution; empty when it can.
  QString problem(int imageWidth, double dpi) const;
};

// The depths of a sampling: from, from + step, ... up to to (to itself when it falls on
// a step; steps are counted, not summed, so they do not drift).
std::vector<double> depthSteps(double from, double to, double step);

// Values of a traced curve at depths: kNullValue where the depth maps outside the image,
// the trace is missing, or the value is not a number.
std::vector<double> sampleCurve(const Trace& trace, const TrackScale& scale, const DepthRegistration& registration,
                                const std::vector<double>& depths, double dpi);

// One traced curve of a log: what the LAS file names it and how it was read.
struct DigitizedCurve {
  QString mnemonic;
  QString unit;
  QString description;  // the scale's name
  TrackScale scale;
  Trace trace;
};

}  // namespace qx::digitize
