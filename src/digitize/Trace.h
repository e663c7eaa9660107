#pragma once
// What the curve tracer is asked (the track, the rows, the start, the pinned points, the
// sample rows) and what it gives back: a column per row, with how far the track's edges
// drifted there and the columns fitted at the sample rows.
//
// Positions are pixel columns with pixel centres on whole numbers (fractional: the
// darkness-weighted centre of the run).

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
  // The columns where the scale puts the track's edges: its border lines are looked for
  // near them and followed, and the track read between them. NaN: not looked for.
  double leftEdge = NAN, rightEdge = NAN;
  // The rows (fractional, ascending) whose columns will be read: the depths of the samples.
  // A curve plotted from samples at these depths is straight from one to the next, and is
  // fitted as such where they lie a few rows apart. Empty: the trace is read row by row.
  std::vector<double> sampleRows;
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
  // when a neighbouring row is missing. Between two samples fitted (see setSamples) it is
  // read off the straight line through them.
  double atRow(double row) const;
  // The columns fitted at the sample rows (ascending; NaN where the curve was not found).
  void setSamples(std::vector<double> rows, std::vector<double> columns) {
    sampleRows_ = std::move(rows);
    sampleColumns_ = std::move(columns);
  }
  // The row of the trace point nearest an image point (x, row) on the line drawn through
  // the points (a curve swinging across the track goes far along a row between two),
  // when the line passes within a distance of it: the point at the nearer end of that
  // piece of line; -1 when none passes so near.
  int nearestRow(double x, double row, double within) const;
  // Share of rows where the curve was found.
  double coverage() const;
  const std::vector<float>& columns() const { return x_; }

  // How far the track's own edges lie off where its scale puts them on a row (a scan fed
  // in askew or shifted), in pixels; 0 where they lie where the scale says.
  float drift(int row) const {
    const int i = row - first_;
    return i >= 0 && i < int(drift_.size()) ? drift_[size_t(i)] : 0.f;
  }
  void setDrift(int row, float d) {
    const int i = row - first_;
    if (i < 0 || i >= int(x_.size())) return;
    if (drift_.empty()) drift_.assign(x_.size(), 0.f);
    drift_[size_t(i)] = d;
  }
  // The column at a fractional row measured against the track's edges: where a scale
  // whose edges are the track's reads the curve.
  double scaleColumnAtRow(double row) const;

 private:
  int first_ = 0;
  std::vector<float> x_;
  std::vector<float> drift_;  // empty: none
  std::vector<double> sampleRows_, sampleColumns_;
};

}  // namespace qx::digitize
