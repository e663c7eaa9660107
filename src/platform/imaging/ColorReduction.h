#pragma once
// Colour-depth changes with a chosen palette and dithering, done row by row: the result
// is allocated at its own depth (a 1-bit result of a colour image takes 1 bit per pixel)
// and nothing larger than a row is made on the way.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QVector>

namespace qx {

// Palette codes of a depth change.
namespace PaletteCode {
constexpr int Fixed = 1;      // the standard palette of the depth (fixedPalette)
constexpr int Optimized = 2;  // the colours the image uses most
constexpr int Identity = 8;   // the 16 standard colours first, then the colour cube
constexpr int Netscape = 64;  // the 6 x 6 x 6 colour cube
}  // namespace PaletteCode

// Dither codes of a depth change.
namespace DitherCode {
constexpr int None = 0;
constexpr int Ordered = 7;    // dispersed 4 x 4 threshold matrix
constexpr int Clustered = 8;  // clustered-dot 4 x 4 threshold matrix
}  // namespace DitherCode

// The standard palette of a depth: 1 bit black and white; 4 bits the 16 standard colours
// (black, the dark and light primaries, greys, white); 8 bits a 6 x 6 x 6 colour cube
// followed by 40 greys. Empty for 12 and 24 bits.
QVector<QRgb> fixedPalette(int bits);

// The image at another depth (1, 4, 8, 12 or 24) with the palette of paletteCode and the
// dithering of ditherCode; same size and resolution. Without dithering every pixel takes
// the nearest palette colour. An image already at that depth with that palette is given
// back as it is (sharing its pixels). Throws AppError(OutOfMemory) before allocating when
// the result would not fit, AppError(Cancelled) when the progress callback stops it.
Raster colorRes(const Raster& src, int bits, int paletteCode = PaletteCode::Fixed, int ditherCode = DitherCode::None,
                const ProgressFn& progress = {});

// Pure black and white at 1 bit per pixel (fixed palette, no dithering).
inline Raster toBlackWhite(const Raster& src, const ProgressFn& progress = {}) {
  return colorRes(src, 1, PaletteCode::Fixed, DitherCode::None, progress);
}

// Every pure black pixel (RGB 0, 0, 0) of an image of 4 bits or more becomes white (the
// nearest palette entry to white); 1-bit images are left as they are.
void removeBlackPixels(Raster& image);

// Index lookup from one palette into another by nearest colour: map[i] is the entry of
// `to` nearest to from[i].
QVector<int> paletteMapping(const QVector<QRgb>& from, const QVector<QRgb>& to);

}  // namespace qx
