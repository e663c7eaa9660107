#pragma once
// Reading and writing image files: TIFF (libtiff), JPEG (libjpeg), BMP, WMF/EMF holding a
// bitmap; LZW TIFF and GIF are identified so that callers can refuse them. Every function
// throws AppError on failure: ErrorCode::LzwOrGif for LZW TIFF and GIF, Cancelled when
// the progress callback asked to stop, FileAccess for a file that cannot be opened or
// written, InvalidFormat / CorruptFile for damaged data, OutOfMemory when the image
// cannot be held.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/RowSource.h"
#include "platform/imaging/codecs/FormatProbe.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

namespace qx::imageio {

// Comment fields 0..7 of an image file. TIFF: 0 = tag 315 (Artist), 1 = tag 33432
// (Copyright), 3 = tag 270 (ImageDescription), 7 = tag 269 (DocumentName). JPEG: 3 = the
// comment segment. The other fields are carried in memory only.
using CommentFields = std::array<QString, 8>;

// The private TIFF tag that holds a pane's annotations (the project's annotation text).
constexpr unsigned kAnnotationTag = 65010;
// The private TIFF tag that holds an image's depth registration pairs (their stored text).
constexpr unsigned kDepthPairsTag = 65011;

// Format, size, depth, resolution, size on disk and memory needed, without decoding.
FileInfo queryFileInfo(const QString& path);

// Everything an image file holds but its pixels, read in one pass through the file (a
// TIFF is opened once for all of it): what the open of a log reads before any decoding.
struct FileHeader {
  QString path;
  Container container = Container::Tiff;
  FileInfo info;            // as queryFileInfo gives it
  CommentFields comments;   // as readComments gives them
  QByteArray annotations;   // TIFF: the annotation tag as readAnnotationTag gives it
  QByteArray depthPairs;    // TIFF: the depth pairs tag as readDepthPairsTag gives it
  bool isTiff() const { return container == Container::Tiff; }
};
// Throws as queryFileInfo does.
FileHeader readFileHeader(const QString& path);

// Decodes page 1 at the file's own depth (1-bit stays 1-bit).
Raster load(const QString& path, const ProgressFn& progress = {});
// The same for a file whose header was read: its kind is not looked at again.
Raster load(const FileHeader& header, const ProgressFn& progress = {});

// The rows of page 1 for one pass from top to bottom: a 1-bit TIFF in strips is decoded
// band by band as the rows are asked for (the whole image is never held); other files are
// loaded whole. Throws as load() does.
std::unique_ptr<RowSource> openRows(const QString& path, const ProgressFn& progress = {});

struct SaveOptions {
  int quality = 2;             // JPEG: the quality factor (2 = best, 255 = smallest)
  CommentFields comments;      // written where the format has fields for them
  QByteArray annotations;      // TIFF only: stored in kAnnotationTag when not empty
  QByteArray depthPairs;       // TIFF only: stored in kDepthPairsTag when not empty
  ProgressFn progress;
};

// Writes the image in the format (a FileFormat code) at the bits per pixel (0 = the
// image's own), converting the depth when needed. Goes through a temporary file in the
// same folder and a rename, so a failed save leaves an existing file whole.
void save(const Raster& image, const QString& path, int format, int bits, const SaveOptions& options = {});

// The comment fields of page 1, without decoding the image. Empty fields for formats
// that carry none.
CommentFields readComments(const QString& path);

// Rewrites the comment fields of a TIFF in place: the image data is not re-encoded.
// Formats without fields in place (JPEG and others) are left unchanged.
void writeComments(const QString& path, const CommentFields& comments);

// The annotation text of a TIFF's private tag (empty when none), and writing it in place.
QByteArray readAnnotationTag(const QString& path);
void writeAnnotationTag(const QString& path, const QByteArray& data);

// The depth pairs text of a TIFF's private tag (empty when none), and writing it in place
// (empty data removes the tag).
QByteArray readDepthPairsTag(const QString& path);
void writeDepthPairsTag(const QString& path, const QByteArray& data);

}  // namespace qx::imageio
