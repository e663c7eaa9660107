#pragma once
// Follows one curve of a log track down (or up) the image, row by row, from a start point.
//
// Each row of the track is read as runs of ink (dark pixels). Long vertical lines (track
// borders, solid grid lines, a little skewed too) are taken out block by block, and a run
// that spans nearly the whole track (a depth line, or the pieces of a skewed one) hides
// the curve for that row. The trace keeps a course: the straight line through the last
// few rows where the curve was clearly seen. In each row it takes the run that touches the
// run it took in the row before (or, after a gap, lies where the course leads) and is
// closest to where the course says the curve goes. A run about one pen wider than the
// curve's own line that barely moves is another line lying against it: the course holds
// through it. Wider runs are the curve's own swings across the track. Rows without ink
// (dashes, dots, a gap in a scan) are bridged along a straight line when the gap is short;
// longer gaps are missing rows, and the trace looks for its curve again in a window that
// widens with the gap. A pinned point sets the trace there and leads it both ways.
//
// Known limits: where the dash gap of a dashed curve falls on a solid curve crossing it,
// or two curves run together for a long stretch, the trace may go on along the other one
// (a pinned point puts it back); a log sampled every row or two, drawn as short level
// strokes, is followed only in part.
//
// Positions are pixel columns with pixel centres on whole numbers (fractional: the
// darkness-weighted centre of the run).

#include "digitize/InkRows.h"
#include "platform/imaging/Progress.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace qx::digitize {

struct TraceRequest {
  int x0 = 0, x1 = 0;      // track columns x0 .. x1 - 1
  int row0 = 0, row1 = 0;  // rows row0 .. row1 (inclusive)
  int startRow = 0;        // the row of the start point, row0 .. row1
  std::optional<double> startX;  // the start column; nothing: found automatically
  // Points the user pinned (row -> column): the trace passes through each of them.
  std::map<int, double> anchors;
  double dpi = 200;        // the image's resolution: gap and search lengths are in inches
};

class Trace {
 public:
  Trace() = default;
  Trace(int firstRow, std::vector<float> x) : first_(firstRow), x_(std::move(x)) {}
  int firstRow() const { return first_; }
  int rowCount() const { return int(x_.size()); }
  bool isEmpty() const { return x_.empty(); }
  // The column at a row; NaN where the curve was not found or the row is outside.
  float at(int row) const {
    const int i = row - first_;
    return i >= 0 && i < int(x_.size()) ? x_[size_t(i)] : NAN;
  }
  void set(int row, float x) {
    const int i = row - first_;
    if (i >= 0 && i < int(x_.size())) x_[size_t(i)] = x;
  }
  // Column at a fractional row (pixel centres on whole rows), linear between rows; NaN
  // when a neighbouring row is missing.
  double atRow(double row) const;
  // Share of rows where the curve was found.
  double coverage() const;
  const std::vector<float>& columns() const { return x_; }

 private:
  int first_ = 0;
  std::vector<float> x_;
};

// Traces the curve. Throws AppError(Cancelled) when the progress callback asks to stop.
// An automatic start takes, among the runs of ink near the start row, the one whose
// trace finds the curve in the most rows.
Trace traceCurve(const InkRows& image, const TraceRequest& request, const ProgressFn& progress = {});

}  // namespace qx::digitize
