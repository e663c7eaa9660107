#pragma once
// Sizing a captured image into the final segment: unchanged, resized to a target size,
// cut into page-high tiles, or placed on a white canvas of the target size at one of
// nine anchors. Target sizes are in inches; the image's resolution turns them into pixels.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qx {

namespace Sizing {
constexpr int None = 0;
constexpr int Fit = 1;
constexpr int FitToWidth = 2;
constexpr int FitToHeight = 3;
constexpr int MultiImage = 4;
constexpr int Clip = 5;
constexpr int Centered = 6;
constexpr int BottomRight = 14;
constexpr int Last = 14;
}  // namespace Sizing

// The 15 entries of the sizing list, by position.
QStringList segmentSizingTexts();

// Which target size boxes a position shows.
struct SizeBoxes {
  bool width = false;
  bool height = false;
};
SizeBoxes sizeBoxesShown(int position);

// The stored option "position|width|height": the position (0 when beyond the list or not
// a number) and the two box texts, trimmed.
struct SizingOption {
  int position = 0;
  QString width = QStringLiteral("8");
  QString height = QStringLiteral("10");
};
SizingOption parseSizingOption(const QString& stored);
QString sizingOptionText(int position, const QString& width, const QString& height);

// A size box's value in inches: its number when greater than 0, else the image's own
// size in that direction (pixels / resolution).
double targetInches(const QString& boxText, int pixels, double resolution);
// The text a size box is refilled with when left with a value not in (0, 100]: the
// image's own size "0.00", or fallback without an image; an empty text when it is valid.
QString correctedSizeBox(const QString& boxText, const Raster* image, bool widthBox);

// Where the image goes on a canvas for positions 6 to 14 (and (0, 0) for the others).
QPoint placementOffset(int position, QSize canvas, QSize image);

// Applies the option to the capture. Positions other than MultiImage give one image; the
// tiles of MultiImage (at most 999) are given in order. Throws AppError when the result
// cannot be made (no memory, an absurd size).
QList<Raster> applySegmentSizing(const Raster& capture, int position, double widthInches, double heightInches,
                                 const ProgressFn& progress = {});

}  // namespace qx
