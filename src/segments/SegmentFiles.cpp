/*
 * Writes a raster as a numbered segment of a source image, either into the source's segment folder
 * or beside the source. Both public functions first get a name from segmentNameOrFail and then
 * pass through writeTo. writeTo refuses a null image or a taken name, attaches the source's
 * comments and the annotation text, and saves as PackBits TIFF. The source's comments are read
 * fresh on every write, so no state is kept between calls.
 */
#include "segments/SegmentFiles.h"

#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"
#include "segments/SegmentNaming.h"

#include <QDir>
#include <QFileInfo>

namespace qx {

namespace {

// The source's comments for a TIFF segment: its values kept, the depth index emptied.
imageio::CommentFields segmentComments(const QString& sourcePath) {
  imageio::CommentFields fields;
  try {
    const FileInfo info = imageio::queryFileInfo(sourcePath);
    // Comments are read in the source's own format class and then filled into TIFF fields, so a
    // JPEG or BMP source's values land in the TIFF comment slots.
    ImageComments values = commentsFromFields(imageio::readComments(sourcePath), formatClass(info.format));
    values.depthIndex.clear();
    fillCommentFields(fields, values, FormatClass::Tiff);
    // Cleared in the values and again in the filled fields, so the depth field ends up empty
    // whatever fillCommentFields puts there.
    fields[CommentField::DepthIndex].clear();
    // The logical size is dropped only when both width and height are blank; if one side is set,
    // the field is kept.
    if (values.logicalWidth.trimmed().isEmpty() && values.logicalHeight.trimmed().isEmpty())
      fields[CommentField::LogicalSize].clear();
  } catch (const AppError&) {
    // A source that cannot be read any more gives a segment without comments.
  }
  return fields;
}

void writeTo(const Raster& image, const QString& path, const QString& sourcePath, const AnnContainer& annotations) {
  // Both checks run before the source's comments are read, so a refused write touches nothing.
  if (image.isNull()) throw AppError(ErrorCode::MissingObject, QStringLiteral("There is no image to write"));
  // isFreeName ignores case, so an existing Log_segment_001.TIF blocks log_segment_001.tif.
  if (!isFreeName(path))
    throw AppError(ErrorCode::FileAccess, fileNameOf(path) + QStringLiteral(" already exists; it is not replaced"));
  imageio::SaveOptions options;
  options.comments = segmentComments(sourcePath);
  if (!annotations.isEmpty()) options.annotations = annotations.toText();
  // The format is TIFF PackBits whatever the extension, so B_segment_001.jpg also holds TIFF data.
  imageio::save(image, path, FileFormat::TiffPackBits, 0, options);
}

QString segmentNameOrFail(const QString& sourcePath) {
  // Only the name comes back; the number in it is the first one free in the source's segment
  // folder.
  const QString name = setsequentialFileNames(sourcePath);
  if (name.isEmpty())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("A segment of ") + fileNameOf(sourcePath) +
                                              QStringLiteral(" cannot be named: the file name has no extension"));
  return name;
}

}  // namespace

QString writeSegmentFile(const Raster& image, const QString& sourcePath, const AnnContainer& annotations) {
  const QString folder = segmentFolderOf(sourcePath);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) throw AppError(ErrorCode::FileAccess, QStringLiteral("Path/File access error"));
  const QString path = folder + segmentNameOrFail(sourcePath);
  writeTo(image, path, sourcePath, annotations);
  return path;
}

QString writeSegmentBesideSource(const Raster& image, const QString& sourcePath, const AnnContainer& annotations) {
  const QString name = segmentNameOrFail(sourcePath);
  // The name was numbered against the segment folder, so it can still be taken beside the source.
  QString path = folderOf(sourcePath) + name;
  if (!isFreeName(path))
    path = nextNumberedName(folderOf(sourcePath) + baseNameOf(fileNameOf(sourcePath)) + QStringLiteral("_segment") +
                            dottedExtensionOf(fileNameOf(sourcePath)));
  writeTo(image, path, sourcePath, annotations);
  return path;
}

}  // namespace qx
