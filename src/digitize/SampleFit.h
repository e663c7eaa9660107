#pragma once
// The sample fit: turns the ink a path followed into a column per sample row, where the
// depths to be read are the plot's own samples, and draws the trace along the line
// through them.

#include "digitize/Trace.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace qx::digitize {


// A curve plotted from samples is a straight line from one sample's row to the next, drawn
// with a round pen. Where the samples lie a few rows apart, a row's ink spans all of the
// line that passes within half a pen of it, and a turn's tip lies wherever its sample
// falls between rows, so no row's ink shows the sample's column. The columns at the sample
// rows are fitted instead: each is moved until the pen drawn along the line through them
// covers, row by row, what the path found (the ends of the run it took). A dashed or dotted
// curve hides part of the line in its gaps, so ink the line does not reach counts in full
// and line over no ink counts less; a run swollen by another curve counts only so far.
class SampleFit {
  static constexpr int kFitPart = 4096;  // samples settled together on one thread

 public:
  // seen: each row's run along the path as pixel edges in image columns (NaN: none), from
  // row0; pen: the pen's width; broken: a dashed or dotted curve.
  SampleFit(const std::vector<std::pair<float, float>>& seen, int row0, double pen, bool broken);

  // Fits the columns at the sample rows, starting from the trace's, and draws the trace
  // along the fitted line wherever it was found, if the line accounts for the ink.
  void fit(const std::vector<double>& sampleRows, const std::map<int, double>& anchors, Trace& out);

 private:
  bool valid(int k) const { return k >= 0 && k < int(y_.size()) && !std::isnan(x_[size_t(k)]); }
  double lineAt(int k, double row) const;

  // The pen drawn along the line from one sample to the next.
  struct Piece {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    double slope = 0;      // columns a row along the line
    double half = 0;       // half the pen's width along a row
    double across = NAN;   // columns between the perpendiculars at the ends; NaN: an upright piece
    double lean = 0;       // how far the perpendicular at the start moves a row
    // Adds where the piece meets a row to [lo, hi].
    void onRow(double row, double& lo, double& hi) const;
  };
  Piece piece(int k) const;
  double miss(double e, double weight) const;
  void settle(int from, int to);
  int reach() const;
  void settleAll();
  void penOnRow(int row, int first, int last, double& lo, double& hi) const;
  const std::pair<float, float>* seenAt(int row) const;

  // The rows that sample k's column moves, each with its ink and what the rest of the line
  // covers there: a move is costed from the two pieces of line that meet at k alone.
  struct Window {
    int k = 0;
    // Where the sample's column may lie: no further out than the ink of the rows about it
    // reaches (a dash gap further for a dashed or dotted curve, whose turn may lie in one),
    // and where it lies if the curve turns there.
    double least = -INFINITY, most = INFINITY, turnLeft = NAN, turnRight = NAN;
    std::vector<int> rows;
    std::vector<const std::pair<float, float>*> seen;
    std::vector<double> lo, hi;
    std::vector<Piece> others;
  };
  void open(int k, Window& w) const;
  double cost(const Window& w, double x);
  double unexplained() const;

  const std::vector<std::pair<float, float>>& seen_;
  const int row0_;
  const double radius_, clip_, over_, slack_;
  std::vector<double> y_, x_;
  std::vector<char> pinned_;
};

}  // namespace qx::digitize
