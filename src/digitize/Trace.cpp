#include "digitize/Trace.h"

#include <algorithm>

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

}  // namespace qx::digitize
