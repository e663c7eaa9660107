#pragma once
// Writing segment images: the next numbered segment of a source image into its segment
// folder, or beside the source image. Both write TIFF data (PackBits, format code 87)
// whatever the extension, through a temporary file and a rename, and never over a file
// that exists.

#include "platform/imaging/Raster.h"
#include "platform/imaging/annotations/AnnContainer.h"

#include <QString>

namespace qx {

// Writes the image as the next segment of sourcePath (segment folder, created when
// missing; name B_segment_NNN.X), with the source's comments and its depth index emptied,
// and the annotations (image pixels of the segment) in the file.
// Returns the path written. Throws AppError: FileAccess when the source has no extension
// or every number is taken, or when the folder cannot be written.
QString writeSegmentFile(const Raster& image, const QString& sourcePath, const AnnContainer& annotations = {});

// Writes the image beside sourcePath under the name writeSegmentFile would use, or, when a
// file of that name is already beside the source, the first number free there. Returns the
// path written; throws AppError as writeSegmentFile does.
QString writeSegmentBesideSource(const Raster& image, const QString& sourcePath,
                                 const AnnContainer& annotations = {});

}  // namespace qx
