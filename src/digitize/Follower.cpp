#include "digitize/Follower.h"

#include <algorithm>
#include <cmath>

namespace qx::digitize {

Follower::Follower(TrackRows& rows, const TraceRequest& req, double dpi)
    : rows_(rows), req_(req),
      maxGap_(std::max(4.0, 0.15 * dpi)),
      startTol_(std::max(3.0, 0.05 * dpi)),
      w0_(std::max(1.0, 0.015 * dpi)) {}

void Follower::follow(int from, int to, int dir, double x, Trace& out, const std::function<void()>& tick) {
  start(from, dir, x, out);
  for (int row = from + dir; dir > 0 ? row <= to : row >= to; row += dir) {
    step(row);
    if (tick) tick();
  }
}

void Follower::start(int from, int dir, double x, Trace& out) {
  dir_ = dir;
  out_ = &out;
  startAt(from, x);
}

void Follower::startAt(int row, double x) {
  std::vector<InkRun> runs;
  bool wall = false;
  rows_.runs(row, 1, runs, wall);
  const InkRun* best = nullptr;
  double bestDist = startTol_;
  for (const InkRun& r : runs) {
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

void Follower::confirm(int row, double x, const InkRun& r) {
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
double Follower::predicted(int row) const {
  const double steps = std::min((row - rowc_) * dir_, kCoastRows);
  return std::clamp(xc_ + v_ * steps, 0.0, double(rows_.width() - 1));
}

void Follower::pin(int row, double x) {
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

void Follower::step(int row) {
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
  const InkRun* best = nullptr;
  double bestD = 0, bestC = 0;
  for (const InkRun& r : runs_) {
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
void Follower::learn(int row, double x, bool trusted) {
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

void Follower::restartAt(int row, double x) {
  xc_ = x;
  rowc_ = row;
  v_ = 0;
  history_.clear();
  history_.push_back({row, x});
  lastInk_ = {row, x};
}

// Rows without ink since the last ink: bridged along a straight line when short (or
// pinned), else left missing.
void Follower::fillGap(int row, double x, bool pinned) {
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

}  // namespace qx::digitize
