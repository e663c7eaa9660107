#pragma once
// Combining images side by side into one: the placement rule (each image keeps its
// vertical offset as shown, a white gap after each) and the copy into the canvas, band by
// band at the canvas's own depth, so that 1-bit images give a 1-bit result and nothing
// but the inputs and the result is held.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QVector>

class QTextStream;

namespace qx {

struct SideBySideLayout {
  int width = 0;
  int height = 0;
  QVector<QPoint> positions;  // top-left corner of each image in the canvas
};

// sizes: the images' sizes in pixels; displayTops: their display tops (0 at the image's
// top, negative when scrolled down) at 100 %; gap: pixels of white after every image.
SideBySideLayout sideBySideLayout(const QVector<QSize>& sizes, const QVector<int>& displayTops, int gap);

// The canvas of the layout at `bits` with `palette` (ignored above 8 bits), filled white,
// at the first image's resolution, with every image copied to its place. The images must
// already be at `bits`; paletted ones whose palette differs are mapped to the canvas's by
// nearest colour. Throws AppError(OutOfMemory) before allocating when the canvas would not
// fit, AppError(Cancelled) when the progress callback stops it.
Raster combineSideBySide(const QVector<const Raster*>& images, const QVector<int>& displayTops, int gap, int bits,
                         const QVector<QRgb>& palette, const ProgressFn& progress = {});

// The batch form: the files combined side by side, tops aligned, with gapInches of white
// (at the first image's horizontal resolution) after each, written to `out` through a
// temporary file and a rename. Images of different depths are all reduced to defBits
// first (fixed palette, no dithering), as the window does when the user agrees. Returns
// 0 on success; otherwise writes the reason to err and returns 1. Notes go to out.
int combineFilesToFile(const QStringList& files, double gapInches, const QString& outPath, int defBits,
                       QTextStream& out, QTextStream& err);

}  // namespace qx
