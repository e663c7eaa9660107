/*
 * Turns what the user typed in the Depth Pairs window, or picked on the image, into a
 * DepthRegistration with at most one problem message. checkDepthPairCells reads the cells, and
 * addDepthPair inserts a pick by row. Both then pass the pairs through orderProblem, which reports
 * the first pair that breaks the rule that rows and depths both rise. sortedByRow and
 * depthPairCells prepare the cells the window shows.
 */
#include "interpretation/DepthPairsTable.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {
bool readNumber(const QString& text, double* value) {
  bool ok = false;
  *value = text.trimmed().toDouble(&ok);
  // Text that parses to infinity or NaN still counts as not a number.
  return ok && std::isfinite(*value);
}

// The first problem of pairs in list order (numbers already read).
QString orderProblem(const QList<DepthPair>& pairs, bool singleIsProblem) {
  // No pairs at all passes. One pair fails only when the caller asks, which the window does and a
  // pick does not.
  if (pairs.size() == 1 && singleIsProblem) return DepthRegistrationText::TooFewPairs;
  for (qsizetype i = 1; i < pairs.size(); ++i) {
    // The pair numbers are 1-based: i = 1 compares pairs 1 and 2.
    const int a = int(i), b = int(i + 1);
    // Equal rows or depths are reported before the order test, so rows 100 and 100 give "same row"
    // rather than "out of order".
    if (pairs[i].row == pairs[i - 1].row) return DepthPairsText::sameRow(a, b);
    if (pairs[i].depth == pairs[i - 1].depth) return DepthPairsText::sameDepth(a, b);
    if (pairs[i].row < pairs[i - 1].row || pairs[i].depth < pairs[i - 1].depth) return DepthPairsText::outOfOrder(a, b);
  }
  return {};
}
}  // namespace

DepthPairsCheck checkDepthPairCells(const QList<DepthPairCells>& cells) {
  DepthPairsCheck check;
  QList<DepthPair> pairs;
  for (const DepthPairCells& c : cells) {
    // Blank lines do not count toward the numbering. A bad row after one blank line is reported as
    // pair 1.
    if (c.row.trimmed().isEmpty() && c.depth.trimmed().isEmpty()) continue;
    DepthPair p;
    const int n = int(pairs.size()) + 1;
    if (!readNumber(c.row, &p.row)) {
      check.problem = DepthPairsText::notANumber(n, true);
      return check;
    }
    if (!readNumber(c.depth, &p.depth)) {
      check.problem = DepthPairsText::notANumber(n, false);
      return check;
    }
    pairs.append(p);
  }
  // The limit is checked only after every cell has been read, so a bad cell is reported first.
  if (pairs.size() > DepthRegistration::kMaxPairs) {
    check.problem = QStringLiteral("More than %1 depth pairs cannot be stored.").arg(DepthRegistration::kMaxPairs);
    return check;
  }
  check.problem = orderProblem(pairs, true);
  // The pairs are returned even when there is a problem.
  check.pairs = DepthRegistration(std::move(pairs));
  return check;
}

QList<DepthPairCells> sortedByRow(const QList<DepthPairCells>& cells) {
  QList<std::pair<double, DepthPairCells>> numbered;
  QList<DepthPairCells> rest;
  for (const DepthPairCells& c : cells) {
    double row = 0;
    // Lines whose row is blank or not a number go after the sorted lines.
    if (readNumber(c.row, &row)) numbered.append({row, c});
    else rest.append(c);
  }
  // The stable sort keeps lines with equal rows in the order they were typed.
  std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<DepthPairCells> sorted;
  for (const auto& n : numbered) sorted.append(n.second);
  return sorted + rest;
}

QList<DepthPairCells> depthPairCells(const DepthRegistration& pairs) {
  QList<DepthPairCells> cells;
  for (const DepthPair& p : pairs.pairs()) cells.append({depthText(p.row), depthText(p.depth)});
  return cells;
}

DepthPairsCheck addDepthPair(const DepthRegistration& pairs, const DepthPair& pair) {
  DepthPairsCheck check;
  if (!std::isfinite(pair.row) || !std::isfinite(pair.depth)) {
    check.problem = DepthRegistrationText::NotANumber;
    check.pairs = pairs;
    return check;
  }
  QList<DepthPair> list = pairs.pairs();
  // A pick within half a row of a stored pair changes that pair's depth; only the first such pair
  // is changed.
  const auto same = std::find_if(list.begin(), list.end(), [&](const DepthPair& p) { return std::fabs(p.row - pair.row) < 0.5; });
  if (same != list.end()) {
    same->depth = pair.depth;
  } else {
    // upper_bound needs the list in row order, which orderProblem enforces for stored pairs.
    const auto at = std::upper_bound(list.begin(), list.end(), pair.row,
                                     [](double row, const DepthPair& p) { return row < p.row; });
    list.insert(at, pair);
  }
  check.problem = orderProblem(list, false);
  // Example: pairs (100, 500) and (300, 700) with a pick at (200, 800) give "Depth pairs 2 and 3
  // are out of order", and the old pairs are returned unchanged.
  check.pairs = check.ok() ? DepthRegistration(std::move(list)) : pairs;
  return check;
}

}  // namespace qx
