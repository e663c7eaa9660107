#pragma once
// BMP files: Windows (info header) and OS/2 (core or 2.x header) bitmaps are read at 1, 4,
// 8 bits with palette, 16, 24 and 32 bits as 24; written at 1, 4, 8 and 24 bits.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

namespace qx::imageio {

FileInfo bmpFileInfo(const QString& path);
Raster loadBmp(const QString& path, const ProgressFn& progress);
// Writes a Windows bitmap, or an OS/2 1.x bitmap when os2 is set (12-bit grey as 8 bits).
void saveBmp(const Raster& image, const QString& path, int bits, bool os2, const ProgressFn& progress);

}  // namespace qx::imageio
