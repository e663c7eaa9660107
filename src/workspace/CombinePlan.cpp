/*
 * Turns plain values into the combination's figures: gap pixels, depth, canvas palette and extent.
 * combinePalette compares the first image's bits with the depth that combineDepth chose.
 */
#include "workspace/CombinePlan.h"

#include "platform/imaging/ColorReduction.h"
#include "platform/imaging/Raster.h"
#include "platform/settings/SettingsStore.h"

#include <cmath>

namespace qx {

int combineGapPixels(const QString& inches, int xRes) { return int(std::lround(qMax(0.0, leadingNumber(inches)) * xRes)); }

int combineDepth(int firstBits, int defBits, bool convert) {
  const int bits = convert ? defBits : firstBits;
  return bits < 1 || bits > 24 || !Raster::isSupportedDepth(bits) ? 1 : bits;
}

QVector<QRgb> combinePalette(int firstBits, const QVector<QRgb>& firstPalette, int bits, bool fixedChosen) {
  return firstBits == bits && !fixedChosen ? firstPalette : fixedPalette(bits);
}

CombineExtent combineExtent(const QVector<QSize>& sizes, int gap) {
  CombineExtent e;
  // Example: sizes 100x50 and 80x70 with gap 10 give width 200 (a gap follows the last image too)
  // and height 70.
  for (const QSize& s : sizes) e.width += s.width() + gap, e.height = qMax(e.height, s.height());
  return e;
}

}  // namespace qx
