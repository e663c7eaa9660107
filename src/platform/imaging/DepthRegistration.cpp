/*
 * Holds an ordered list of (row, depth) pairs and maps between rows and depths by piecewise linear
 * interpolation, and writes and parses the "QXDEPTH 1" text form. Every mapping call first checks
 * isUsable, which runs problem(). The helpers can therefore assume at least two pairs that
 * strictly increase in both row and depth. pieceOf finds the segment holding a value by binary
 * search on one axis, and interpolate and rowsPerDepthAt work from that segment's two ends.
 * fitting combines fromText with a height check and the usability test.
 */
#include "platform/imaging/DepthRegistration.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace qx {

namespace {
// The first line of every stored text must equal this exactly once trimmed.
const QByteArray kMagic = QByteArrayLiteral("QXDEPTH 1");
}

DepthRegistration DepthRegistration::fromIndex(const DepthIndex& index) {
  // With either pick unset the result has no pairs, which problem() reports as too few.
  if (!index.bothSet()) return {};
  return DepthRegistration({{index.topRow, index.topDepth}, {index.baseRow, index.baseDepth}});
}

QString DepthRegistration::problem() const {
  if (pairs_.size() < 2) return DepthRegistrationText::TooFewPairs;
  for (const DepthPair& p : pairs_)
    if (!std::isfinite(p.row) || !std::isfinite(p.depth)) return DepthRegistrationText::NotANumber;
  // The comparisons are strict, so equal neighbouring rows or depths are out of order; this keeps
  // the divisors in interpolate and rowsPerDepthAt non-zero.
  for (qsizetype i = 1; i < pairs_.size(); ++i)
    if (!(pairs_[i].row > pairs_[i - 1].row) || !(pairs_[i].depth > pairs_[i - 1].depth))
      return DepthRegistrationText::OutOfOrder;
  return {};
}

namespace {
// The index of the piece (pair i, pair i + 1) that holds v along the chosen axis; the first
// or last piece outside the pairs.
template <typename Key>
qsizetype pieceOf(const QList<DepthPair>& pairs, double v, Key key) {
  // upper_bound finds the first pair whose key exceeds v, so a value equal to a pair's key falls
  // in the piece that starts at that pair.
  const auto it = std::upper_bound(pairs.begin(), pairs.end(), v,
                                   [&](double value, const DepthPair& p) { return value < key(p); });
  const qsizetype upper = it - pairs.begin();
  // Clamping to 0..size-2 sends values before the first pair to the first piece and values past
  // the last pair to the last piece. Example: keys 0, 10, 20 and v = 25 give upper = 3, so the
  // piece is 1 (pairs 1 and 2). This needs at least two pairs, which isUsable guarantees.
  return std::clamp<qsizetype>(upper - 1, 0, pairs.size() - 2);
}
}  // namespace

namespace {
// The value on the other axis of v: linear within its piece, the end pieces extended.
template <typename From, typename To>
double interpolate(const QList<DepthPair>& pairs, double v, From from, To to) {
  const qsizetype i = pieceOf(pairs, v, from);
  const DepthPair& a = pairs[i];
  const DepthPair& b = pairs[i + 1];
  // Example: pairs (100, 1000) and (300, 1010) map row 200 to 1000 + 100 × 10 / 200 = 1005.
  return to(a) + (v - from(a)) * (to(b) - to(a)) / (from(b) - from(a));
}
double rowOf(const DepthPair& p) { return p.row; }
double depthOf(const DepthPair& p) { return p.depth; }
}  // namespace

std::optional<double> DepthRegistration::depthOfRow(double row) const {
  if (!isUsable()) return std::nullopt;
  return interpolate(pairs_, row, rowOf, depthOf);
}

std::optional<double> DepthRegistration::rowOfDepth(double depth) const {
  if (!isUsable()) return std::nullopt;
  return interpolate(pairs_, depth, depthOf, rowOf);
}

std::optional<double> DepthRegistration::rowsPerDepthAt(double depth) const {
  if (!isUsable()) return std::nullopt;
  const qsizetype i = pieceOf(pairs_, depth, depthOf);
  // The slope is that of the piece holding the depth, so it is constant within a piece and changes
  // at the pairs.
  return (pairs_[i + 1].row - pairs_[i].row) / (pairs_[i + 1].depth - pairs_[i].depth);
}

DepthIndex DepthRegistration::twoPointIndex() const {
  DepthIndex index;
  // Only the count is checked here: the first and last pairs are copied even when problem() is not
  // empty.
  if (pairs_.size() < 2) return index;
  index.topRow = float(pairs_.front().row);
  index.topDepth = float(pairs_.front().depth);
  index.baseRow = float(pairs_.back().row);
  index.baseDepth = float(pairs_.back().depth);
  return index;
}

QByteArray DepthRegistration::toText() const {
  QByteArray text = kMagic + '\n';
  for (const DepthPair& p : pairs_)
    text += QByteArray::number(p.row, 'g', 10) + ' ' + QByteArray::number(p.depth, 'g', 10) + '\n';
  return text;
}

std::optional<DepthRegistration> DepthRegistration::fromText(const QByteArray& text) {
  qsizetype pos = 0;
  bool first = true;
  QList<DepthPair> pairs;
  while (pos < text.size()) {
    qsizetype end = text.indexOf('\n', pos);
    // A last line without LF runs to the end of the text.
    if (end < 0) end = text.size();
    const QByteArray line = text.mid(pos, end - pos).trimmed();
    pos = end + 1;
    if (first) {
      // The very first line, even a blank one, must be the magic line, so a text with a leading
      // blank line is rejected.
      if (line != kMagic) return std::nullopt;
      first = false;
      continue;
    }
    // Blank and '#' lines are skipped only after the first line.
    if (line.isEmpty() || line.startsWith('#')) continue;
    // simplified() collapses runs of whitespace, so tabs or several spaces between the two numbers
    // are accepted.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() != 2) return std::nullopt;
    bool okRow = false, okDepth = false;
    const double row = fields[0].toDouble(&okRow);
    const double depth = fields[1].toDouble(&okDepth);
    if (!okRow || !okDepth) return std::nullopt;
    // The check comes before the append, so up to kMaxPairs pairs are accepted and one more
    // rejects the whole text.
    if (pairs.size() >= kMaxPairs) return std::nullopt;
    pairs.append({row, depth});
  }
  // A text with no lines at all is rejected, while the magic line alone gives a registration with
  // no pairs.
  if (first) return std::nullopt;
  return DepthRegistration(std::move(pairs));
}

std::optional<DepthRegistration> DepthRegistration::fitting(const QByteArray& text, int setForHeight, int imageHeight) {
  // Pairs set for a different height are refused, and so is an image height of 0 or less.
  if (text.isEmpty() || imageHeight <= 0 || imageHeight != setForHeight) return std::nullopt;
  auto pairs = fromText(text);
  if (!pairs || !pairs->isUsable()) return std::nullopt;
  return pairs;
}

}  // namespace qx
