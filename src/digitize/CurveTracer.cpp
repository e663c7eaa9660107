#include "digitize/CurveTracer.h"

#include "digitize/Follower.h"
#include "digitize/PathFinder.h"
#include "digitize/SampleFit.h"
#include "digitize/TrackRows.h"
#include "platform/core/AppError.h"

#include <algorithm>
#include <cmath>

namespace qx::digitize {

namespace {

// The runs near the start row that could be the curve, for an automatic start.
std::vector<double> startCandidates(TrackRows& rows, int row, int last, double dpi) {
  std::vector<InkRun> runs;
  bool wall = false;
  const int limit = std::min(last, row + std::max(4, int(0.1 * dpi)));
  for (int y = row; y <= limit; ++y) {
    rows.runs(y, 2, runs, wall);
    std::vector<double> xs;
    for (const InkRun& r : runs)
      if (r.width() <= 0.05 * dpi + 1) xs.push_back(r.centre);
    if (!xs.empty()) return xs;
  }
  return {};
}

}  // namespace

Trace traceCurve(const InkRows& image, const TraceRequest& request, const ProgressFn& progress) {
  TraceRequest req = request;
  req.row0 = std::max(0, req.row0);
  req.row1 = std::min(image.height() - 1, req.row1);
  if (req.row1 < req.row0 || req.x1 <= req.x0) return {};
  req.startRow = std::clamp(req.startRow, req.row0, req.row1);
  TrackRows rows(image, req.x0, req.x1);
  const double dpi = req.dpi > 0 ? req.dpi : 200;
  const int total = req.row1 - req.row0 + 1;
  int firstBlock = 0;
  std::vector<int> drift = edgeDrift(image, req, dpi, firstBlock);
  const bool drifted = !drift.empty();
  rows.setDrift(firstBlock, std::move(drift));

  double startX;
  if (req.startX) {
    startX = *req.startX - rows.origin(req.startRow);
  } else {
    // Every candidate is followed a little way; the one found in most rows starts.
    const std::vector<double> xs = startCandidates(rows, req.startRow, req.row1, dpi);
    if (xs.empty()) {
      startX = rows.width() / 2.0;
    } else {
      startX = xs.front();
      double bestCover = -1;
      const int probeEnd = std::min(req.row1, req.startRow + int(10 * dpi));
      for (size_t i = 0; i < xs.size() && i < 16; ++i) {
        Trace probe(req.startRow, std::vector<float>(size_t(probeEnd - req.startRow + 1), NAN));
        Follower f(rows, req, dpi);
        f.follow(req.startRow, probeEnd, 1, xs[i], probe, {});
        const double cover = probe.coverage();
        if (cover > bestCover + 1e-9) bestCover = cover, startX = xs[i];
      }
    }
  }

  long long done = 0;
  ProgressReporter reporter(progress, total);
  const auto tick = [&] {
    if ((++done & 255) == 0 && !reporter.update(done))
      throw AppError(ErrorCode::Cancelled, QStringLiteral("The trace was stopped."));
  };
  // The course (the follower's trace, which holds its curve through crossings) and the
  // cheapest path over the rows, drawn a little towards that course, which keeps to the
  // curve through dash gaps, swings and stretches where the follower lost it.
  Trace course(req.row0, std::vector<float>(size_t(total), NAN));
  Trace out(req.row0, std::vector<float>(size_t(total), NAN));
  PathFinder finder(rows, req, dpi);
  std::vector<InkRun> taken;
  // What each row's run along the path spans, for fitting the line through the samples.
  std::vector<std::pair<float, float>> seen(size_t(total), {NAN, NAN});
  const auto walk = [&](int to, int dir) {
    const bool broken = finder.find(req.startRow, to, dir, startX, course, taken, tick);
    const double pen = penWidth(taken, dpi);
    placePath(rows, req, dpi, req.startRow, dir, taken, pen, out);
    for (size_t i = 0; i < taken.size(); ++i) {
      const int row = req.startRow + int(i) * dir;
      if (taken[i].a >= 0 && !std::isnan(out.at(row)))
        seen[size_t(row - req.row0)] = {float(taken[i].a - 0.5 + rows.origin(row)), float(taken[i].b + 0.5 + rows.origin(row))};
    }
    return std::pair(pen, broken);
  };
  const auto [pen, broken] = walk(req.row1, 1);
  if (req.startRow > req.row0) walk(req.row0, -1);
  extendEnds(rows, req, dpi, out);
  if (!req.sampleRows.empty()) SampleFit(seen, req.row0, pen, broken).fit(req.sampleRows, req.anchors, out);
  if (drifted)
    for (int row = req.row0; row <= req.row1; ++row) out.setDrift(row, float(rows.drift(row)));
  if (progress) reporter.update(total);
  return out;
}

}  // namespace qx::digitize
