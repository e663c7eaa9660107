#pragma once
// Reading TIFF files with libtiff: the facts of page 1 without decoding, and decoding it
// at its own depth (1, 4, 8 bits with palette, 16-bit grey as 12 bits, 8-bit RGB as 24);
// other layouts (CMYK, 16-bit colour, planar, alpha, ...) are decoded to 24 bits band by
// band through libtiff's RGBA interface.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QString>
#include <tiffio.h>

namespace qx::imageio {

// How page 1 of a TIFF is decoded.
struct TiffLayout {
  enum Kind { Direct, Rgba, Unsupported };
  int width = 0;
  int height = 0;
  uint16_t bps = 1;
  uint16_t spp = 1;
  uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  bool tiled = false;
  Kind kind = Unsupported;
  int bits = 0;  // depth of the decoded raster
  QString reason;  // why an Unsupported layout is refused
};

// Reads the layout of the current directory. For JPEG-compressed YCbCr data it asks
// libtiff for RGB output, so it must be called on every handle that decodes.
TiffLayout readTiffLayout(TIFF* tif);

// The palette of a 1, 4 or 8-bit directly decoded image.
QVector<QRgb> tiffPalette(TIFF* tif, const TiffLayout& layout);

// A resolution tag in dots per inch (centimetres converted), 0 when absent or implausible.
double tiffResolution(TIFF* tif, ttag_t tag);

// The format code of the current directory's compression.
int tiffFormatCode(TIFF* tif);

FileInfo tiffFileInfo(const QString& path);
// The same of a file open in tif (path gives its name and its size on disk).
FileInfo tiffFileInfo(TIFF* tif, const QString& path);
// The layout of page 1 of a file about to be decoded, after the checks every decode makes:
// LZW refused, a size an image can have, a layout this program reads, and all image data
// inside the file (a file cut short is said to be truncated).
TiffLayout checkedTiffLayout(TIFF* tif, const QString& path);
Raster loadTiff(const QString& path, const ProgressFn& progress);

}  // namespace qx::imageio
