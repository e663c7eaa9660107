#include "digitize/TrackRows.h"

#include <algorithm>
#include <cmath>

namespace qx::digitize {

namespace {

constexpr double kLineShare = 0.6;   // a column inked in this share of a block's rows (in long stretches) is a line
constexpr int kInkLevel = 128;       // darkness from which a pixel is ink
constexpr int kMergeGap = 3;         // runs split by a line taken out (this wide at most) are one
constexpr double kWallShare = 0.9;   // a run over this share of the track is a depth line
constexpr double kLongShare = 0.2;   // runs this long may be pieces of a skewed depth line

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

}  // namespace

bool TrackRows::speck(int row, const InkRun& r, int size) {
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

const char* TrackRows::lineMask(int row) {
  if (row < 0 || row >= image_.height() || w_ == 0) return nullptr;
  return blockOf(row).line.data();
}

void TrackRows::runs(int row, int minWidth, std::vector<InkRun>& out, bool& wall) {
  // The follower and the path finder ask for the same row one after the other.
  if (row != lastRow_) {
    allRuns(row, last_, lastWall_);
    lastRow_ = row;
  }
  wall = lastWall_;
  out.clear();
  for (const InkRun& r : last_)
    if (r.width() >= minWidth) out.push_back(r);
}

void TrackRows::allRuns(int row, std::vector<InkRun>& out, bool& wall) {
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
    InkRun r{x, x, 0};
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

// A depth line, even a skewed one that steps from row to row, covers nearly the whole
// track with long runs in a few neighbouring rows; a swing of the curve does not.
bool TrackRows::underDepthLine(int row) {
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

const TrackRows::Block& TrackRows::blockOf(int wanted) {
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
  firstBlock = req.row0 / TrackRows::kBlockRows;
  const int blocks = req.row1 / TrackRows::kBlockRows - firstBlock + 1;
  // Per block, the borders' offsets from each edge: centres of line columns within reach.
  std::vector<std::vector<double>> offL(static_cast<size_t>(blocks)), offR(static_cast<size_t>(blocks));
  std::vector<uint8_t> dark;
  ColumnInk columns(right - left);
  for (int b = 0; b < blocks; ++b) {
    const int top = (firstBlock + b) * TrackRows::kBlockRows, rows = std::min(TrackRows::kBlockRows, image.height() - top);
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

}  // namespace qx::digitize
