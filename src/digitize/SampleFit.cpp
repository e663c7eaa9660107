#include "digitize/SampleFit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace qx::digitize {

SampleFit::SampleFit(const std::vector<std::pair<float, float>>& seen, int row0, double pen, bool broken)
    : seen_(seen), row0_(row0), radius_(pen / 2), clip_(std::max(1.0, pen)), over_(broken ? 0.25 : 1.0),
      slack_(broken ? 3 * pen + 1 : 1) {}

void SampleFit::fit(const std::vector<double>& sampleRows, const std::map<int, double>& anchors, Trace& out) {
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

double SampleFit::lineAt(int k, double row) const {
  const double t = (row - y_[size_t(k)]) / (y_[size_t(k + 1)] - y_[size_t(k)]);
  return x_[size_t(k)] + (x_[size_t(k + 1)] - x_[size_t(k)]) * t;
}

void SampleFit::Piece::onRow(double row, double& lo, double& hi) const {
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

SampleFit::Piece SampleFit::piece(int k) const {
  Piece p;
  p.x1 = x_[size_t(k)], p.y1 = y_[size_t(k)], p.x2 = x_[size_t(k + 1)], p.y2 = y_[size_t(k + 1)], p.r = radius_;
  const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, len2 = dx * dx + dy * dy;
  if (!(dy > 0)) return p;
  p.slope = dx / dy;
  p.half = radius_ * std::sqrt(len2) / dy;
  if (std::fabs(dx) > 1e-9) p.across = len2 / dx, p.lean = dy / dx;
  return p;
}

double SampleFit::miss(double e, double weight) const {
  const double a = std::fabs(e);
  return weight * (a <= clip_ ? a * a : clip_ * (2 * a - clip_));
}

// Moves each sample of from .. to - 1 in turn to where its rows cost least, as long as
// any moves; a sample is looked at again only when one next to it moved. Reads the
// samples up to reach() either side of the range.
void SampleFit::settle(int from, int to) {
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
int SampleFit::reach() const {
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
void SampleFit::settleAll() {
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
void SampleFit::penOnRow(int row, int first, int last, double& lo, double& hi) const {
  lo = INFINITY, hi = -INFINITY;
  for (int j = first; j < last; ++j)
    if (valid(j) && valid(j + 1) && y_[size_t(j)] <= row + radius_ && y_[size_t(j + 1)] >= row - radius_)
      piece(j).onRow(row, lo, hi);
}

const std::pair<float, float>* SampleFit::seenAt(int row) const {
  const size_t i = size_t(row - row0_);
  return row >= row0_ && i < seen_.size() && !std::isnan(seen_[i].first) ? &seen_[i] : nullptr;
}

void SampleFit::open(int k, Window& w) const {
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
double SampleFit::cost(const Window& w, double x) {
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
double SampleFit::unexplained() const {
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

}  // namespace qx::digitize
