#include "digitize/PathFinder.h"

#include "digitize/Follower.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace qx::digitize {

namespace {

constexpr double kLeastInk = 0.15;   // share of rows about a row with ink under the path, for a curve

}  // namespace

PathFinder::PathFinder(TrackRows& rows, const TraceRequest& req, double dpi)
    : rows_(rows), req_(req), dpi_(dpi), w_(rows.width()), startTol_(std::max(3.0, 0.05 * dpi)),
      courseReach_(std::max(2.0, 0.03 * dpi)), speck_(std::max(1, int(0.01 * dpi))) {}

bool PathFinder::find(int from, int to, int dir, double x, Trace& course, std::vector<InkRun>& taken,
                      const std::function<void()>& tick) {
  const int n = std::abs(to - from) + 1;
  taken.assign(size_t(n), InkRun{-1, -1, 0});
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
  std::vector<InkRun> runs;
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
  const auto tall = [&](int i, const InkRun& r) {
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
    InkRun r = runs[k];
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

// What ending on each column of a row costs (node_) and passing it along the row (move_);
// the row's runs of ink in runs_.
void PathFinder::costs(int row) {
  bool wall = false;
  rows_.runs(row, 1, runs_, wall);
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [&](const InkRun& r) { return rows_.speck(row, r, speck_); }), runs_.end());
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
    for (const InkRun& r : runs_) {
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
void PathFinder::step(const std::vector<float>& d, std::vector<float>& next, uint64_t* fromLeft, uint64_t* fromRight) const {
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
void PathFinder::pinRow(int row, std::vector<float>& d) const {
  const auto a = req_.anchors.find(row);
  if (a == req_.anchors.end()) return;
  const int c = std::clamp(int(std::lround(a->second - rows_.origin(row))), 0, w_ - 1);
  const float keep = std::min(d[size_t(c)], kFar / 2);
  std::fill(d.begin(), d.end(), kFar);
  d[size_t(c)] = keep;
}

double penWidth(const std::vector<InkRun>& taken, double dpi) {
  const int n = int(taken.size());
  const int most = std::max(2, int(0.05 * dpi));
  std::vector<int> wide(size_t(most) + 1, 0), tall(size_t(most) + 1, 0);
  const auto inside = [&](int i, int c) { return i >= 0 && i < n && taken[size_t(i)].a >= 0 && taken[size_t(i)].a <= c && c <= taken[size_t(i)].b; };
  for (int i = 0; i < n; ++i) {
    const InkRun& r = taken[size_t(i)];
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

void placePath(const TrackRows& rows, const TraceRequest& req, double dpi, int from, int dir,
               const std::vector<InkRun>& taken, double pen, Trace& out) {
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
    const InkRun& r = taken[size_t(i)];
    if (r.width() <= pen + 1) return r.centre;
    if (turnsAt(i, [](const InkRun& q) { return q.b; }, std::greater<int>())) return r.b - radius;
    if (turnsAt(i, [](const InkRun& q) { return q.a; }, std::less<int>())) return r.a + radius;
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

void extendEnds(TrackRows& rows, const TraceRequest& req, double dpi, Trace& out) {
  const int maxGap = int(std::max(4.0, 0.15 * dpi));
  std::vector<InkRun> runs;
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

}  // namespace qx::digitize
