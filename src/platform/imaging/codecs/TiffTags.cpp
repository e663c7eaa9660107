/*
 * Reads and rewrites tags in a TIFF's first directory without decoding or rewriting the image
 * data. Reads open the file with libtiff in mode "rm", which turns off memory mapping, and return
 * either the ASCII comment tags or the raw bytes of a private tag. Writes go through
 * rewriteInPlace: it copies the target into an AtomicFile's temporary path, opens that copy
 * read-write, applies a change to the current directory, rewrites the directory and commits the
 * copy over the original. The annotation and depth-pair functions are thin wrappers over the
 * shared private-tag read and write.
 */
#include "platform/imaging/codecs/TiffTags.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/TiffWriter.h"

#include <QFileInfo>

#include <functional>

namespace qx::imageio {

namespace {
// Changes the first directory of a copy of the file and puts the copy in its place.
void rewriteInPlace(const QString& path, const std::function<void(TIFF*)>& change) {
  AtomicFile file(path);
  // The edit works on a copy of the target's bytes, and the original is replaced only by the
  // commit after every step has succeeded.
  file.copyFromTarget();
  {
    TiffHandle tif(file.tempPath(), "r+");
    change(tif);
    // TIFFRewriteDirectory writes the changed directory anew at the end of the file instead of
    // over the old one, whose size may differ, so the strips keep their offsets.
    if (!TIFFRewriteDirectory(tif))
      tif.fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write the tags of %1").arg(QFileInfo(path).fileName()));
    // The handle is closed before the commit so that all buffered writes are in the temporary file
    // before it replaces the target.
    tif.close();
  }
  file.commit();
}
}  // namespace

CommentFields readTiffComments(const QString& path) {
  TiffHandle tif(path, "rm");
  return tiffComments(tif);
}

CommentFields tiffComments(TIFF* tif) {
  CommentFields fields;
  fields[0] = tiffText(tif, TIFFTAG_ARTIST);
  fields[1] = tiffText(tif, TIFFTAG_COPYRIGHT);
  fields[3] = tiffText(tif, TIFFTAG_IMAGEDESCRIPTION);
  fields[7] = tiffText(tif, TIFFTAG_DOCUMENTNAME);
  return fields;
}

void writeTiffComments(const QString& path, const CommentFields& comments) {
  rewriteInPlace(path, [&](TIFF* tif) { setTiffComments(tif, comments); });
}

namespace {
QByteArray readPrivateTag(const QString& path, unsigned tag) {
  TiffHandle tif(path, "rm");
  return tiffPrivateTag(tif, tag);
}

void writePrivateTag(const QString& path, unsigned tag, const QByteArray& data) {
  rewriteInPlace(path, [&](TIFF* tif) {
    // An empty array removes the tag instead of writing a zero-length value.
    if (data.isEmpty())
      TIFFUnsetField(tif, ttag_t(tag));
    else
      TIFFSetField(tif, ttag_t(tag), uint32_t(data.size()), data.constData());
  });
}
}  // namespace

QByteArray tiffPrivateTag(TIFF* tif, unsigned tag) {
  uint32_t count = 0;
  const void* data = nullptr;
  // A failed read and a missing tag both give an empty array, so callers cannot tell an absent tag
  // from an empty one.
  if (TIFFGetField(tif, ttag_t(tag), &count, &data) != 1 || !data) return {};
  // The count can include trailing NULs, which the loop strips; for example, 6 bytes "notes\0"
  // come back as 5 bytes.
  QByteArray bytes(static_cast<const char*>(data), qsizetype(count));
  while (!bytes.isEmpty() && bytes.back() == '\0') bytes.chop(1);  // ASCII tags end in NUL
  return bytes;
}

QByteArray readTiffAnnotations(const QString& path) { return readPrivateTag(path, kAnnotationTag); }

void writeTiffAnnotations(const QString& path, const QByteArray& data) { writePrivateTag(path, kAnnotationTag, data); }

QByteArray readTiffDepthPairs(const QString& path) { return readPrivateTag(path, kDepthPairsTag); }

void writeTiffDepthPairs(const QString& path, const QByteArray& data) { writePrivateTag(path, kDepthPairsTag, data); }

}  // namespace qx::imageio
