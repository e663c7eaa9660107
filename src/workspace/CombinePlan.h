#pragma once
// The decisions of combining the panes' images side by side, without the panes: the depth
// and palette of the combination, the white gap in pixels and the canvas size the memory
// check weighs. SideBySide places and copies the images.

#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

namespace qx {

// The gap typed in inches (its leading number counts; nothing below 0) in pixels at xRes.
int combineGapPixels(const QString& inches, int xRes);

// The depth of the combination: the first image's, or defBits when the depths differ and
// the user agreed to bring them together; a depth no canvas can take gives 1 bit.
int combineDepth(int firstBits, int defBits, bool convert);

// The canvas palette: the first image's when it is already at bits and the fixed palette
// was not chosen, else the fixed palette of bits.
QVector<QRgb> combinePalette(int firstBits, const QVector<QRgb>& firstPalette, int bits, bool fixedChosen);

// The size the memory check weighs: every image's width with a gap after it, the tallest
// image's height.
struct CombineExtent {
  qint64 width = 0;
  int height = 0;
};
CombineExtent combineExtent(const QVector<QSize>& sizes, int gap);

}  // namespace qx
