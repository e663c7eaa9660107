#include "digitize/CurveTracer.h"

#include "platform/core/AppError.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <list>
#include <numeric>
#include <thread>

namespace qx::digitize {

namespace {

// A value kept a row at a time, at a fractional row (pixel centres on whole rows): linear
// between the rows either side, NaN when either is.
template <class ValueAt>
double betweenRows(double row, ValueAt valueAt) {
  const double r0 = std::floor(row);
  const double t = row - r0;
  const float a = valueAt(int(r0));
  if (t < 1e-9) return a;
  const float b = valueAt(int(r0) + 1);
  return a + (b - a) * t;
}

}  // namespace

double Trace::atRow(double row) const {
  const auto next = std::upper_bound(sampleRows_.begin(), sampleRows_.end(), row);
  if (next != sampleRows_.begin() && next != sampleRows_.end()) {
    const size_t k = size_t(next - sampleRows_.begin()) - 1;
    const double x0 = sampleColumns_[k], x1 = sampleColumns_[k + 1];
    if (!std::isnan(x0) && !std::isnan(x1))
      return x0 + (x1 - x0) * (row - sampleRows_[k]) / (sampleRows_[k + 1] - sampleRows_[k]);
  } else if (next == sampleRows_.end() && !sampleRows_.empty() && row == sampleRows_.back() &&
             !std::isnan(sampleColumns_.back())) {
    return sampleColumns_.back();
  }
  return betweenRows(row, [this](int r) { return at(r); });
}

double Trace::scaleColumnAtRow(double row) const {
  return atRow(row) - betweenRows(row, [this](int r) { return drift(r); });
}

int Trace::nearestRow(double x, double row, double within) const {
  int best = -1;
  double bestD = within;
  const int r0 = int(std::floor(row - within)) - 1, r1 = int(std::ceil(row + within));
  for (int r = r0; r <= r1; ++r) {
    const float a = at(r), b = at(r + 1);
    if (std::isnan(a)) continue;
    // The piece from this row's point to the next one's, or the point alone.
    const double dx = std::isnan(b) ? 0 : b - a, dy = std::isnan(b) ? 0 : 1;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - a) * dx + (row - r) * dy) / len2, 0.0, 1.0) : 0;
    const double d = std::hypot(a + t * dx - x, r + t * dy - row);
    if (d <= bestD) bestD = d, best = t <= 0.5 ? r : r + 1;
  }
  return best;
}

double Trace::coverage() const {
  if (x_.empty()) return 0;
  const auto found = std::count_if(x_.begin(), x_.end(), [](float v) { return !std::isnan(v); });
  return double(found) / double(x_.size());
}

namespace {

constexpr int kBlockRows = 128;      // rows per block when looking for vertical lines
constexpr double kLineShare = 0.6;   // a column inked in this share of a block's rows (in long stretches) is a line
constexpr int kInkLevel = 128;       // darkness from which a pixel is ink
constexpr int kMergeGap = 3;         // runs split by a line taken out (this wide at most) are one
constexpr double kWallShare = 0.9;   // a run over this share of the track is a depth line
constexpr double kLongShare = 0.2;   // runs this long may be pieces of a skewed depth line
constexpr double kLeastInk = 0.15;   // share of rows about a row with ink under the path, for a curve

constexpr int kLineStretch = 8;      // rows a line inks down a column without a break, at least

// Counts, column by column over a block of rows, the ink that lies in stretches down the
// column long enough for a line: a curve that swings across the track from row to row inks
// a column in many of a block's rows too, but a row or a few at a time.
class ColumnInk {
 public:
  explicit ColumnInk(int width) : count_(size_t(width), 0), stretch_(size_t(width), 0) {}
  void add(const std::vector<uint8_t>& dark) {
    const size_t n = count_.size();
    int* count = count_.data();
    int* stretch = stretch_.data();
    const uint8_t* d = dark.data();
    for (size_t c = 0; c < n; ++c) {  // without branches, so that it runs many columns at once
      const bool ink = d[c] >= kInkLevel;
      const int s = stretch[c];
      count[c] += !ink && s >= kLineStretch ? s : 0;
      stretch[c] = ink ? s + 1 : 0;
    }
  }
  // The counts of the rows added since the last call, which starts a new block.
  std::vector<int> take() {
    for (size_t c = 0; c < count_.size(); ++c) end(c);
    std::vector<int> out(count_.size(), 0);
    out.swap(count_);
    return out;
  }

 private:
  void end(size_t c) {
    if (stretch_[c] >= kLineStretch) count_[c] += stretch_[c];
    stretch_[c] = 0;
  }
  std::vector<int> count_, stretch_;
};

struct Run {
  int a = 0, b = 0;  // first and last column, track-relative
  double centre = 0;
  int width() const { return b - a + 1; }
};

// The track's rows as runs of ink, read a block of rows at a time; columns that are ink
// in most rows of a block (vertical lines) are left out.
class TrackRows {
 public:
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
  bool speck(int row, const Run& r, int size) {
    if (r.width() > size) return false;
    // The rows the piece may reach, each looked up once (two blocks at most, both kept).
    near_.assign(size_t(2 * size + 1), RowInk{});
    for (int y = std::max(0, row - size); y <= std::min(image_.height() - 1, row + size); ++y) {
      const Block& b = blockOf(y);
      near_[size_t(y - row + size)] = {b.dark.data() + size_t(y - b.top) * size_t(w_), b.line.data(),
                                       int(origin(row)) - int(origin(y))};
    }
    const auto ink = [&](int y, int c) {
      const RowInk& n = near_[size_t(y - row + size)];
      const int x = c + n.shift;
      return n.dark && x >= 0 && x < w_ && !n.line[x] && n.dark[x] >= kInkLevel;
    };
    piece_.clear();
    size_t next = 0;
    const auto add = [&](int y, int c) {
      if (std::find(piece_.begin(), piece_.end(), std::pair(y, c)) == piece_.end() && ink(y, c)) piece_.push_back({y, c});
    };
    for (int c = r.a; c <= r.b; ++c) add(row, c);
    int top = row, bottom = row, left = r.a, right = r.b;
    while (next < piece_.size()) {
      const auto [y, c] = piece_[next++];
      top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, c), right = std::max(right, c);
      if (bottom - top >= size || right - left >= size) return false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dy || dx) add(y + dy, c + dx);
    }
    return true;
  }

  // The columns of a row's block taken out as vertical lines; null outside the image.
  const char* lineMask(int row) {
    if (row < 0 || row >= image_.height() || w_ == 0) return nullptr;
    return blockOf(row).line.data();
  }

  // The runs of a row at least minWidth wide; wall is set when the row holds a run across
  // nearly the whole track.
  void runs(int row, int minWidth, std::vector<Run>& out, bool& wall) {
    // The follower and the path finder ask for the same row one after the other.
    if (row != lastRow_) {
      allRuns(row, last_, lastWall_);
      lastRow_ = row;
    }
    wall = lastWall_;
    out.clear();
    for (const Run& r : last_)
      if (r.width() >= minWidth) out.push_back(r);
  }

 private:
  void allRuns(int row, std::vector<Run>& out, bool& wall) {
    out.clear();
    wall = false;
    if (row < 0 || row >= image_.height() || w_ == 0) return;
    const Block& block = blockOf(row);
    const uint8_t* dark = block.dark.data() + size_t(row - block.top) * size_t(w_);
    const char* line = block.line.data();
    int x = 0;
    while (x < w_) {
      if (dark[x] < kInkLevel || line[x]) {
        ++x;
        continue;
      }
      Run r{x, x, 0};
      int gap = 0;
      for (int k = x + 1; k < w_; ++k) {
        if (dark[k] >= kInkLevel && !line[k]) {
          r.b = k;
          gap = 0;
        } else if (!line[k] || ++gap > kMergeGap) {
          break;  // only a line taken out joins the two sides
        }
      }
      x = r.b + 1;
      const int seen = visibleWidth(row);
      if (r.width() >= kWallShare * seen || (r.width() >= kLongShare * seen && underDepthLine(row))) {
        wall = true;
        continue;
      }
      double sum = 0, weighted = 0;
      for (int k = std::max(0, r.a - 1); k <= std::min(w_ - 1, r.b + 1); ++k) {
        if (line[k] || dark[k] < 32) continue;
        sum += dark[k];
        weighted += dark[k] * double(k);
      }
      r.centre = sum > 0 ? weighted / sum : (r.a + r.b) / 2.0;
      out.push_back(r);
    }
  }

  struct Block {
    int top = 0, rows = 0;
    std::vector<uint8_t> dark;
    std::vector<char> line;
    std::vector<std::vector<std::pair<int, int>>> longRuns;  // per row: runs over kLongShare of the track
  };

  // A depth line, even a skewed one that steps from row to row, covers nearly the whole
  // track with long runs in a few neighbouring rows; a swing of the curve does not.
  bool underDepthLine(int row) {
    std::vector<std::pair<int, int>> spans;
    for (int y = std::max(0, row - 2); y <= std::min(image_.height() - 1, row + 2); ++y) {
      const Block& b = blockOf(y);
      // Straight depth lines are walls of their own rows; only pieces count here.
      for (const auto& run : b.longRuns[size_t(y - b.top)])
        if (run.second - run.first + 1 < kWallShare * visibleWidth(y)) spans.push_back(run);
    }
    std::sort(spans.begin(), spans.end());
    int covered = 0, end = -1;
    for (const auto& [a, b] : spans) {
      if (b <= end) continue;
      covered += b - std::max(a, end + 1) + 1;
      end = b;
    }
    return covered >= kWallShare * visibleWidth(row);
  }

  const Block& blockOf(int wanted) {
    const int top = wanted / kBlockRows * kBlockRows;
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->top == top) {
        cache_.splice(cache_.begin(), cache_, it);
        return cache_.front();
      }
    Block b;
    b.top = top;
    b.rows = std::min(kBlockRows, image_.height() - top);
    b.dark.resize(size_t(b.rows) * size_t(w_));
    ColumnInk columns(w_);
    std::vector<uint8_t> line;
    for (int y = 0; y < b.rows; ++y) {
      image_.read(top + y, int(origin(top)), int(origin(top)) + w_, line);
      std::copy(line.begin(), line.end(), b.dark.begin() + ptrdiff_t(y) * w_);
      columns.add(line);
    }
    const std::vector<int> inked = columns.take();
    b.line.resize(size_t(w_));
    const int needed = std::max(8, int(std::ceil(kLineShare * b.rows)));
    for (int x = 0; x < w_; ++x) b.line[size_t(x)] = inked[size_t(x)] >= needed;
    b.longRuns.resize(size_t(b.rows));
    const int longWidth = std::max(4, int(kLongShare * w_));
    for (int y = 0; y < b.rows; ++y) {
      const uint8_t* dark = b.dark.data() + size_t(y) * size_t(w_);
      for (int x = 0; x < w_;) {
        if (dark[x] < kInkLevel && !b.line[size_t(x)]) {
          ++x;
          continue;
        }
        int e = x;
        while (e + 1 < w_ && (dark[e + 1] >= kInkLevel || b.line[size_t(e + 1)])) ++e;
        if (e - x + 1 >= longWidth) b.longRuns[size_t(y)].push_back({x, e});
        x = e + 1;
      }
    }
    cache_.push_front(std::move(b));
    if (cache_.size() > 3) cache_.pop_back();
    return cache_.front();
  }

  const InkRows& image_;
  int x0_, w_;
  int firstBlock_ = 0;
  std::vector<int> drift_;
  std::list<Block> cache_;
  int lastRow_ = INT_MIN;
  std::vector<Run> last_;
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
std::vector<int> edgeDrift(const InkRows& image, const TraceRequest& req, double dpi, int& firstBlock) {
  const bool useLeft = req.leftEdge >= 1.5, useRight = req.rightEdge <= image.width() - 2.5;
  if (!(useLeft || useRight) || !(req.rightEdge > req.leftEdge)) return {};
  const int reach = int(std::ceil(0.5 * dpi));  // how far a border is looked for
  const double near = 0.1 * dpi;                // how far off the scale's columns the first may lie
  constexpr double kFollow = 3;                 // pixels a border moves from a block to the next
  // Columns past the image's sides read white: only those inside are read.
  const int left = std::max(0, int(std::floor(req.leftEdge)) - reach);
  const int right = std::min(image.width(), int(std::ceil(req.rightEdge)) + reach + 1);
  if (right <= left) return {};
  firstBlock = req.row0 / kBlockRows;
  const int blocks = req.row1 / kBlockRows - firstBlock + 1;
  // Per block, the borders' offsets from each edge: centres of line columns within reach.
  std::vector<std::vector<double>> offL(static_cast<size_t>(blocks)), offR(static_cast<size_t>(blocks));
  std::vector<uint8_t> dark;
  ColumnInk columns(right - left);
  for (int b = 0; b < blocks; ++b) {
    const int top = (firstBlock + b) * kBlockRows, rows = std::min(kBlockRows, image.height() - top);
    for (int y = top; y < top + rows; ++y) {
      image.read(y, left, right, dark);
      columns.add(dark);
    }
    const std::vector<int> inked = columns.take();
    const int needed = std::max(8, int(std::ceil(kLineShare * rows)));
    for (int c = 0; c < right - left;) {
      if (inked[size_t(c)] < needed) {
        ++c;
        continue;
      }
      int e = c;
      while (e + 1 < right - left && inked[size_t(e + 1)] >= needed) ++e;
      const double centre = left + (c + e) / 2.0;
      if (useLeft && std::fabs(centre - req.leftEdge) <= reach) offL[size_t(b)].push_back(centre - req.leftEdge);
      if (useRight && std::fabs(centre - req.rightEdge) <= reach) offR[size_t(b)].push_back(centre - req.rightEdge);
      c = e + 1;
    }
  }
  int ref = -1;
  double start = 0;
  const auto consider = [&](int b, double offset) {
    if (std::fabs(offset) <= near && (ref < 0 || std::fabs(offset) < std::fabs(start))) ref = b, start = offset;
  };
  for (int b = 0; b < blocks; ++b) {
    if (useLeft && useRight) {
      for (double l : offL[size_t(b)])
        for (double r : offR[size_t(b)])
          if (std::fabs(l - r) <= 2) consider(b, (l + r) / 2);
    } else {
      for (double o : useLeft ? offL[size_t(b)] : offR[size_t(b)]) consider(b, o);
    }
  }
  if (ref < 0) return {};
  const auto follow = [&](int b, double last) {
    double sum = 0;
    int n = 0;
    for (const auto* offs : {&offL[size_t(b)], &offR[size_t(b)]}) {
      const double* best = nullptr;
      for (const double& o : *offs)
        if (std::fabs(o - last) <= kFollow && (!best || std::fabs(o - last) < std::fabs(*best - last))) best = &o;
      if (best) sum += *best, ++n;
    }
    return n ? sum / n : last;
  };
  std::vector<int> drift(size_t(blocks), 0);
  double last = start;
  for (int b = ref + 1; b < blocks; ++b) drift[size_t(b)] = int(std::lround((last = follow(b, last)) - start));
  last = start;
  for (int b = ref - 1; b >= 0; --b) drift[size_t(b)] = int(std::lround((last = follow(b, last)) - start));
  if (std::all_of(drift.begin(), drift.end(), [](int d) { return d == 0; })) return {};
  return drift;
}

// Following the curve in one direction from the start row; columns track-relative.
class Follower {
 public:
  Follower(TrackRows& rows, const TraceRequest& req, double dpi)
      : rows_(rows), req_(req),
        maxGap_(std::max(4.0, 0.15 * dpi)),
        startTol_(std::max(3.0, 0.05 * dpi)),
        w0_(std::max(1.0, 0.015 * dpi)) {}

  // Traces rows from, from + dir, ... to (inclusive) into out, starting at the run of ink
  // nearest to column x (track-relative) on the first row; tick is called once a row.
  void follow(int from, int to, int dir, double x, Trace& out, const std::function<void()>& tick) {
    start(from, dir, x, out);
    for (int row = from + dir; dir > 0 ? row <= to : row >= to; row += dir) {
      step(row);
      if (tick) tick();
    }
  }

  // The same a row at a time: the start row, then each next row in turn.
  void start(int from, int dir, double x, Trace& out) {
    dir_ = dir;
    out_ = &out;
    startAt(from, x);
  }
  void advance(int row) { step(row); }

 private:

  void record(int row, double x) { out_->set(row, float(x + rows_.origin(row))); }

  void startAt(int row, double x) {
    std::vector<Run> runs;
    bool wall = false;
    rows_.runs(row, 1, runs, wall);
    const Run* best = nullptr;
    double bestDist = startTol_;
    for (const Run& r : runs) {
      const double d = r.a <= x && x <= r.b ? 0 : std::min(std::fabs(r.a - x), std::fabs(r.b - x));
      if (d <= bestDist && (!best || d < bestDist || std::fabs(r.centre - x) < std::fabs(best->centre - x))) {
        best = &r;
        bestDist = d;
      }
    }
    v_ = 0;
    history_.clear();
    if (best && best->width() <= 0.05 * req_.dpi + 1) {
      w0_ = std::max(0.01 * req_.dpi, double(best->width()));  // a faint first row reads thin
      history_.push_back({row, best->centre});
      confirm(row, best->centre, *best);
      record(row, best->centre);
    } else if (best) {
      confirm(row, std::clamp(x, double(best->a), double(best->b)), *best);
      record(row, xc_);
    } else {
      // The start lies off the ink: hold it and look for the curve from there.
      xc_ = x;
      rowc_ = row;
      hasPrev_ = false;
      gapFrom_ = row;
      lastInk_ = std::nullopt;
    }
    if (auto a = req_.anchors.find(row); a != req_.anchors.end()) pin(row, a->second - rows_.origin(row));
  }

  void confirm(int row, double x, const Run& r) {
    xc_ = x;
    rowc_ = row;
    prevA_ = r.a;
    prevB_ = r.b;
    prevCentre_ = r.centre;
    hasPrev_ = true;
    lastInk_ = {row, x};
    gapFrom_ = -1;
  }

  // Where the course leads: its slope carried a few rows into a gap at most (a dash gap;
  // further on a turning curve would be left behind), kept inside the track.
  double predicted(int row) const {
    const double steps = std::min((row - rowc_) * dir_, kCoastRows);
    return std::clamp(xc_ + v_ * steps, 0.0, double(rows_.width() - 1));
  }

  void pin(int row, double x) {
    fillGap(row, x, true);
    xc_ = x;
    rowc_ = row;
    prevA_ = int(std::floor(x - w0_ / 2));
    prevB_ = int(std::ceil(x + w0_ / 2));
    prevCentre_ = x;
    hasPrev_ = true;
    lastInk_ = {row, x};
    gapFrom_ = -1;
    v_ = 0;
    history_.clear();
    history_.push_back({row, x});
    record(row, x);
  }

  void step(int row) {
    if (auto a = req_.anchors.find(row); a != req_.anchors.end()) {
      pin(row, a->second - rows_.origin(row));
      return;
    }
    const int minWidth = std::max(1, int(std::floor((w0_ + 1) / 2)));
    rows_.runs(row, minWidth, runs_, wall_);
    const double p = predicted(row);
    const double tol = w0_ + 1;
    double lo, hi;
    const bool inGap = !hasPrev_;
    if (!inGap) {
      lo = std::min(prevA_ - tol, p - tol);
      hi = std::max(prevB_ + tol, p + tol);
    } else {
      // After a gap only ink where the course leads counts, in a window that widens with
      // the gap (and from the start when it lay off the ink).
      const int gap = std::abs(row - (gapFrom_ < 0 ? row : gapFrom_));
      const bool sure = history_.size() >= 3 && gap <= maxGap_;
      const double spread = sure ? 0.25 : 1.5 + std::min(std::fabs(v_), 3.0);
      const double widen = w0_ / 2 + 1 + spread * gap + (lastInk_ ? 0 : startTol_);
      lo = p - widen;
      hi = p + widen;
    }
    const Run* best = nullptr;
    double bestD = 0, bestC = 0;
    for (const Run& r : runs_) {
      if (r.b < lo || r.a > hi) continue;
      const double d = r.a <= p && p <= r.b ? 0 : std::min(std::fabs(r.a - p), std::fabs(r.b - p));
      const double c = std::fabs(r.centre - p);
      if (!best || d < bestD || (d == bestD && c < bestC)) {
        best = &r;
        bestD = d;
        bestC = c;
      }
    }
    if (!best) {
      // No ink where the curve should be: a dash gap, a depth line over it, or lost.
      if (gapFrom_ < 0) gapFrom_ = row - dir_;
      hasPrev_ = false;
      return;
    }
    // One line, straight or sloping, is as wide as the pen plus its slope (the course's,
    // or the shift from the run of the row before). A run about one pen wider that barely
    // moves is another line lying against ours: the course holds through it. Anything
    // wider is the curve's own swing across the track.
    const double shift = hasPrev_ ? std::fabs(best->centre - prevCentre_) : 0;
    const double slope = std::max(std::fabs(v_), shift);
    const int width = best->width();
    double x = best->centre;
    bool learnIt = true;
    const double own = w0_ + std::fabs(v_);  // our line's width at its slope
    if (width > own + 1.5 && width <= 2 * w0_ + slope + 3 && shift < w0_ && !inGap) {
      const double half = std::min(own / 2, (best->b - best->a) / 2.0);
      x = std::clamp(p, best->a + half, best->b - half);
      learnIt = false;
    }
    fillGap(row, x, false);
    const int steps = std::max(1, (row - rowc_) * dir_);
    // Ink found again after a gap teaches the course only where the course led.
    if (learnIt) learn(row, x, !inGap || history_.size() < 3 || std::fabs(x - p) <= w0_ / 2 + 1 + 0.1 * steps);
    if (std::fabs(v_) < 1 && width <= 3 * w0_ && learnIt) w0_ = 0.95 * w0_ + 0.05 * width;
    confirm(row, x, *best);
    prevCentre_ = best->centre;
    record(row, x);
  }

  // The course: a straight line fitted to the last rows where the curve was clearly seen.
  void learn(int row, double x, bool trusted) {
    if (!trusted) return;
    history_.push_back({row, x});
    if (history_.size() > kHistory) history_.erase(history_.begin());
    if (history_.size() < 2) return;
    double sr = 0, sx = 0, srr = 0, srx = 0;
    const double n = double(history_.size());
    for (const auto& [r, hx] : history_) {
      const double t = double((r - history_.front().first) * dir_);
      sr += t, sx += hx, srr += t * t, srx += t * hx;
    }
    const double den = n * srr - sr * sr;
    if (den > 1e-9) v_ = std::clamp((n * srx - sr * sx) / den, -kMaxSlope, kMaxSlope);
  }

  void restartAt(int row, double x) {
    xc_ = x;
    rowc_ = row;
    v_ = 0;
    history_.clear();
    history_.push_back({row, x});
    lastInk_ = {row, x};
  }

  // Rows without ink since the last ink: bridged along a straight line when short (or
  // pinned), else left missing.
  void fillGap(int row, double x, bool pinned) {
    if (gapFrom_ < 0) return;
    if (lastInk_) {
      const int n = std::abs(row - lastInk_->first);
      if (pinned || n <= maxGap_) {
        for (int k = 1; k < n; ++k) {
          const double t = double(k) / n;
          record(lastInk_->first + k * dir_, lastInk_->second + (x - lastInk_->second) * t);
        }
      }
      if (n > maxGap_) {
        v_ = 0;
        history_.clear();
      }
    }
    gapFrom_ = -1;
  }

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
  std::vector<Run> runs_;
  bool wall_ = false;
};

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
  PathFinder(TrackRows& rows, const TraceRequest& req, double dpi)
      : rows_(rows), req_(req), dpi_(dpi), w_(rows.width()), startTol_(std::max(3.0, 0.05 * dpi)),
        courseReach_(std::max(2.0, 0.03 * dpi)), speck_(std::max(1, int(0.01 * dpi))) {}

  // The path from row `from` (near column x, track-relative) to row `to` inclusive, in the
  // order walked: for each row the run of ink the path takes there (a of -1 where it
  // crosses paper, a line or a depth line). The course is followed into `course`
  // a row ahead of the path. tick is called once a row walked.
  // Returns whether the curve is dashed or dotted.
  bool find(int from, int to, int dir, double x, Trace& course, std::vector<Run>& taken,
            const std::function<void()>& tick) {
    const int n = std::abs(to - from) + 1;
    taken.assign(size_t(n), Run{-1, -1, 0});
    if (w_ <= 0) return false;
    course_ = &course;
    Follower follower(rows_, req_, dpi_);
    follower.start(from, dir, x, course);
    std::vector<float> d(static_cast<size_t>(w_)), next(static_cast<size_t>(w_));
    // Every row keeps its runs and, for each column, two bits of how the cheapest way
    // reached it (from the left, from the right), so that the way back is read off after
    // one pass: a quarter of a byte a pixel of the track.
    const size_t words = size_t(w_ + 63) / 64;
    std::vector<uint64_t> bits(size_t(n) * 2 * words, 0);
    std::vector<Run> runs;
    std::vector<size_t> runStart{0};
    costs(from);
    runs.insert(runs.end(), runs_.begin(), runs_.end());
    runStart.push_back(runs.size());
    for (int c = 0; c < w_; ++c) {
      const double off = std::fabs(c - x);
      d[size_t(c)] = off <= startTol_ ? float(0.1 * off) + node_[size_t(c)] : kFar;
    }
    if (std::all_of(d.begin(), d.end(), [](float v) { return v >= kFar; }))
      d[size_t(std::clamp(int(std::lround(x)), 0, w_ - 1))] = 0;
    pinRow(from, d);
    for (int i = 1; i < n; ++i) {
      follower.advance(from + i * dir);
      costs(from + i * dir);
      uint64_t* fromLeft = bits.data() + size_t(i) * 2 * words;
      step(d, next, fromLeft, fromLeft + words);
      pinRow(from + i * dir, next);
      d.swap(next);
      runs.insert(runs.end(), runs_.begin(), runs_.end());
      runStart.push_back(runs.size());
      if (tick) tick();
    }
    int at = int(std::min_element(d.begin(), d.end()) - d.begin());
    const auto isSet = [](const uint64_t* b, int c) { return (b[c >> 6] >> (c & 63)) & 1; };
    const int gap = int(std::lround(3 * std::max(1.0, 0.015 * dpi_))) + 1;  // a dash gap: three pens
    // A piece of ink at most a dash gap along the row that is more than one row tall (the
    // pen's own, not a dot of a grid line).
    const auto tall = [&](int i, const Run& r) {
      for (int j : {i - 1, i + 1}) {
        if (j < 0 || j >= n) continue;
        for (size_t k = runStart[size_t(j)]; k < runStart[size_t(j) + 1]; ++k)
          if (runs[k].a <= r.b && r.a <= runs[k].b) return true;
      }
      return false;
    };
    std::vector<int> columns(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
      columns[size_t(i)] = at;
      if (i == 0) break;
      const uint64_t* fromLeft = bits.data() + size_t(i) * 2 * words;
      const uint64_t* fromRight = fromLeft + words;
      while (isSet(fromRight, at)) ++at;
      while (isSet(fromLeft, at)) --at;
    }
    // The run the path takes on each row; for a dashed or dotted curve (many rows where a
    // piece of pen lies a dash gap along the row) the pieces of its stroke are joined.
    std::vector<size_t> under(static_cast<size_t>(n), SIZE_MAX);
    int broken = 0, inked = 0;
    for (int i = 0; i < n; ++i) {
      const size_t k0 = runStart[size_t(i)], k1 = runStart[size_t(i) + 1];
      for (size_t k = k0; k < k1; ++k)
        if (runs[k].a <= columns[size_t(i)] && columns[size_t(i)] <= runs[k].b) under[size_t(i)] = k;
      if (under[size_t(i)] == SIZE_MAX) continue;
      ++inked;
      const size_t k = under[size_t(i)];
      if ((k + 1 < k1 && runs[k + 1].a - runs[k].b - 1 <= gap && tall(i, runs[k + 1])) ||
          (k > k0 && runs[k].a - runs[k - 1].b - 1 <= gap && tall(i, runs[k - 1])))
        ++broken;
    }
    const bool join = inked > 0 && broken >= kBrokenShare * inked;
    for (int i = 0; i < n; ++i) {
      if (under[size_t(i)] == SIZE_MAX) continue;
      const size_t k = under[size_t(i)], k0 = runStart[size_t(i)], k1 = runStart[size_t(i) + 1];
      Run r = runs[k];
      if (join) {
        double sum = r.centre * r.width(), weight = r.width();
        for (size_t m = k + 1; m < k1 && runs[m].a - r.b - 1 <= gap && tall(i, runs[m]); ++m)
          r.b = runs[m].b, sum += runs[m].centre * runs[m].width(), weight += runs[m].width();
        for (size_t m = k; m-- > k0 && r.a - runs[m].b - 1 <= gap && tall(i, runs[m]);)
          r.a = runs[m].a, sum += runs[m].centre * runs[m].width(), weight += runs[m].width();
        r.centre = sum / weight;
      }
      taken[size_t(i)] = r;
    }
    return join;
  }

 private:
  static constexpr float kFar = 1e30f;
  static constexpr float kInkMove = 0.002f, kPaperMove = 0.04f;
  static constexpr float kPaper = 1.0f, kOnLine = 0.6f, kOnWall = 0.3f;
  static constexpr double kCourseWeight = 0.3;
  static constexpr double kBrokenShare = 0.15;  // rows with a piece a dash gap along: a dashed curve

  // What ending on each column of a row costs (node_) and passing it along the row (move_);
  // the row's runs of ink in runs_.
  void costs(int row) {
    bool wall = false;
    rows_.runs(row, 1, runs_, wall);
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [&](const Run& r) { return rows_.speck(row, r, speck_); }), runs_.end());
    node_.resize(size_t(w_));
    move_.resize(size_t(w_));
    if (wall) {
      runs_.clear();
      std::fill(node_.begin(), node_.end(), kOnWall);
      std::fill(move_.begin(), move_.end(), kPaperMove);
    } else {
      std::fill(node_.begin(), node_.end(), kPaper);
      std::fill(move_.begin(), move_.end(), kPaperMove);
      if (const char* line = rows_.lineMask(row))
        for (int c = 0; c < w_; ++c)
          if (line[c]) node_[size_t(c)] = kOnLine, move_[size_t(c)] = kInkMove;
      for (const Run& r : runs_) {
        std::fill(node_.begin() + r.a, node_.begin() + r.b + 1, 0.f);
        std::fill(move_.begin() + r.a, move_.begin() + r.b + 1, kInkMove);
      }
    }
    // Leaving the course costs a little, so that where two ways along ink are alike (a
    // crossing, two curves side by side) the path keeps to the curve the course follows.
    const float p = course_ ? course_->at(row) : NAN;
    if (!std::isnan(p)) {
      const double at = p - rows_.origin(row);
      // (Every way down pays the row's own costs once: a cost the same on every column
      // of a row changes nothing, so only the course's dip is added.)
      const int lo = std::max(0, int(std::floor(at - courseReach_))), hi = std::min(w_ - 1, int(std::ceil(at + courseReach_)));
      for (int c = lo; c <= hi; ++c)
        node_[size_t(c)] -= float(kCourseWeight * (1 - std::min(1.0, std::fabs(c - at) / courseReach_)));
    }
  }

  // One row on: the cheapest arrival at each column, going along the row from a column of
  // the row before; the bits say where it came from: the column to the left, the one to
  // the right, or straight from above. Costs are kept as excess over the row's cheapest,
  // so that they stay small enough for floats to tell the small steps along ink apart
  // over any length of log.
  void step(const std::vector<float>& d, std::vector<float>& next, uint64_t* fromLeft, uint64_t* fromRight) const {
    const float* mv = move_.data();
    const float* nd = node_.data();
    float* e = next.data();
    // The bits are gathered a word at a time (each word of the row is written once).
    e[0] = d[0];
    uint64_t word = 0;
    for (int c = 1; c < w_; ++c) {
      const float along = e[c - 1] + mv[c];
      const bool left = along < d[size_t(c)];
      e[c] = left ? along : d[size_t(c)];
      word |= uint64_t(left) << (c & 63);
      if ((c & 63) == 63) fromLeft[c >> 6] = word, word = 0;
    }
    if (((w_ - 1) & 63) != 63) fromLeft[(w_ - 1) >> 6] = word;
    word = 0;
    for (int c = w_ - 2; c >= 0; --c) {
      const float along = e[c + 1] + mv[c];
      const bool right = along < e[c];
      e[c] = right ? along : e[c];
      word |= uint64_t(right) << (c & 63);
      if ((c & 63) == 0) fromRight[c >> 6] = word, word = 0;
    }
    float least = kFar;
    for (int c = 0; c < w_; ++c) {
      e[c] += nd[c];
      least = std::min(least, e[c]);
    }
    if (least < kFar / 2)
      for (int c = 0; c < w_; ++c) e[c] -= least;
  }

  // A pinned row lets the path through its pin only.
  void pinRow(int row, std::vector<float>& d) const {
    const auto a = req_.anchors.find(row);
    if (a == req_.anchors.end()) return;
    const int c = std::clamp(int(std::lround(a->second - rows_.origin(row))), 0, w_ - 1);
    const float keep = std::min(d[size_t(c)], kFar / 2);
    std::fill(d.begin(), d.end(), kFar);
    d[size_t(c)] = keep;
  }

  TrackRows& rows_;
  const TraceRequest& req_;
  const double dpi_;
  const int w_;
  const double startTol_;
  const double courseReach_;
  const int speck_;  // specks are this wide and tall at most
  const Trace* course_ = nullptr;
  std::vector<Run> runs_;
  std::vector<float> node_, move_;
};

// The pen's width in pixels, from the runs a path took: a stroke is as wide as the pen
// along a row where the curve runs steeply and as tall down a column where it runs level,
// and wider or taller elsewhere, so the pen is the most common of the widths of rows and
// the heights of columns (the usual pen of a plot when the path found too little ink).
double penWidth(const std::vector<Run>& taken, double dpi) {
  const int n = int(taken.size());
  const int most = std::max(2, int(0.05 * dpi));
  std::vector<int> wide(size_t(most) + 1, 0), tall(size_t(most) + 1, 0);
  const auto inside = [&](int i, int c) { return i >= 0 && i < n && taken[size_t(i)].a >= 0 && taken[size_t(i)].a <= c && c <= taken[size_t(i)].b; };
  for (int i = 0; i < n; ++i) {
    const Run& r = taken[size_t(i)];
    if (r.a < 0) continue;
    if (r.width() <= most) ++wide[size_t(r.width())];
    for (int c = r.a; c <= r.b; ++c) {
      if (inside(i - 1, c)) continue;
      int h = 1;
      while (h <= most && inside(i + h, c)) ++h;
      if (h <= most) ++tall[size_t(h)];
    }
  }
  for (int k = 1; k <= most; ++k) wide[size_t(k)] += tall[size_t(k)];
  if (std::accumulate(wide.begin(), wide.end(), 0) < 20) return std::max(1.0, std::round(0.015 * dpi));
  return double(std::max_element(wide.begin() + 1, wide.end()) - wide.begin());
}

// The runs a path took turned into the trace. A pen a few pixels wide draws a level stroke
// a few rows thick, so a row's run spans the curve over the rows either side: where the
// curve passes a row, its column there is the middle of what the runs of the row and its
// neighbours share; where it turns, the turn lies half a pen in from the outer end that
// the runs of those rows share (as a curve drawn through samples a few rows apart turns
// at a sample); a steep stretch is at the centre of its run. Rows between ink (dash and
// dot gaps, rows under a depth line) go along a straight line when the gap is short and
// are missing when it is long; a pinned row is at its pin.
void placePath(const TrackRows& rows, const TraceRequest& req, double dpi, int from, int dir,
               const std::vector<Run>& taken, double pen, Trace& out) {
  const int n = int(taken.size());
  const auto has = [&](int i) { return i >= 0 && i < n && taken[size_t(i)].a >= 0; };
  const double radius = (pen - 1) / 2;
  const int reach = std::max(1, int(std::lround(0.5 + pen / 2)));  // rows a level stroke spans either side
  // A turn at row i: the run's outer end is the furthest out, the same over no more rows
  // than a level stroke spans, row i in the middle of them, and the ends fall back on
  // both sides.
  const auto turnsAt = [&](int i, auto end, auto further) {
    const int e = end(taken[size_t(i)]);
    int lo = i, hi = i;
    while (has(lo - 1) && end(taken[size_t(lo - 1)]) == e && i - lo < 2 * reach) --lo;
    while (has(hi + 1) && end(taken[size_t(hi + 1)]) == e && hi - i < 2 * reach) ++hi;
    if (hi - lo > 2 * reach || (i != (lo + hi) / 2 && i != (lo + hi + 1) / 2)) return false;
    return has(lo - 1) && has(hi + 1) && further(e, end(taken[size_t(lo - 1)])) &&
           further(e, end(taken[size_t(hi + 1)]));
  };
  const auto columnAt = [&](int i) {
    const Run& r = taken[size_t(i)];
    if (r.width() <= pen + 1) return r.centre;
    if (turnsAt(i, [](const Run& q) { return q.b; }, std::greater<int>())) return r.b - radius;
    if (turnsAt(i, [](const Run& q) { return q.a; }, std::less<int>())) return r.a + radius;
    double lo = -INFINITY, hi = INFINITY;
    for (int j = i - 1; j <= i + 1; ++j)
      if (has(j)) lo = std::max(lo, taken[size_t(j)].a + radius), hi = std::min(hi, taken[size_t(j)].b - radius);
    return lo <= hi + 1 ? (lo + hi) / 2 : r.centre;  // runs that share nothing: cut by a gap
  };
  const int maxGap = int(std::max(4.0, 0.15 * dpi));
  // Ink under the path in only a few rows about a row (the dots of a dotted grid line, met
  // every tenth of an inch where the path rides a grid line through a track without its
  // curve, or beside a curve that left the track) is not a curve: a dotted curve still
  // has ink in a third of its rows. Such rows are not placed.
  std::vector<int> inked(size_t(n) + 1, 0);
  for (int i = 0; i < n; ++i) inked[size_t(i) + 1] = inked[size_t(i)] + (has(i) ? 1 : 0);
  const auto sparse = [&](int i) {
    const int lo = std::max(0, i - maxGap), hi = std::min(n, i + maxGap + 1);
    return inked[size_t(hi)] - inked[size_t(lo)] < kLeastInk * (hi - lo);
  };
  std::optional<std::pair<int, double>> last;  // index and column of the last row placed
  for (int i = 0; i < n; ++i) {
    const int row = from + i * dir;
    const auto a = req.anchors.find(row);
    if (a == req.anchors.end() && (!has(i) || sparse(i))) continue;
    const double x = a != req.anchors.end() ? a->second - rows.origin(row) : columnAt(i);
    if (last && i - last->first > 1 && i - last->first <= maxGap + 1)
      for (int k = last->first + 1; k < i; ++k)
        out.set(from + k * dir, float(last->second + (x - last->second) * (k - last->first) / (i - last->first) +
                                      rows.origin(from + k * dir)));
    out.set(row, float(x + rows.origin(row)));
    last = {{i, x}};
  }
}

// The runs near the start row that could be the curve, for an automatic start.
std::vector<double> startCandidates(TrackRows& rows, int row, int last, double dpi) {
  std::vector<Run> runs;
  bool wall = false;
  const int limit = std::min(last, row + std::max(4, int(0.1 * dpi)));
  for (int y = row; y <= limit; ++y) {
    rows.runs(y, 2, runs, wall);
    std::vector<double> xs;
    for (const Run& r : runs)
      if (r.width() <= 0.05 * dpi + 1) xs.push_back(r.centre);
    if (!xs.empty()) return xs;
  }
  return {};
}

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
  SampleFit(const std::vector<std::pair<float, float>>& seen, int row0, double pen, bool broken)
      : seen_(seen), row0_(row0), radius_(pen / 2), clip_(std::max(1.0, pen)), over_(broken ? 0.25 : 1.0),
        slack_(broken ? 3 * pen + 1 : 1) {}

  // Fits the columns at the sample rows, starting from the trace's, and draws the trace
  // along the fitted line wherever it was found, if the line accounts for the ink.
  void fit(const std::vector<double>& sampleRows, const std::map<int, double>& anchors, Trace& out) {
    // Pinned rows are corners of the line that stay where they are pinned (a pin on a
    // sample's row takes its place).
    std::vector<std::pair<double, double>> corners;
    corners.reserve(sampleRows.size() + anchors.size());
    for (double y : sampleRows)
      if (y >= row0_ && y <= row0_ + int(seen_.size()) - 1) corners.emplace_back(y, NAN);
    for (const auto& [row, x] : anchors) corners.emplace_back(row, x);
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) {
      return a.first < b.first || (a.first == b.first && !std::isnan(a.second) && std::isnan(b.second));
    });
    corners.erase(std::unique(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  corners.end());
    y_.clear();
    x_.clear();
    pinned_.clear();
    for (const auto& [y, x] : corners) {
      y_.push_back(y);
      pinned_.push_back(!std::isnan(x));
      x_.push_back(std::isnan(x) ? out.atRow(y) : x);
    }
    const int n = int(y_.size());
    settleAll();
    // A curve drawn through samples elsewhere (the step or the first depth is not the
    // plot's) turns between these rows, where the line cannot follow: its ink then lies
    // well outside the line on many rows, and the trace is left as read row by row.
    if (unexplained() > radius_) return;
    for (int k = 0; k + 1 < n; ++k) {
      if (!valid(k) || !valid(k + 1)) continue;
      for (int row = int(std::ceil(y_[size_t(k)])); row <= y_[size_t(k + 1)]; ++row)
        if (!std::isnan(out.at(row))) out.set(row, float(lineAt(k, row)));
    }
    out.setSamples(y_, x_);
  }

 private:
  bool valid(int k) const { return k >= 0 && k < int(y_.size()) && !std::isnan(x_[size_t(k)]); }
  double lineAt(int k, double row) const {
    const double t = (row - y_[size_t(k)]) / (y_[size_t(k + 1)] - y_[size_t(k)]);
    return x_[size_t(k)] + (x_[size_t(k + 1)] - x_[size_t(k)]) * t;
  }

  // The pen drawn along the line from one sample to the next.
  struct Piece {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    double slope = 0;      // columns a row along the line
    double half = 0;       // half the pen's width along a row
    double across = NAN;   // columns between the perpendiculars at the ends; NaN: an upright piece
    double lean = 0;       // how far the perpendicular at the start moves a row
    // Adds where the piece meets a row to [lo, hi].
    void onRow(double row, double& lo, double& hi) const {
      const auto cap = [&](double x, double y) {
        const double h = r * r - (row - y) * (row - y);
        if (h >= 0) lo = std::min(lo, x - std::sqrt(h)), hi = std::max(hi, x + std::sqrt(h));
      };
      cap(x1, y1);
      cap(x2, y2);
      if (!(y2 > y1)) return;
      const double c = x1 + (row - y1) * slope;
      double a = c - half, b = c + half;
      if (std::isnan(across)) {
        if (row < y1 || row > y2) return;  // the perpendiculars are level: rows between them only
      } else {
        double t0 = x1 - (row - y1) * lean, t1 = t0 + across;
        if (t0 > t1) std::swap(t0, t1);
        a = std::max(a, t0), b = std::min(b, t1);
      }
      if (a <= b) lo = std::min(lo, a), hi = std::max(hi, b);
    }
  };
  Piece piece(int k) const {
    Piece p;
    p.x1 = x_[size_t(k)], p.y1 = y_[size_t(k)], p.x2 = x_[size_t(k + 1)], p.y2 = y_[size_t(k + 1)], p.r = radius_;
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, len2 = dx * dx + dy * dy;
    if (!(dy > 0)) return p;
    p.slope = dx / dy;
    p.half = radius_ * std::sqrt(len2) / dy;
    if (std::fabs(dx) > 1e-9) p.across = len2 / dx, p.lean = dy / dx;
    return p;
  }

  double miss(double e, double weight) const {
    const double a = std::fabs(e);
    return weight * (a <= clip_ ? a * a : clip_ * (2 * a - clip_));
  }

  // Moves each sample of from .. to - 1 in turn to where its rows cost least, as long as
  // any moves; a sample is looked at again only when one next to it moved. Reads the
  // samples up to reach() either side of the range.
  void settle(int from, int to) {
    std::vector<char> dirty(size_t(to - from), 1), next(size_t(to - from), 0);
    Window w;
    for (int sweep = 0; sweep < 4; ++sweep) {
      bool moved = false;
      for (int k = from; k < to; ++k) {
        if (!dirty[size_t(k - from)] || std::isnan(x_[size_t(k)]) || pinned_[size_t(k)]) continue;
        open(k, w);
        const double was = x_[size_t(k)];
        // A turn at the sample: its tip lies half a pen in from the outermost ink of the
        // rows about it, however far the trace so far placed it.
        double at = std::clamp(was, w.least, w.most), best = cost(w, at);
        for (double tip : {w.turnLeft, w.turnRight})
          if (const double c = cost(w, tip); c < best) best = c, at = tip;
        // A pixel either way, on in strides that double while the cost falls, then back
        // in halves to a quarter of a pixel.
        double stride = 0;
        for (double d : {1.0, -1.0})
          if (const double c = cost(w, at + d); c < best) {
            best = c, at += d, stride = d;
            break;
          }
        for (int grow = 0; stride != 0 && grow < 6; ++grow) {
          const double c = cost(w, at + 2 * stride);
          if (c >= best) break;
          best = c, at += 2 * stride, stride *= 2;
        }
        for (double step = std::max(0.5, std::fabs(stride) / 2); step >= 0.25; step /= 2)
          for (double d : {step, -step})
            if (const double c = cost(w, at + d); c < best) {
              best = c, at += d;
              break;
            }
        x_[size_t(k)] = at;
        if (std::fabs(at - was) >= 0.25) {
          moved = true;
          for (int j = std::max(from, k - 1); j <= std::min(to - 1, k + 1); ++j) next[size_t(j - from)] = 1;
        }
      }
      if (!moved) break;
      dirty.swap(next);
      std::fill(next.begin(), next.end(), 0);
    }
  }

  // How many samples either side of one its cost reads.
  int reach() const {
    const int n = int(y_.size());
    int most = 1;
    for (int k = 0; k < n; ++k) {
      const double top = y_[size_t(std::max(0, k - 1))] - 2 * radius_ - 1;
      const double bottom = y_[size_t(std::min(n - 1, k + 1))] + 2 * radius_ + 1;
      int first = std::max(0, k - 1), last = std::min(n - 1, k + 1);
      while (first > 0 && y_[size_t(first - 1)] >= top) --first;
      while (last + 1 < n && y_[size_t(last + 1)] <= bottom) ++last;
      most = std::max({most, k - first, last - k});
      if (most > kFitPart / 4) break;
    }
    return most + 1;
  }

  // The samples are settled in parts of a fixed size, on as many threads as there are
  // cores: the samples within reach of a part's ends wait while the parts settle, so that
  // no part reads a sample another moves, and settle afterwards. The result does not
  // depend on the number of threads.
  void settleAll() {
    const int n = int(y_.size());
    const int zone = reach();
    const int parts = (n + kFitPart - 1) / kFitPart;
    if (parts < 2 || zone > kFitPart / 4) {
      settle(0, n);
      return;
    }
    std::atomic<int> nextPart{0};
    const auto work = [&] {
      for (int p; (p = nextPart++) < parts;)
        settle(p == 0 ? 0 : p * kFitPart + zone, p + 1 == parts ? n : (p + 1) * kFitPart - zone);
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(parts, 8));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (int p = 1; p < parts; ++p) settle(p * kFitPart - zone, std::min(n, p * kFitPart + zone));
  }

  // Where the pen drawn along the line from sample `first` to sample `last` meets a row:
  // [lo, hi], or lo > hi.
  void penOnRow(int row, int first, int last, double& lo, double& hi) const {
    lo = INFINITY, hi = -INFINITY;
    for (int j = first; j < last; ++j)
      if (valid(j) && valid(j + 1) && y_[size_t(j)] <= row + radius_ && y_[size_t(j + 1)] >= row - radius_)
        piece(j).onRow(row, lo, hi);
  }
  const std::pair<float, float>* seenAt(int row) const {
    const size_t i = size_t(row - row0_);
    return row >= row0_ && i < seen_.size() && !std::isnan(seen_[i].first) ? &seen_[i] : nullptr;
  }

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
  void open(int k, Window& w) const {
    const int n = int(y_.size());
    const double r = radius_;
    w.k = k;
    w.rows.clear(), w.seen.clear(), w.lo.clear(), w.hi.clear();
    const auto inkBetween = [&](double from, double to, double& lo, double& hi) {
      lo = INFINITY, hi = -INFINITY;
      for (int row = int(std::ceil(from)); row <= int(std::floor(to)); ++row)
        if (const auto* seen = seenAt(row)) lo = std::min(lo, double(seen->first)), hi = std::max(hi, double(seen->second));
      return lo <= hi;
    };
    const auto inkAbout = [&](double reach, double& lo, double& hi) {
      return inkBetween(y_[size_t(k)] - reach, y_[size_t(k)] + reach, lo, hi);
    };
    const double top = valid(k - 1) ? y_[size_t(k - 1)] : y_[size_t(k)];
    const double bottom = valid(k + 1) ? y_[size_t(k + 1)] : y_[size_t(k)];
    double lo, hi;
    w.least = -INFINITY, w.most = INFINITY, w.turnLeft = w.turnRight = x_[size_t(k)];
    if (inkAbout(r + 1, lo, hi)) {
      w.least = lo + r - slack_, w.most = hi - r + slack_;
      if (w.least > w.most) w.least = w.most = (lo + hi) / 2;  // ink narrower than the pen
    } else if (inkBetween(top, bottom, lo, hi)) {
      // No ink about the sample (a turn whose tip the path cut short over a dot or dash
      // gap): the pieces either side still place the tip, out past the ink between its
      // neighbours, but no further than that ink spans again. Where the few rows with ink
      // hardly tell one place from another, the fit would otherwise carry the sample off
      // the track.
      w.least = lo - slack_ - (hi - lo), w.most = hi + slack_ + (hi - lo);
    } else {
      w.least = w.most = x_[size_t(k)];
    }
    if (inkAbout(1, lo, hi)) w.turnLeft = lo + r, w.turnRight = hi - r;
    if (top == bottom) return;
    int first = k;
    while (first > 0 && valid(first - 1) && y_[size_t(first - 1)] >= top - 2 * r - 1) --first;
    int last = k;
    while (last + 1 < n && valid(last + 1) && y_[size_t(last + 1)] <= bottom + 2 * r + 1) ++last;
    w.others.clear();
    for (int j = first; j < last; ++j)
      if (j != k - 1 && j != k && valid(j) && valid(j + 1)) w.others.push_back(piece(j));
    for (int row = int(std::ceil(top - r)); row <= int(std::floor(bottom + r)); ++row) {
      const auto* seen = seenAt(row);
      if (!seen) continue;
      double lo = INFINITY, hi = -INFINITY;
      for (const Piece& p : w.others)
        if (p.y1 <= row + r && p.y2 >= row - r) p.onRow(row, lo, hi);
      w.rows.push_back(row), w.seen.push_back(seen), w.lo.push_back(lo), w.hi.push_back(hi);
    }
  }

  // What the window's rows cost with sample k at column x (where it is left).
  double cost(const Window& w, double x) {
    if (x < w.least || x > w.most) return INFINITY;
    const int k = w.k;
    x_[size_t(k)] = x;
    const bool before = valid(k - 1), after = valid(k + 1);
    const Piece up = before ? piece(k - 1) : Piece(), down = after ? piece(k) : Piece();
    const double r = radius_;
    double total = 0;
    for (size_t i = 0; i < w.rows.size(); ++i) {
      const int row = w.rows[i];
      double lo = w.lo[i], hi = w.hi[i];
      if (before && row <= y_[size_t(k)] + r) up.onRow(row, lo, hi);
      if (after && row >= y_[size_t(k)] - r) down.onRow(row, lo, hi);
      if (lo > hi) continue;
      const double eLo = lo - w.seen[i]->first, eHi = hi - w.seen[i]->second;
      total += miss(eLo, eLo < 0 ? over_ : 1.0) + miss(eHi, eHi > 0 ? over_ : 1.0);
    }
    return total;
  }

  // How far the ink reaches past the fitted pen on a row, the upper quartile over the rows
  // between fitted samples.
  double unexplained() const {
    const int n = int(y_.size());
    std::vector<double> past;
    for (int k = 0; k + 1 < n; ++k) {
      if (!valid(k) || !valid(k + 1)) continue;
      for (int row = int(std::ceil(y_[size_t(k)])); row < y_[size_t(k + 1)]; ++row) {
        const auto* seen = seenAt(row);
        if (!seen) continue;
        int first = k, last = k + 1;  // the samples whose pen may reach the row
        while (first > 0 && y_[size_t(first)] >= row - radius_) --first;
        while (last + 1 < n && y_[size_t(last)] <= row + radius_) ++last;
        double lo, hi;
        if (penOnRow(row, first, last, lo, hi), lo > hi) continue;
        past.push_back(std::max({0.0, lo - seen->first, seen->second - hi}));
      }
    }
    if (past.empty()) return INFINITY;
    const auto quartile = past.begin() + ptrdiff_t(past.size() * 3 / 4);
    std::nth_element(past.begin(), quartile, past.end());
    return *quartile;
  }

  const std::vector<std::pair<float, float>>& seen_;
  const int row0_;
  const double radius_, clip_, over_, slack_;
  std::vector<double> y_, x_;
  std::vector<char> pinned_;
};

// The first and the last depth of a plotted curve often lie under a line across the track
// (the plot's frame or a depth line drawn at the curve's first and last sample), which
// hides the curve there, or between two rows at the tip of its ink. Between two rows with
// the curve such rows are bridged; at the ends of the range there is nothing beyond to
// bridge to. The rows hidden that way at either end (up to a short gap), or a row or two
// at the tip, are read off the straight line through the nearest rows where the curve was
// placed, as a plotted curve runs straight into its end sample.
void extendEnds(TrackRows& rows, const TraceRequest& req, double dpi, Trace& out) {
  const int maxGap = int(std::max(4.0, 0.15 * dpi));
  std::vector<Run> runs;
  const auto hidden = [&](int row) {
    bool wall = false;
    rows.runs(row, 1, runs, wall);
    return wall;
  };
  for (const int dir : {1, -1}) {
    const int end = dir > 0 ? req.row0 : req.row1;  // walking inwards from it by dir
    // Rows from the end inwards: the first placed row and one a little further in.
    int first = end;
    while (std::isnan(out.at(first)) && std::abs(first - end) <= maxGap && first >= req.row0 && first <= req.row1)
      first += dir;
    if (first == end || std::isnan(out.at(first)) || std::abs(first - end) > maxGap) continue;
    // A row or two: the end sample falls between rows, at the tip of the curve's ink.
    bool allHidden = std::abs(first - end) <= 2;
    if (!allHidden) {
      allHidden = true;
      for (int row = end; row != first && allHidden; row += dir) allHidden = hidden(row);
    }
    if (!allHidden) continue;
    int second = first + 2 * dir;
    if (std::isnan(out.at(second))) second = first + dir;
    const double slope = std::isnan(out.at(second)) ? 0 : (out.at(second) - out.at(first)) / (second - first);
    for (int row = end; row != first; row += dir) out.set(row, float(out.at(first) + slope * (row - first)));
  }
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
  std::vector<Run> taken;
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
