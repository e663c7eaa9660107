#pragma once
// Imaging operations that keep an image at its own depth: they work row by row or in
// bands and never expand a whole image to 32 bits per pixel.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

namespace qx {

// Resize flags of the resampling: 0 plain (nearest), 3 and 5 the smoother filters the
// adjustment window offers (area averaging for reductions).
namespace ResizeFlag {
constexpr int Plain = 0;
constexpr int Smooth = 3;
constexpr int Best = 5;
}  // namespace ResizeFlag

// A copy of the image at the new size, same depth and palette. Resolution unchanged.
Raster resample(const Raster& src, int width, int height, int flags = ResizeFlag::Plain,
                const ProgressFn& progress = {});

// The image at another depth (1, 4, 8, 12, 24). To 1 bit: threshold at mid grey; to 4
// and 8 bits from colour: grey levels. Same size and resolution.
// One row of any depth as 24-bit R, G, B bytes; `out` holds 3 x width bytes.
void rowToRgb(const Raster& src, int y, uchar* out);

Raster convertDepth(const Raster& src, int bits, const ProgressFn& progress = {});

// Copies a rectangle of src into dst at (x, y); both of the same depth. Clipped to both.
void copyRect(const Raster& src, const QRect& rect, Raster& dst, int x, int y);

// Fills dst white and gives it src's palette when both are paletted of the same depth
// (the preparation of every new canvas); copyResolution copies the dots per inch.
void copyPalette(const Raster& src, Raster& dst);
void copyResolution(const Raster& src, Raster& dst);

// Top and bottom swapped; left and right swapped.
void flipVertical(Raster& image);
void mirrorHorizontal(Raster& image);

// The image turned by 90 degrees clockwise, same depth, palette and (swapped) resolution.
Raster rotate90(const Raster& src, const ProgressFn& progress = {});

}  // namespace qx
