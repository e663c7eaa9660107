#pragma once
// The depth index of an image: two picks (image row, log depth) made on a shallow and a
// deep depth line, which tie image rows to log depths along a straight line. Stored in
// comment 1 of TIFF-family files as topRow^topDepth^baseRow^baseDepth ("0.00" each).

#include <QString>
#include <optional>

namespace qx {

constexpr float kUnsetDepth = -999.25f;

struct DepthIndex {
  float topRow = kUnsetDepth;     // image rows from the top at 100 % zoom, fractional
  float topDepth = kUnsetDepth;   // log depth, in the units the user typed
  float baseRow = kUnsetDepth;
  float baseDepth = kUnsetDepth;

  static bool isSet(float v) { return v != kUnsetDepth; }
  // A pick counts only when both its row and its depth are set.
  bool topSet() const { return isSet(topRow) && isSet(topDepth); }
  bool baseSet() const { return isSet(baseRow) && isSet(baseDepth); }
  bool bothSet() const { return topSet() && baseSet(); }
  bool anySet() const { return isSet(topRow) || isSet(topDepth) || isSet(baseRow) || isSet(baseDepth); }
  void clear() { *this = DepthIndex(); }
  void clearTop() { topRow = topDepth = kUnsetDepth; }
  void clearBase() { baseRow = baseDepth = kUnsetDepth; }

  // The stored text: the four values formatted "0.00" joined by "^".
  QString toText() const;

  // Rows per unit of depth, and the mapping both ways; nothing while a pick is unset or
  // the picks do not span a depth and a row range. Outside the picks the line extends.
  std::optional<double> rowsPerDepth() const;
  std::optional<double> rowOfDepth(double depth) const;
  std::optional<double> depthOfRow(double row) const;

  bool operator==(const DepthIndex&) const = default;
};

// A value formatted "0.00" as the index and the pick fields show it.
QString depthText(double value);

// Reads a stored comment (already trimmed or not). A text containing "~" is split at "~"
// and its third field, trimmed, is taken (fewer than three fields: nothing). The text must
// have exactly four "^" fields. A field that is not a number ends the reading: the fields
// before it stay set and the rest unset. With imageHeight > 0, a pick whose row does not
// lie between 1 and imageHeight (inclusive) is unset, row and depth.
DepthIndex depthIndexFromText(const QString& text, int imageHeight = 0);

// The validation run after the pick fields were left: when all four fields are set, the
// top must lie above the base in both row and depth.
bool depthIndexInOrder(const DepthIndex& index);

namespace DepthIndexText {
inline const QString OrderError = QStringLiteral("Depth Indexing depths must have the 'Top' above the 'Base' depth. ");
inline const QString OrderErrorTitle = QStringLiteral("Depth Indexing Error!");
}  // namespace DepthIndexText

}  // namespace qx
