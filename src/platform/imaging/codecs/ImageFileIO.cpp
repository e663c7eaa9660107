/*
 * Routes each public call to the codec of the container found by probing the file's first bytes.
 * queryFileInfo and readFileHeader reuse the QFile that openAndProbe opened for TIFF and JPEG.
 * They close it before BMP, GIF and metafiles, whose readers open the path themselves. GIF is
 * identified and its size reported, but loading it throws LzwOrGif. save checks the format and
 * depth, then has the codec write to the AtomicFile's temporary path, and commits only when the
 * codec returns. The comment and tag functions probe the path again on each call.
 */
#include "platform/imaging/codecs/ImageFileIO.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/BmpCodec.h"
#include "platform/imaging/codecs/FormatProbe.h"
#include "platform/imaging/codecs/JpegCodec.h"
#include "platform/imaging/codecs/MetafileCodec.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/TiffReader.h"
#include "platform/imaging/codecs/TiffRowReader.h"
#include "platform/imaging/codecs/TiffTags.h"
#include "platform/imaging/codecs/TiffWriter.h"

#include <QFileInfo>

namespace qx::imageio {

namespace {
// The width and height come from bytes 6..9 as 16-bit little-endian values. If the open fails or
// fewer than 10 bytes are read, they keep FileInfo's defaults, and memoryNeeded is worked out from
// those.
FileInfo gifFileInfo(const QString& path) {
  QFile f(path);
  FileInfo info;
  info.format = FileFormat::Gif;
  info.bits = 8;
  info.sizeOnDisk = fileSizeOnDisk(path);
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray head = f.read(10);
    if (head.size() == 10) {
      const auto* p = reinterpret_cast<const uchar*>(head.constData());
      // Example: bytes 6 and 7 of 0x40 and 0x01 give 0x40 | 0x100 = 320.
      info.width = p[6] | (p[7] << 8);
      info.height = p[8] | (p[9] << 8);
    }
  }
  info.memoryNeeded = Raster::memoryNeeded(info.width, info.height, info.bits);
  return info;
}

[[noreturn]] void refuseGif(const QString& path) {
  throw AppError(ErrorCode::LzwOrGif, QStringLiteral("%1 is a GIF file, which is not supported").arg(QFileInfo(path).fileName()));
}

// JPEG holds 8-bit grey or 24-bit colour. A colour JPEG asked for at 8 bits is grey, as in
// the toolkit; other depths give colour only when the image has colours.
int jpegBits(const Raster& image, int format, int bits) {
  // Examples: JpegGrey at any depth gives 8; JpegColor asked at 8 gives 8; at 24 it gives 24; at 1
  // or 4 bits it gives 8 only for a grey palette.
  if (format == FileFormat::JpegGrey || bits == 8) return 8;
  if (bits == 24) return 24;
  return image.isGreyPalette() ? 8 : 24;
}

bool isTiffFormat(int format) {
  // TiffLzw is absent, so save refuses it before it ever reaches this check.
  switch (format) {
    case FileFormat::Tiff:
    case FileFormat::TiffJpeg:
    case FileFormat::TiffDeflate:
    case FileFormat::TiffG3_1D:
    case FileFormat::TiffG3_2D:
    case FileFormat::TiffG4:
    case FileFormat::TiffRle:
    case FileFormat::TiffPackBits: return true;
    default: return false;
  }
}
}  // namespace

FileInfo queryFileInfo(const QString& path) {
  // A TIFF or JPEG is read through the file the probe opened.
  QFile file;
  // file is opened by the probe, and the TIFF handle and JPEG reader below read through it.
  const Container container = openAndProbe(path, file);
  if (container == Container::Tiff) {
    const TiffHandle tif(file, path);
    return tiffFileInfo(tif, path);
  }
  if (container == Container::Jpeg) return jpegFileInfo(&file, path, nullptr);
  // Closed before the readers that open the path on their own.
  file.close();
  switch (container) {
    case Container::Tiff:
    case Container::Jpeg: break;
    case Container::Bmp: return bmpFileInfo(path);
    case Container::Gif: return gifFileInfo(path);
    case Container::Wmf:
    case Container::Emf: return metafileInfo(path);
  }
  // Reached only for a Container value outside the enumerators, because every case above returns.
  throw AppError(ErrorCode::InvalidFormat, QStringLiteral("Unknown image format"));
}

FileHeader readFileHeader(const QString& path) {
  FileHeader header;
  header.path = path;
  QFile file;
  header.container = openAndProbe(path, file);
  switch (header.container) {
    case Container::Tiff: {
      const TiffHandle tif(file, path);
      header.info = tiffFileInfo(tif, path);
      header.comments = tiffComments(tif);
      header.annotations = tiffPrivateTag(tif, kAnnotationTag);
      header.depthPairs = tiffPrivateTag(tif, kDepthPairsTag);
      return header;
    }
    case Container::Jpeg:
      // The JPEG comment segment fills field 3, the same field readComments uses.
      header.info = jpegFileInfo(&file, path, &header.comments[3]);
      return header;
    case Container::Bmp:
    case Container::Gif:
    case Container::Wmf:
    case Container::Emf: break;
  }
  // Formats parsed by hand, which map or read the file on their own; they hold no comments.
  file.close();
  if (header.container == Container::Bmp)
    header.info = bmpFileInfo(path);
  else if (header.container == Container::Gif)
    header.info = gifFileInfo(path);
  else
    header.info = metafileInfo(path);
  return header;
}

// Uses the container stored in the header without probing the file again.
Raster load(const FileHeader& header, const ProgressFn& progress) {
  switch (header.container) {
    case Container::Tiff: return loadTiff(header.path, progress);
    case Container::Jpeg: return loadJpeg(header.path, progress);
    case Container::Bmp: return loadBmp(header.path, progress);
    // refuseGif never returns, so this case cannot run on into the metafile case.
    case Container::Gif: refuseGif(header.path);
    case Container::Wmf:
    case Container::Emf: return loadMetafile(header.path, progress);
  }
  throw AppError(ErrorCode::InvalidFormat, QStringLiteral("Unknown image format"));
}

Raster load(const QString& path, const ProgressFn& progress) {
  switch (probeContainer(path)) {
    case Container::Tiff: return loadTiff(path, progress);
    case Container::Jpeg: return loadJpeg(path, progress);
    case Container::Bmp: return loadBmp(path, progress);
    case Container::Gif: refuseGif(path);
    case Container::Wmf:
    case Container::Emf: return loadMetafile(path, progress);
  }
  throw AppError(ErrorCode::InvalidFormat, QStringLiteral("Unknown image format"));
}

std::unique_ptr<RowSource> openRows(const QString& path, const ProgressFn& progress) {
  // When TiffRowReader::open gives null, this falls through to loading the whole image, which
  // probes the file a second time.
  if (probeContainer(path) == Container::Tiff)
    if (std::unique_ptr<TiffRowReader> rows = TiffRowReader::open(path)) return rows;
  return std::make_unique<RasterRows>(load(path, progress));
}

void save(const Raster& image, const QString& path, int format, int bits, const SaveOptions& options) {
  if (image.isNull()) throw AppError(ErrorCode::MissingObject, QStringLiteral("There is no image to save"));
  // 0 is replaced before the checks below, so the image's own depth is what gets validated.
  if (bits == 0) bits = image.bits();
  // Tested before the list of known formats, so LZW and GIF get LzwOrGif rather than
  // UnsupportedFeature.
  if (format == FileFormat::TiffLzw || format == FileFormat::Gif)
    throw AppError(ErrorCode::LzwOrGif, QStringLiteral("LZW-compressed TIFF and GIF files cannot be written"));
  const bool known = isTiffFormat(format) || format == FileFormat::JpegGrey || format == FileFormat::JpegColor ||
                     format == FileFormat::BmpWindows || format == FileFormat::BmpOs2 || format == FileFormat::Wmf ||
                     format == FileFormat::Emf;
  if (!known) throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("File format %1 cannot be written").arg(format));
  if (!Raster::isSupportedDepth(bits))
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("Unsupported bits per pixel: %1").arg(bits));
  // commit below is reached only when the codec returned without throwing; any AppError leaves
  // this function before it.
  AtomicFile file(path);
  try {
    if (isTiffFormat(format)) {
      saveTiff(image, file.tempPath(), format, bits, options);
    } else if (format == FileFormat::JpegGrey || format == FileFormat::JpegColor) {
      // JPEG stores only comment field 3; annotations and depth pairs are not written.
      saveJpeg(image, file.tempPath(), jpegBits(image, format, bits), options.quality, options.comments[3], options.progress);
    } else if (format == FileFormat::BmpWindows || format == FileFormat::BmpOs2) {
      saveBmp(image, file.tempPath(), bits, format == FileFormat::BmpOs2, options.progress);
    } else {
      saveMetafile(image, file.tempPath(), format, bits, options.progress);
    }
  } catch (const AppError& e) {
    // The user knows the file by its own name, not by the temporary one written.
    QString text = e.text();
    // The full temporary path is replaced first, then any bare temporary file name left over in
    // the message.
    text.replace(file.tempPath(), path).replace(QFileInfo(file.tempPath()).fileName(), QFileInfo(path).fileName());
    // The error number is kept, so callers still tell WriteFailed from Cancelled and the rest.
    throw AppError(e.number(), text);
  }
  file.commit();
}

CommentFields readComments(const QString& path) {
  CommentFields fields;
  switch (probeContainer(path)) {
    // TIFF supplies all eight fields; JPEG fills field 3 only; any other format returns eight
    // empty fields.
    case Container::Tiff: return readTiffComments(path);
    case Container::Jpeg: fields[3] = readJpegComment(path); break;
    default: break;
  }
  return fields;
}

void writeComments(const QString& path, const CommentFields& comments) {
  // A file of any other kind is left unchanged without an error, unlike the annotation and
  // depth-pair writers, which throw.
  if (probeContainer(path) == Container::Tiff) writeTiffComments(path, comments);
}

QByteArray readAnnotationTag(const QString& path) {
  return probeContainer(path) == Container::Tiff ? readTiffAnnotations(path) : QByteArray();
}

void writeAnnotationTag(const QString& path, const QByteArray& data) {
  if (probeContainer(path) != Container::Tiff)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("%1 is not a TIFF file: annotations cannot be stored in it").arg(QFileInfo(path).fileName()));
  writeTiffAnnotations(path, data);
}

QByteArray readDepthPairsTag(const QString& path) {
  return probeContainer(path) == Container::Tiff ? readTiffDepthPairs(path) : QByteArray();
}

void writeDepthPairsTag(const QString& path, const QByteArray& data) {
  if (probeContainer(path) != Container::Tiff)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("%1 is not a TIFF file: depth pairs cannot be stored in it").arg(QFileInfo(path).fileName()));
  writeTiffDepthPairs(path, data);
}

}  // namespace qx::imageio
