/*
 * Keeps the interactive digitizing state for one image: the settings, the start point, the pins
 * (row to column), the current curve and the kept curves. traceFrom checks the settings and drops
 * the pins when the track or depth range changes, then retraces. pin adds an anchor and retraces.
 * retrace rebuilds the request through traceSetup, passes in the pins that fall within its rows,
 * and replaces the current curve only when the trace is accepted. keepCurrent moves the current
 * curve to the kept list, and lasLog samples every curve at one set of depths.
 */
#include "digitize/DigitizeSession.h"

#include "digitize/TraceAcceptance.h"
#include "platform/core/AppError.h"

#include <cmath>

namespace qx::digitize {

DigitizeSession::DigitizeSession(const Raster& image, DepthRegistration registration)
    : image_(image), registration_(std::move(registration)) {}

// The same 200 dpi fallback as the command-line job.
double DigitizeSession::dpi() const { return image_.xRes() > 0 ? image_.xRes() : 200; }

QString DigitizeSession::problem(const SessionSettings& s) const {
  if (image_.isNull()) return QStringLiteral("There is no image to digitize.");
  if (QString p = registrationProblem(registration_); !p.isEmpty()) return p;
  if (QString p = depthRangeProblem(s.from, s.to, s.step); !p.isEmpty()) return p;
  // Without a start column, only the track and depth checks of traceSetup apply here.
  return traceSetup(image_, s.scale, registration_, s.from, s.to, s.step, std::nullopt).problem;
}

QString DigitizeSession::traceFrom(const SessionSettings& settings, QPointF start, const ProgressFn& progress) {
  if (QString p = problem(settings); !p.isEmpty()) return p;
  // Only the track edges and the depth range decide whether pins survive. Changing just the step,
  // the scale values or the names keeps them.
  const bool sameTrack = hasCurrent() && settings.scale.leftPos == settings_.scale.leftPos &&
                         settings.scale.rightPos == settings_.scale.rightPos && settings.from == settings_.from &&
                         settings.to == settings_.to;
  if (!sameTrack) pins_.clear();
  settings_ = settings;
  start_ = start;
  return retrace(progress);
}

QString DigitizeSession::pin(QPointF point, const ProgressFn& progress) {
  if (!hasCurrent()) return QStringLiteral("Trace a curve first.");
  // Keyed by the rounded row, so pinning the same row again replaces the old column. For example,
  // y 120.4 pins row 120.
  pins_[int(std::lround(point.y()))] = point.x();
  return retrace(progress);
}

QString DigitizeSession::retrace(const ProgressFn& progress) {
  // The start column is passed as is, and its row is rounded to the nearest image row.
  TraceSetup setup = traceSetup(image_, settings_.scale, registration_, settings_.from, settings_.to, settings_.step, start_.x(),
                                int(std::lround(start_.y())));
  if (!setup.problem.isEmpty()) return setup.problem;
  // Pins outside this request's rows are skipped for this trace but stay in pins_.
  for (const auto& [row, x] : pins_)
    if (row >= setup.request.row0 && row <= setup.request.row1) setup.request.anchors[row] = x;
  Trace trace;
  try {
    trace = traceCurve(InkRows(image_), setup.request, progress);
  } catch (const AppError& e) {
    return e.text();
  }
  // Kept by the same rule as the command line's: the curve found at enough of the depth steps.
  const std::vector<double> values =
      sampleCurve(trace, settings_.scale, registration_, depthSteps(settings_.from, settings_.to, settings_.step), dpi());
  // On a refusal, current_ keeps the previous trace.
  if (QString refusal; !traceAccepted(values, &refusal)) return refusal;
  current_.trace = std::move(trace);
  current_.scale = settings_.scale;
  const LasNames names = lasNames(settings_.scaleName, settings_.mnemonic, settings_.unit);
  current_.mnemonic = names.mnemonic;
  current_.unit = names.unit;
  current_.description = settings_.scaleName;
  return {};
}

// Pins are cleared so the next curve does not inherit the kept curve's anchors.
void DigitizeSession::keepCurrent() {
  if (!hasCurrent()) return;
  kept_.append(current_);
  current_ = DigitizedCurve();
  pins_.clear();
}

QList<DigitizedCurve> DigitizeSession::curves() const {
  QList<DigitizedCurve> all = kept_;
  if (hasCurrent()) all.append(current_);
  return all;
}

LasLog DigitizeSession::lasLog(const SessionSettings& s, const QString& wellName, const QString& depthUnit,
                               const QString& source) const {
  LasLog log;
  log.wellName = wellName;
  log.depthUnit = depthUnit.isEmpty() ? QString(kDefaultDepthUnit) : depthUnit;
  log.source = source;
  log.depths = depthSteps(s.from, s.to, s.step);
  // Every curve is sampled at the same depths with the session's registration and dpi, but each
  // with its own scale.
  for (const DigitizedCurve& c : curves())
    log.curves.push_back({c.mnemonic, c.unit, c.description, sampleCurve(c.trace, c.scale, registration_, log.depths, dpi())});
  return log;
}

QString DigitizeSession::saveLas(const SessionSettings& s, const QString& wellName, const QString& depthUnit,
                                 const QString& source, const QString& path) const {
  // Only the depth range is checked before writing. Write errors come back as the message.
  if (QString p = depthRangeProblem(s.from, s.to, s.step); !p.isEmpty()) return p;
  try {
    writeLas(lasLog(s, wellName, depthUnit, source), path);
  } catch (const AppError& e) {
    return e.text();
  }
  return {};
}

int DigitizeSession::nearestTraceRow(QPointF point, double within) const {
  // -1 when there is no current curve.
  return hasCurrent() ? current_.trace.nearestRow(point.x(), point.y(), within) : -1;
}

}  // namespace qx::digitize
