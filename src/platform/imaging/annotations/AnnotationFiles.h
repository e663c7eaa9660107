#pragma once
// Where the annotations of an image file live: inside a TIFF (the private annotation
// tag), beside any other image in a side file of the same name with the extension "ann".

#include "platform/imaging/UnreadStoredText.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>

namespace qx {

// The side file of an image: the same path with its extension replaced by "ann" (or
// ".ann" appended when the file name has no extension).
QString annotationSideFile(const QString& imagePath);

// The annotations of an image file: from its private tag when tiffFamily, otherwise
// from its side file when that exists. No annotations (no tag, no side file, an empty
// side file) give an empty container. Throws AppError(InvalidFormat) for damaged
// annotation text, AppError(FileAccess) for a side file that cannot be read, and what
// the TIFF reader throws for a TIFF it cannot open.
AnnContainer loadAnnotationsFor(const QString& imagePath, bool tiffFamily);

// Annotations stored with an image file that could not be read.
using UnreadAnnotations = UnreadStoredText;

// The annotations of an image file as loadAnnotationsFor reads them, except that
// annotations that cannot be read give an empty container and what is known of them.
struct LoadedAnnotations {
  AnnContainer objects;
  UnreadAnnotations unread;
};
LoadedAnnotations readAnnotationsFor(const QString& imagePath, bool tiffFamily);
// The same from what was read of the file before its pixels: a TIFF's annotations are
// taken from the header, only a side file is opened.
LoadedAnnotations readAnnotationsFor(const imageio::FileHeader& header, bool tiffFamily);

// Writes annotation bytes as they are (unread annotations kept as stored), atomically.
void saveAnnotationBytes(const QString& path, const QByteArray& text);

// Reads an annotation file of any name (side files, the program's temporary ".ann"
// files). A missing or empty file gives an empty container; errors as above.
AnnContainer loadAnnotationFile(const QString& path);

// Writes the annotation text to a file through a temporary file in the same folder,
// so that a failed write leaves an existing file whole. Throws AppError(WriteFailed).
void saveAnnotationSideFile(const QString& path, const AnnContainer& annotations);

}  // namespace qx
