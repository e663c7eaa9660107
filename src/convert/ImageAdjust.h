#pragma once
// The image operations of the adjustment window: brightness, contrast and resizing. Each
// gives a new image at the source's depth (a 1-bit log stays 1 bit per pixel) and leaves
// the source as it was, so that the window's undo copy can share the source's pixels.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QString>

namespace qx {

// A contrast or brightness level limited to -1000 .. 1000.
int checkLevelRange(int level);

// Brightness: every colour channel moved by level / 1000 of the full range. Contrast:
// channels spread from (level > 0) or drawn towards (level < 0) mid grey; 1000 leaves
// only black and white. Paletted images change their palette only; 12 and 24-bit images
// every pixel, row by row.
Raster changeBrightness(const Raster& src, int level, const ProgressFn& progress = {});
Raster changeContrast(const Raster& src, int level, const ProgressFn& progress = {});

// Resize flags of the quality choices "Normal (fastest)", "Better", "Best (slowest)".
int resizeFlagsOfQuality(int index);

// The image at width x height. Reductions with a smooth flag average the source area of
// each pixel: grey and colour images give the mean colour; 1-bit images stay 1 bit and a
// pixel is black when a quarter or more of its area is, so that thin curves survive.
// Everything else samples the nearest pixel. Throws AppError(OutOfMemory) before
// allocating when the result would not fit.
Raster resizeImage(const Raster& src, int width, int height, int flags, const ProgressFn& progress = {});

// The refusal of an operation whose result (width x height at bits) would not fit in
// memory now: the memory check's text, or empty when it fits.
QString memoryRefusal(const QString& fileName, qint64 width, qint64 height, int bits);

}  // namespace qx
