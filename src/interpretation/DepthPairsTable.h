#pragma once
// The rows of the Depth Pairs window and of the Depth Pair pick field, apart from any
// window: cells typed by the user turned into depth pairs, with a message that says which
// pairs are wrong, and a picked pair added among the pairs in row order.

#include "platform/imaging/DepthRegistration.h"

#include <QList>
#include <QString>

namespace qx {

struct DepthPairCells {
  QString row;
  QString depth;
};

struct DepthPairsCheck {
  DepthRegistration pairs;  // the pairs read (blank lines left out)
  QString problem;          // why they cannot be stored, or empty
  bool ok() const { return problem.isEmpty(); }
};

// Reads the cells: lines with both cells blank are skipped; a cell that is not a number,
// two pairs on one row or at one depth, pairs out of order, or a single pair are
// reported. No pairs at all is fine (the stored pairs are then removed).
DepthPairsCheck checkDepthPairCells(const QList<DepthPairCells>& cells);

// The lines in row order, as the window lists them once applied: lines whose row is a number
// by that number (stable), the others after them as they were.
QList<DepthPairCells> sortedByRow(const QList<DepthPairCells>& cells);

// The cells of pairs as the window shows them ("0.00" each).
QList<DepthPairCells> depthPairCells(const DepthRegistration& pairs);

// A pair picked on the image joins the pairs at its place by row. A pick on the row of a
// pair already there (within half a row) replaces that pair's depth. The result is
// checked as the window checks it, except that a single pair is not a problem: it waits
// for the next pick.
DepthPairsCheck addDepthPair(const DepthRegistration& pairs, const DepthPair& pair);

namespace DepthPairsText {
inline const QString Title = QStringLiteral("Depth Pairs");
inline QString notANumber(int pair, bool row) {
  return QStringLiteral("Depth pair %1: the %2 is not a number.").arg(pair).arg(row ? QStringLiteral("row") : QStringLiteral("depth"));
}
inline QString sameRow(int a, int b) { return QStringLiteral("Depth pairs %1 and %2 are on the same row.").arg(a).arg(b); }
inline QString sameDepth(int a, int b) { return QStringLiteral("Depth pairs %1 and %2 have the same depth.").arg(a).arg(b); }
inline QString outOfOrder(int a, int b) {
  return QStringLiteral("Depth pairs %1 and %2 are out of order: rows and depths must both increase down the list.")
      .arg(a)
      .arg(b);
}
}  // namespace DepthPairsText

}  // namespace qx
