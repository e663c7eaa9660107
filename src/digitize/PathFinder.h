#pragma once
// The path finder: where following fails (a dash or dot gap, a swing across the track
// between samples, a curve crossing ours, a depth line over it), the cheapest path over
// the rows bridges it; the runs the path takes are then placed as the trace, and the
// pen's width read off them.

#include "digitize/Trace.h"
#include "digitize/TrackRows.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qx::digitize {

// The cheapest way down (or up) the track from the start: a column in every row, found by
// dynamic programming over the rows. Ending a row on ink costs nothing, on white paper one;
// going along a row to another column costs a little a pixel over ink and one a pixel over
// white paper, so that the path keeps to ink that hangs together and bridges the fewest
// pixels of paper: a dash gap, a dot gap, a row hidden by a depth line. A vertical line
// taken out of the rows costs nothing to cross but something to ride along, and a depth
// line's rows are crossed at a small cost but not travelled. Specks are paper: on a scan
// they would be stepping stones for a way that cuts across a swing of the curve (down a grid
// line or over paper for a few rows, from speck to speck) rather than going out along the
// curve's dashes and back, and which way is cheaper would then hang on a pixel's shift of
// the plot against the dust. Each row's step is two sweeps over the track, so a row costs a
// few passes over its width whatever the curve does.
class PathFinder {
 public:
  PathFinder(TrackRows& rows, const TraceRequest& req, double dpi);

  // The path from row `from` (near column x, track-relative) to row `to` inclusive, in the
  // order walked: for each row the run of ink the path takes there (a of -1 where it
  // crosses paper, a line or a depth line). The course is followed into `course`
  // a row ahead of the path. tick is called once a row walked.
  // Returns whether the curve is dashed or dotted.
  bool find(int from, int to, int dir, double x, Trace& course, std::vector<InkRun>& taken,
            const std::function<void()>& tick);

 private:
  static constexpr float kFar = 1e30f;
  static constexpr float kInkMove = 0.002f, kPaperMove = 0.04f;
  static constexpr float kPaper = 1.0f, kOnLine = 0.6f, kOnWall = 0.3f;
  static constexpr double kCourseWeight = 0.3;
  static constexpr double kBrokenShare = 0.15;  // rows with a piece a dash gap along: a dashed curve

  void costs(int row);
  void step(const std::vector<float>& d, std::vector<float>& next, uint64_t* fromLeft, uint64_t* fromRight) const;
  void pinRow(int row, std::vector<float>& d) const;

  TrackRows& rows_;
  const TraceRequest& req_;
  const double dpi_;
  const int w_;
  const double startTol_;
  const double courseReach_;
  const int speck_;  // specks are this wide and tall at most
  const Trace* course_ = nullptr;
  std::vector<InkRun> runs_;
  std::vector<float> node_, move_;
};

// The pen's width in pixels, from the runs a path took: a stroke is as wide as the pen
// along a row where the curve runs steeply and as tall down a column where it runs level,
// and wider or taller elsewhere, so the pen is the most common of the widths of rows and
// the heights of columns (the usual pen of a plot when the path found too little ink).
double penWidth(const std::vector<InkRun>& taken, double dpi);

// The runs a path took turned into the trace. A pen a few pixels wide draws a level stroke
// a few rows thick, so a row's run spans the curve over the rows either side: where the
// curve passes a row, its column there is the middle of what the runs of the row and its
// neighbours share; where it turns, the turn lies half a pen in from the outer end that
// the runs of those rows share (as a curve drawn through samples a few rows apart turns
// at a sample); a steep stretch is at the centre of its run. Rows between ink (dash and
// dot gaps, rows under a depth line) go along a straight line when the gap is short and
// are missing when it is long; a pinned row is at its pin.
void placePath(const TrackRows& rows, const TraceRequest& req, double dpi, int from, int dir,
               const std::vector<InkRun>& taken, double pen, Trace& out);

// The first and the last depth of a plotted curve often lie under a line across the track
// (the plot's frame or a depth line drawn at the curve's first and last sample), which
// hides the curve there, or between two rows at the tip of its ink. Between two rows with
// the curve such rows are bridged; at the ends of the range there is nothing beyond to
// bridge to. The rows hidden that way at either end (up to a short gap), or a row or two
// at the tip, are read off the straight line through the nearest rows where the curve was
// placed, as a plotted curve runs straight into its end sample.
void extendEnds(TrackRows& rows, const TraceRequest& req, double dpi, Trace& out);

}  // namespace qx::digitize
