#pragma once
// Writing an image as a single-page TIFF with libtiff, in the compression of a TIFF format
// code, with the comment fields and the annotation tag. Images of several strips are
// compressed on every core (all compressions but JPEG).

#include "platform/imaging/Raster.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <tiffio.h>

namespace qx::imageio {

// Writes to path (a fresh temporary file). CCITT formats are written at 1 bit, JPEG
// compression at 8 (grey) or 24 bits; other formats at bits.
void saveTiff(const Raster& image, const QString& path, int format, int bits, const SaveOptions& options);

// Sets the comment tags of the current directory: fields 0, 1, 3 and 7; an empty field
// removes its tag.
void setTiffComments(TIFF* tif, const CommentFields& comments);

}  // namespace qx::imageio
