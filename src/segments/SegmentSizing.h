#pragma once
// Sizing a captured image into the final segment: unchanged, resized to a target size,
// cut into page-high tiles, or placed on a white canvas of the target size at one of
// nine anchors. Target sizes are in inches; the image's resolution turns them into pixels.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/annotations/AnnContainer.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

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

// One image the sizing gives: its size and where a capture pixel lands on it.
struct SegmentPiece {
  QSize size;
  QTransform toPiece;
};
// The images an option gives for a capture of the size and resolutions, in order: one, or
// the tiles of MultiImage (T rows each from row 0 on, the last one white below the rest of
// the image). Throws AppError as applySegmentSizing does.
QList<SegmentPiece> segmentPieces(QSize capture, double xRes, double yRes, int position, double widthInches,
                                  double heightInches);

// The capture's annotations on each piece: moved and scaled with the pixels, and only those
// that reach into the piece.
QList<AnnContainer> sizeSegmentAnnotations(const AnnContainer& annotations, const QList<SegmentPiece>& pieces);

// Applies the option to the capture. Positions other than MultiImage give one image; the
// tiles of MultiImage (at most 999) are given in order. Throws AppError when the result
// cannot be made (no memory, an absurd size).
QList<Raster> applySegmentSizing(const Raster& capture, int position, double widthInches, double heightInches,
                                 const ProgressFn& progress = {});

}  // namespace qx
