/*
 * Formats, maps and parses the two-pick depth index. depthText prints each value with two
 * decimals, toText joins the four values with carets, and depthIndexFromText reads that text back,
 * optionally dropping picks whose row lies outside the image. The two mapping methods both go
 * through rowsPerDepth, so they return nothing in exactly the cases it does.
 */
#include "platform/imaging/DepthIndex.h"

#include <QStringList>
#include <cmath>

namespace qx {

QString depthText(double value) {
  QString text = QString::number(value, 'f', 2);
  // Negative values that round to zero, such as -0.004, format as "-0.00" and are shown as "0.00"
  // instead.
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  return text;
}

QString DepthIndex::toText() const {
  return depthText(topRow) + QLatin1Char('^') + depthText(topDepth) + QLatin1Char('^') + depthText(baseRow) +
         QLatin1Char('^') + depthText(baseDepth);
}

std::optional<double> DepthIndex::rowsPerDepth() const {
  // Equal depths or equal rows would make the slope zero or infinite, and depthOfRow divides by
  // it, so both are refused.
  if (!bothSet() || baseDepth == topDepth || baseRow == topRow) return std::nullopt;
  // Example: top (100, 1000) and base (600, 1050) give 500 / 50 = 10 rows per depth unit.
  return (double(baseRow) - double(topRow)) / (double(baseDepth) - double(topDepth));
}

std::optional<double> DepthIndex::rowOfDepth(double depth) const {
  const auto k = rowsPerDepth();
  if (!k) return std::nullopt;
  // With that example, depth 1020 maps to row 100 + 20 × 10 = 300.
  return double(topRow) + (depth - double(topDepth)) * *k;
}

std::optional<double> DepthIndex::depthOfRow(double row) const {
  const auto k = rowsPerDepth();
  if (!k) return std::nullopt;
  return double(topDepth) + (row - double(topRow)) / *k;
}

DepthIndex depthIndexFromText(const QString& stored, int imageHeight) {
  DepthIndex index;
  QString text = stored.trimmed();
  if (text.isEmpty()) return index;
  // Fields are found without splitting the whole text: a damaged comment may be long and
  // hold nothing but separators.
  const QChar tilde(QLatin1Char('~')), caret(QLatin1Char('^'));
  // Only the text between the second and third tilde (or up to the end) is kept, so
  // "a~b~1^2^3^4~c" keeps "1^2^3^4".
  if (const qsizetype first = text.indexOf(tilde); first >= 0) {
    const qsizetype second = text.indexOf(tilde, first + 1);
    if (second < 0) return index;
    const qsizetype third = text.indexOf(tilde, second + 1);
    text = text.mid(second + 1, third < 0 ? -1 : third - second - 1).trimmed();
  }
  // Exactly three carets means exactly four fields, so fields.at(i) below stays in range.
  if (text.count(caret) != 3) return index;
  const QStringList fields = text.split(caret);
  float* targets[] = {&index.topRow, &index.topDepth, &index.baseRow, &index.baseDepth};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const float v = fields.at(i).trimmed().toFloat(&ok);
    // Fields before the first bad one keep their values; the later ones stay kUnsetDepth.
    if (!ok || !std::isfinite(v)) break;
    *targets[i] = v;
  }
  // Rows are checked as 1-based against the height, and a pick's depth is cleared together with
  // its row.
  if (imageHeight > 0) {
    auto inImage = [&](float row) { return row >= 1.0f && row <= float(imageHeight); };
    if (!inImage(index.topRow)) index.clearTop();
    if (!inImage(index.baseRow)) index.clearBase();
  }
  return index;
}

bool depthIndexInOrder(const DepthIndex& i) {
  const bool allSet = DepthIndex::isSet(i.topRow) && DepthIndex::isSet(i.topDepth) && DepthIndex::isSet(i.baseRow) &&
                      DepthIndex::isSet(i.baseDepth);
  // The comparisons are strict, so equal top and base rows or depths fail, while an index with any
  // field unset passes.
  return !allSet || (i.topRow < i.baseRow && i.topDepth < i.baseDepth);
}

}  // namespace qx
