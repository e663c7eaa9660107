#pragma once
// The digitizing tool's work on one image, without a window: the track and depth settings,
// the curve being traced (its start and the points the user pinned), the curves already
// kept, and the LAS file of all of them. The window shows it and passes clicks and drags.

#include "digitize/DigitizeJob.h"
#include "digitize/DigitizedCurve.h"
#include "platform/imaging/DepthRegistration.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <map>
#include <vector>

namespace qx::digitize {

struct SessionSettings {
  TrackScale scale;
  QString scaleName;
  double from = 0, to = 0, step = 0;
  QString mnemonic, unit;
};

class DigitizeSession {
 public:
  // The image and its registration must outlive the session's use of them.
  DigitizeSession(const Raster& image, DepthRegistration registration);

  const DepthRegistration& registration() const { return registration_; }
  double dpi() const;

  // Why the settings cannot be traced on this image, or empty.
  QString problem(const SessionSettings& settings) const;

  // Traces the current curve from a start point (image row and column, as clicked). The
  // pinned points are kept when the start moves. Returns a message when it cannot.
  QString traceFrom(const SessionSettings& settings, QPointF start, const ProgressFn& progress = {});
  // Pins the current curve at a point (a dragged trace point) and traces it again
  // through every pinned point.
  QString pin(QPointF point, const ProgressFn& progress = {});
  bool hasCurrent() const { return !current_.trace.isEmpty(); }
  const DigitizedCurve& current() const { return current_; }
  const std::map<int, double>& pins() const { return pins_; }

  // Keeps the current curve and starts a new one.
  void keepCurrent();
  const QList<DigitizedCurve>& kept() const { return kept_; }
  // Every curve of the session: the kept ones, then the current one.
  QList<DigitizedCurve> curves() const;

  // The LAS log of every curve at the settings' depths, and writing it.
  LasLog lasLog(const SessionSettings& settings, const QString& wellName, const QString& depthUnit,
                const QString& source) const;
  QString saveLas(const SessionSettings& settings, const QString& wellName, const QString& depthUnit,
                  const QString& source, const QString& path) const;

  // The trace point of the current curve nearest an image point on its line within a
  // distance (image pixels): its row, or -1 (see Trace::nearestRow).
  int nearestTraceRow(QPointF point, double within) const;

 private:
  QString retrace(const ProgressFn& progress);

  const Raster& image_;
  DepthRegistration registration_;
  SessionSettings settings_;
  QPointF start_;
  std::map<int, double> pins_;
  DigitizedCurve current_;
  QList<DigitizedCurve> kept_;
};

}  // namespace qx::digitize
