#pragma once
// Windows metafiles (WMF) and enhanced metafiles (EMF) that hold a bitmap: the first
// bitmap record (WMF META_STRETCHDIB, META_DIBSTRETCHBLT, META_DIBBITBLT; EMF
// EMR_STRETCHDIBITS, EMR_SETDIBITSTODEVICE, EMR_BITBLT, EMR_STRETCHBLT) is the image.
// Writing makes a metafile of one such record that draws the image at its full size.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

namespace qx::imageio {

FileInfo metafileInfo(const QString& path);
Raster loadMetafile(const QString& path, const ProgressFn& progress);
// format: FileFormat::Wmf or FileFormat::Emf.
void saveMetafile(const Raster& image, const QString& path, int format, int bits, const ProgressFn& progress);

}  // namespace qx::imageio
