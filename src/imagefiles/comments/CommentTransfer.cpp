/*
 * Reads, writes and clears an image file's comment fields through one entry point, with a document
 * overload that copies the document's fields out, runs the transfer and stores the fields back. A
 * read takes the format and the comments from a single header read and copies only the fields the
 * format class keeps. A write rewrites TIFF tags in place, or saves the whole image again for
 * other classes that hold comments. An AppError becomes a false result, with optional error text.
 */
#include "imagefiles/comments/CommentTransfer.h"

#include "imagefiles/ReadOnlyCheck.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/imaging/Document.h"

#include <QFileInfo>

namespace qx {

namespace {

void readInto(imageio::CommentFields& fields, const imageio::CommentFields& file, int cls) {
  // Each of the four fields is copied as the file has it, so an empty field in the file empties
  // the holder's field.
  if (cls == FormatClass::Tiff) {
    for (int i : {CommentField::LogicalSize, CommentField::DepthIndex, CommentField::WellName, CommentField::Comments})
      fields[size_t(i)] = file[size_t(i)];
    if (isCmyRasText(fields[CommentField::Comments])) fields[CommentField::Comments].clear();
  } else if (cls == FormatClass::Jpeg || cls == FormatClass::Gif) {
    fields[CommentField::WellName] = file[CommentField::WellName];
  }
}

// Returns false when the file was left unwritten because it is read-only.
bool writeFrom(const imageio::CommentFields& fields, const Raster* image, const QString& path, const FileInfo& info,
               const ClearReadOnlyFn& clearReadOnly) {
  const int cls = formatClass(info.format);
  // Formats without comments report success untouched, before any read-only check.
  if (!classHasComments(cls)) return true;
  if (!clearReadOnly(path)) return false;
  if (cls == FormatClass::Tiff) {
    imageio::writeComments(path, fields);
    return true;
  }
  imageio::SaveOptions options;
  options.quality = 2;
  options.comments = fields;
  if (image && !image->isNull()) {
    imageio::save(*image, path, info.format, info.bits, options);
  } else {
    imageio::save(imageio::load(path), path, info.format, info.bits, options);
  }
  return true;
}

}  // namespace

int fileFormatCode(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return 0;
  try {
    return imageio::queryFileInfo(path).format;
  } catch (const AppError&) {
    return 0;
  }
}

bool isTiffFamily(int formatCode, const QString& path) {
  // A positive code is used without touching the file.
  if (!path.isEmpty() && formatCode <= 0) formatCode = fileFormatCode(path);
  return formatClass(formatCode) == FormatClass::Tiff;
}

bool transferImageComments(imageio::CommentFields& fields, const Raster* image, const QString& path, int mode,
                           const ClearReadOnlyFn& clearReadOnly, QString* error) {
  bool ok = true;
  try {
    if (mode == CommentMode::Clear) {
      clearCommentFields(fields);
    } else if (mode == CommentMode::Read) {
      // The format and the comments from one pass through the file.
      const imageio::FileHeader header = imageio::readFileHeader(path);
      readInto(fields, header.comments, formatClass(header.info.format));
    } else if (mode == CommentMode::Write) {
      const FileInfo info = imageio::queryFileInfo(path);
      // The parameter hides the function of the same name, so the fallback has to be named as
      // qx::clearReadOnly.
      ok = writeFrom(fields, image, path, info, clearReadOnly ? clearReadOnly : ClearReadOnlyFn(qx::clearReadOnly));
      if (!ok && error) *error = QStringLiteral("%1 is read-only").arg(path);
    }
  } catch (const AppError& e) {
    ok = false;
    if (error) *error = e.text();
  }
  // This also runs after a failure, so the converted-file text is emptied in every outcome.
  dropConvertedPdsText(fields);
  return ok;
}

bool transferImageComments(Document& document, const QString& path, int mode, const ClearReadOnlyFn& clearReadOnly) {
  imageio::CommentFields fields = document.comments();
  // Only writing needs the image (formats without comments in place are saved again).
  const Raster* image = mode == CommentMode::Write && document.hasImage() ? &document.raster() : nullptr;
  const bool ok = transferImageComments(fields, image, path, mode, clearReadOnly);
  // The fields go back into the document even when the transfer failed, so the PDS clearing still
  // reaches it.
  document.setComments(fields);
  return ok;
}

}  // namespace qx
