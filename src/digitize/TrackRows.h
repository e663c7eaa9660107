#pragma once
// The rows of a log track as the tracer reads them, and the drift of the track's edges.
//
// Each row of the track is read as runs of ink (dark pixels). Long vertical lines (track
// borders, solid grid lines, a little skewed too: columns inked down long unbroken
// stretches in most of a block's rows, which a curve swinging across the track from row
// to row is not) are taken out block by block, and a run that spans nearly the whole
// track (a depth line, or the pieces of a skewed one) hides the curve for that row.
//
// A scan fed in askew moves the track's border lines, and the curve with them: the borders
// are found near where the scale puts the track's edges and followed from block to block
// of rows, and the track is read between them.

#include "digitize/InkRows.h"
#include "digitize/Trace.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace qx::digitize {

// A run of ink on a row of the track.
struct InkRun {
  int a = 0, b = 0;  // first and last column, track-relative
  double centre = 0;
  int width() const { return b - a + 1; }
};

// The track's rows as runs of ink, read a block of rows at a time; columns that are ink
// in most rows of a block (vertical lines) are left out.
class TrackRows {
 public:
  static constexpr int kBlockRows = 128;  // rows per block when looking for vertical lines

  TrackRows(const InkRows& image, int x0, int x1) : image_(image), x0_(x0), w_(std::max(0, x1 - x0)) {}
  int width() const { return w_; }

  // Where the track's edges have drifted to, block by block from firstBlock (see
  // edgeDrift): each block's columns are read that far over, so that the track's columns
  // keep to its own edges.
  void setDrift(int firstBlock, std::vector<int> drift) {
    firstBlock_ = firstBlock;
    drift_ = std::move(drift);
    cache_.clear();
    lastRow_ = INT_MIN;
  }
  int drift(int row) const {
    if (drift_.empty()) return 0;
    const int b = std::clamp(row / kBlockRows - firstBlock_, 0, int(drift_.size()) - 1);
    return drift_[size_t(b)];
  }
  // The image column of the track's column 0 on a row.
  double origin(int row) const { return x0_ + drift(row); }
  // How many of the track's columns lie inside the image on a row (a drifted track may
  // reach past the image's side).
  int visibleWidth(int row) const {
    const int o = int(origin(row));
    return std::max(1, std::min(o + w_, image_.width()) - std::max(o, 0));
  }

  // Whether a run is a speck: a piece of ink that, with all the ink touching it, is no more
  // than `size` pixels across either way (scanner dust, a dot of a dotted grid line), where
  // a curve's stroke is a pen wide and goes on (a dotted curve's dots are a pen across).
  // Rows of another block are read where the drift puts the same track columns.
  bool speck(int row, const InkRun& r, int size);

  // The columns of a row's block taken out as vertical lines; null outside the image.
  const char* lineMask(int row);

  // The runs of a row at least minWidth wide; wall is set when the row holds a run across
  // nearly the whole track.
  void runs(int row, int minWidth, std::vector<InkRun>& out, bool& wall);

 private:
  struct Block {
    int top = 0, rows = 0;
    std::vector<uint8_t> dark;
    std::vector<char> line;
    std::vector<std::vector<std::pair<int, int>>> longRuns;  // per row: runs over kLongShare of the track
  };

  void allRuns(int row, std::vector<InkRun>& out, bool& wall);
  bool underDepthLine(int row);
  const Block& blockOf(int wanted);

  const InkRows& image_;
  int x0_, w_;
  int firstBlock_ = 0;
  std::vector<int> drift_;
  std::list<Block> cache_;
  int lastRow_ = INT_MIN;
  std::vector<InkRun> last_;
  // For speck(): the rows about the run and the pixels of the piece found so far.
  struct RowInk {
    const uint8_t* dark = nullptr;  // null outside the image
    const char* line = nullptr;
    int shift = 0;  // the row's columns from the run's row's
  };
  std::vector<RowInk> near_;
  std::vector<std::pair<int, int>> piece_;
  bool lastWall_ = false;
};

// How far the track's border lines have moved along the log, for each block of rows from
// row0's to row1's (the first block's index in firstBlock); empty when they do not move or
// are not found. A border is a column inked over most of a block's rows, looked for near
// the columns where the scale puts the track's edges (an edge at the image's side may have
// no border in the image: the other serves). The borders are first taken on the block
// where they lie nearest to those columns (both the same distance off, when both are used),
// then followed from block to block by the border nearest to the last place (a skewed scan
// moves it a pixel or so a block); a block where no border is seen keeps its neighbour's.
// The drift is counted from that first block: where a plot draws its borders a pixel off
// the scale's columns, or the scale was set on another scan, nothing is moved.
std::vector<int> edgeDrift(const InkRows& image, const TraceRequest& req, double dpi, int& firstBlock);

}  // namespace qx::digitize
