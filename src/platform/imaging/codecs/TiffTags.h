#pragma once
// The comment tags and the annotation tag of page 1 of a TIFF, read without decoding the
// image and rewritten in place: a copy of the file gets a new directory (the image data
// stays as it is) and replaces the original by a rename.

#include "platform/imaging/codecs/ImageFileIO.h"

#include <tiffio.h>

namespace qx::imageio {

CommentFields readTiffComments(const QString& path);
// The comment fields and a private tag's bytes of a file open in tif.
CommentFields tiffComments(TIFF* tif);
QByteArray tiffPrivateTag(TIFF* tif, unsigned tag);
void writeTiffComments(const QString& path, const CommentFields& comments);
QByteArray readTiffAnnotations(const QString& path);
void writeTiffAnnotations(const QString& path, const QByteArray& data);
QByteArray readTiffDepthPairs(const QString& path);
void writeTiffDepthPairs(const QString& path, const QByteArray& data);

}  // namespace qx::imageio
