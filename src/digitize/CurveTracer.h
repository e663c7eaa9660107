#pragma once
// Follows one curve of a log track down (or up) the image, row by row, from a start point.
//
// Each row of the track is read as runs of ink (dark pixels). Long vertical lines (track
// borders, solid grid lines, a little skewed too: columns inked down long unbroken
// stretches in most of a block's rows, which a curve swinging across the track from row
// to row is not) are taken out block by block, and a run that spans nearly the whole
// track (a depth line, or the pieces of a skewed one) hides the curve for that row.
//
// Two passes go down the rows together. The follower keeps a course: the straight line
// through the last few rows where the curve was clearly seen; it takes the run that
// touches the one before or lies where the course leads, and holds its curve where
// another crosses or lies against it. The path finder then finds, by dynamic programming
// over the rows, the cheapest path from the start: rows on ink cost nothing, rows on
// paper cost one, going along a row costs a little over ink and more over paper, and
// leaving the course costs a little; specks (dust on a scan, a dotted grid line's dots:
// ink smaller than a pen that touches no other) count as paper. So the path keeps to ink
// that hangs together,
// bridges dash and dot gaps and scanner gaps the shortest way, and follows a curve that
// swings across the track between samples, where a course alone is lost. Each row is
// placed from the runs the path takes there and on the rows either side (the middle of
// what they share, or the outer end where the curve turns); short gaps between ink are
// bridged along a straight line, long ones are missing, and so are rows where the path
// meets ink only here and there (a grid line's dots in a track without its curve). A
// pinned point lets the path through it only, which mends the rows before it as well.
//
// A scan fed in askew moves the track's border lines, and the curve with them: the borders
// are found near where the scale puts the track's edges and followed from block to block
// of rows, the track is read between them, and the trace keeps how far they drifted, so
// that values are read against the track's own edges.
//
// A plotted curve is straight from one sample to the next. When the depths to be read are
// the plot's own samples, the columns there are fitted so that the pen drawn along the
// line through them covers the ink the path found, row by row: that reads a turn where
// the samples lie a row or two apart and the tip falls between rows, and carries the
// lines of a dashed curve on into the gaps where it turns. When the line cannot account
// for the ink (the curve turns between the depths read: another step, or an analogue
// curve), the trace stays as read row by row. Pinned points are corners of the line.
//
// Known limits: where the dash gap of a dashed curve falls on a solid curve crossing it,
// the path may go on along the solid one (a pinned point puts it back).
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

// Traces the curve. Throws AppError(Cancelled) when the progress callback asks to stop.
// An automatic start takes, among the runs of ink near the start row, the one whose
// trace finds the curve in the most rows.
Trace traceCurve(const InkRows& image, const TraceRequest& request, const ProgressFn& progress = {});

}  // namespace qx::digitize
