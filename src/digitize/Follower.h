#pragma once
// The follower: steps a curve from row to row down (or up) the track.
//
// It keeps a course: the straight line through the last few rows where the curve was
// clearly seen; it takes the run that touches the one before or lies where the course
// leads, and holds its curve where another crosses or lies against it. Short gaps (a dash
// gap, a depth line over the curve) are bridged along a straight line, long ones left
// missing; a pinned point puts the curve there. Columns are track-relative inside, image
// columns in the trace.

#include "digitize/Trace.h"
#include "digitize/TrackRows.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qx::digitize {

// Following the curve in one direction from the start row; columns track-relative.
class Follower {
 public:
  // req gives the pinned points (anchors) and the resolution of the first row's pen.
  Follower(TrackRows& rows, const TraceRequest& req, double dpi);

  // Traces rows from, from + dir, ... to (inclusive) into out, starting at the run of ink
  // nearest to column x (track-relative) on the first row; tick is called once a row.
  void follow(int from, int to, int dir, double x, Trace& out, const std::function<void()>& tick);

  // The same a row at a time: the start row, then each next row in turn.
  void start(int from, int dir, double x, Trace& out);
  void advance(int row) { step(row); }

 private:
  void record(int row, double x) { out_->set(row, float(x + rows_.origin(row))); }
  void startAt(int row, double x);
  void confirm(int row, double x, const InkRun& r);
  double predicted(int row) const;
  void pin(int row, double x);
  void step(int row);
  void learn(int row, double x, bool trusted);
  void restartAt(int row, double x);
  void fillGap(int row, double x, bool pinned);

  TrackRows& rows_;
  const TraceRequest& req_;
  const double maxGap_, startTol_;
  double w0_;
  Trace* out_ = nullptr;
  int dir_ = 1;
  double xc_ = 0, v_ = 0;
  int rowc_ = 0;
  int prevA_ = 0, prevB_ = 0;
  double prevCentre_ = 0;
  bool hasPrev_ = false;
  int gapFrom_ = -1;
  std::optional<std::pair<int, double>> lastInk_;
  static constexpr size_t kHistory = 5;
  static constexpr double kMaxSlope = 12;  // pixels a row
  static constexpr int kCoastRows = 4;     // rows the slope is carried into a gap
  std::vector<std::pair<int, double>> history_;
  std::vector<InkRun> runs_;
  bool wall_ = false;
};

}  // namespace qx::digitize
