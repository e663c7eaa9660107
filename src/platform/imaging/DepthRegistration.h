#pragma once
// The depth registration of an image: any number of (row, depth) pairs that tie image rows
// to log depths, for logs whose depth scale changes along the log or that were scanned with
// stretch. Between pairs depth is linear piecewise; above the first and below the last pair
// the nearest piece extends. The two-point depth index is the special case of two pairs,
// and every registration also gives a two-point index (first and last pair) for readers
// that know only that.
//
// Stored text (a private TIFF tag, or a side file beside other formats):
//   QXDEPTH 1
//   <row> <depth>        one line a pair, rows at 100 % zoom, decimal point '.'
// Lines are ended by LF; blank lines and lines starting with '#' are skipped.

#include "platform/imaging/DepthIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace qx {

struct DepthPair {
  double row = 0;    // image row from the top at 100 % zoom, fractional
  double depth = 0;  // log depth in the units the user works in
  bool operator==(const DepthPair&) const = default;
};

class DepthRegistration {
 public:
  DepthRegistration() = default;
  // The pairs as given; problem() tells whether they can map depths.
  explicit DepthRegistration(QList<DepthPair> pairs) : pairs_(std::move(pairs)) {}
  // The two picks of a depth index (nothing while either is unset).
  static DepthRegistration fromIndex(const DepthIndex& index);

  const QList<DepthPair>& pairs() const { return pairs_; }
  bool isEmpty() const { return pairs_.isEmpty(); }
  // More than two pairs: the mapping is piecewise and differs from the two-point index.
  bool isPiecewise() const { return pairs_.size() > 2; }

  // Why the pairs cannot map depths, or empty when they can: fewer than two pairs, a value
  // that is not finite, rows or depths not strictly increasing down the list.
  QString problem() const;
  bool isUsable() const { return problem().isEmpty(); }

  // The mapping both ways; nothing while problem() is not empty.
  std::optional<double> depthOfRow(double row) const;
  std::optional<double> rowOfDepth(double depth) const;
  // Rows per unit of depth at a depth (the slope of its piece).
  std::optional<double> rowsPerDepthAt(double depth) const;

  // The two-point index from the first and last pairs (unset when there are fewer than two).
  DepthIndex twoPointIndex() const;

  QByteArray toText() const;
  // Parses stored text; nothing when the text is not a registration (wrong first line, a
  // line that is not two numbers, more than kMaxPairs pairs). Pairs are not checked for
  // order here: problem() reports that.
  static std::optional<DepthRegistration> fromText(const QByteArray& text);
  // The pairs an image carries (text, set for an image of setForHeight rows) when they
  // still fit it: it has that many rows (imageHeight; 0 for no image) and the pairs are
  // usable. Nothing otherwise.
  static std::optional<DepthRegistration> fitting(const QByteArray& text, int setForHeight, int imageHeight);

  static constexpr int kMaxPairs = 100000;

  bool operator==(const DepthRegistration&) const = default;

 private:
  QList<DepthPair> pairs_;
};

namespace DepthRegistrationText {
inline const QString TooFewPairs = QStringLiteral("The depth registration needs at least two depth pairs.");
inline const QString OutOfOrder =
    QStringLiteral("Depth pairs must go down the image: each pair's row and depth must be greater than the pair above.");
inline const QString NotANumber = QStringLiteral("A depth pair holds a value that is not a number.");
}  // namespace DepthRegistrationText

}  // namespace qx
