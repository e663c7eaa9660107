#pragma once
// One digitizing job: an image with its depth registration, a track scale, a depth range
// and step, a start point, and the LAS file to write. The command line and the window run
// the same checks and the same trace through these functions.

#include "digitize/DigitizedCurve.h"
#include "digitize/LasWriter.h"
#include "digitize/TraceAcceptance.h"
#include "interpretation/CurveScale.h"
#include "platform/imaging/DepthRegistration.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QString>
#include <optional>

namespace qx::digitize {

struct DigitizeRequest {
  QString image;
  QString scaleName;      // a name of the scales table
  double from = 0, to = 0, step = 0;
  std::optional<double> startX;  // inches from the image's left edge, at the from-depth
  QString mnemonic;       // empty: from the scale's name
  QString unit;           // empty: from the scale's name
  QString depthUnit = kDefaultDepthUnit;  // the depth column's unit
  QString output;         // the LAS file
};

struct DigitizeResult {
  bool ok = false;
  QString message;     // what went wrong, or a one-line summary
  int samples = 0;
  int missing = 0;
};

// The mnemonic and unit a curve of a named scale usually has in LAS files (GR and GAPI for
// "Gamma Ray", ...); the upper-case letters of the name and no unit for others.
QString defaultMnemonic(const QString& scaleName);
QString defaultUnit(const QString& scaleName);

// The mnemonic and unit a traced curve is written under: the ones asked for, else the
// scale's usual ones (its usual unit only when no mnemonic was asked for either).
struct LasNames {
  QString mnemonic, unit;
};
LasNames lasNames(const QString& scaleName, const QString& mnemonic, const QString& unit);

// Why the depth range and step cannot be sampled, or empty.
QString depthRangeProblem(double from, double to, double step);

// Why an image's depth registration cannot map depths ("calibrate first", pairs out of
// order or equal), or empty.
QString registrationProblem(const DepthRegistration& registration);

// The rows a depth range covers, the rows of its samples and the track columns of a scale
// on an image: the trace request for them, or a message.
struct TraceSetup {
  TraceRequest request;
  QString problem;
};
TraceSetup traceSetup(const Raster& image, const TrackScale& scale, const DepthRegistration& registration, double from,
                      double to, double step, std::optional<double> startColumn, std::optional<int> startRow = std::nullopt);

// The whole job without a window: reads the image and its depth registration, traces,
// samples and writes the LAS file. Nothing is written when anything fails.
DigitizeResult digitizeToLas(const DigitizeRequest& request, const QList<CurveScale>& scales,
                             const ProgressFn& progress = {});

}  // namespace qx::digitize
