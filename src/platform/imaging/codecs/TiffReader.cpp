/*
 * Reads the facts of a TIFF's current directory and decodes page 1 into a Raster. loadTiff opens
 * the file and calls checkedTiffLayout, which refuses the file in a fixed order: LZW compression,
 * then an impossible size, then a layout that cannot be read, then strip or tile tables that run
 * past the file, lie in the header or overlap. Only then is the raster allocated, given its
 * resolution and palette, and filled by TiffDecoder. readTiffLayout picks the decode path and may
 * switch the handle's JPEG colour mode, so every handle that decodes goes through it. tiffFileInfo
 * reports the same facts without decoding.
 */
#include "platform/imaging/codecs/TiffReader.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/FormatProbe.h"
#include "platform/imaging/codecs/TiffDecoder.h"
#include "platform/imaging/codecs/TiffHandle.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace qx::imageio {

namespace {
// TIFFGetFieldDefaulted gives an inch unit when the tag is absent; a centimetre value is turned
// into inches first, so 118.11 per centimetre becomes 300 dpi before plausibleDpi sees it.
double resolutionOf(TIFF* tif, ttag_t tag) {
  float value = 0;
  if (TIFFGetField(tif, tag, &value) != 1) return 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_CENTIMETER) return plausibleDpi(value * 2.54);
  if (unit == RESUNIT_NONE) return 0;
  return plausibleDpi(value);
}

// A page without pixels, or larger than an image can be held: the file is not a readable image.
void checkImageSize(TIFF* tif, const QString& name) {
  // Both start at 0, so a missing width or height tag is refused the same way as a stored zero.
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (w == 0 || h == 0 || w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX))
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 has an invalid image size: %2 x %3 pixels").arg(name).arg(w).arg(h));
}

// Every strip or tile must lie inside the file; one that runs past its end means the file
// was cut short, which is said as such instead of as a read error with a byte count. The
// table must also describe data a writer could have written: no part without bytes, none
// in the header, no two parts sharing bytes (a table of a million strips at one place
// would make the file decode far more than it holds).
void checkDataInFile(TIFF* tif, qint64 fileSize, const QString& name) {
  const bool tiled = TIFFIsTiled(tif);
  const uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  const QString part = tiled ? QStringLiteral("tile") : QStringLiteral("strip");
  // A negative size counts as 0, so any strip or tile at a nonzero offset is reported as past the
  // end.
  const uint64_t size = uint64_t(qMax<qint64>(0, fileSize));
  // The header is 16 bytes for BigTIFF and 8 for classic TIFF.
  const uint64_t header = TIFFIsBigTIFF(tif) ? 16 : 8;
  auto damaged = [&](uint32_t i, const QString& what) {
    return AppError(ErrorCode::CorruptFile,
                    QStringLiteral("%1 is damaged: %2 %3 of %4 %5").arg(name, part).arg(i + 1).arg(n).arg(what));
  };
  struct Extent {
    uint64_t offset, bytes;
    uint32_t index;
  };
  std::vector<Extent> extents;
  extents.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    int err = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &err);
    // The byte count is read only when the offset was read without error.
    const uint64_t bytes = err ? 0 : TIFFGetStrileByteCountWithErr(tif, i, &err);
    if (err)
      throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is damaged: the places of its image data cannot be read").arg(name));
    // Written as bytes > size - offset so that offset + bytes cannot overflow; with size 1000,
    // offset 900 and 200 bytes, 200 > 100 and the file is called truncated.
    if (offset > size || bytes > size - offset)
      throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is truncated: the file ends before the end of its image data "
                                                            "(%2 %3 of %4)")
                                                 .arg(name, part)
                                                 .arg(i + 1)
                                                 .arg(n));
    if (bytes == 0) throw damaged(i, QStringLiteral("has no data"));
    if (offset < header) throw damaged(i, QStringLiteral("lies in the file's header"));
    extents.push_back({offset, bytes, i});
  }
  // Once the parts are sorted by offset, only neighbours can overlap; stable_sort keeps parts at
  // equal offsets in index order. With strip 0 at 100 holding 50 bytes and strip 1 at 120, 120 <
  // 150 gives "strip 2 of n shares its data with strip 1".
  std::stable_sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.offset < b.offset; });
  for (size_t k = 1; k < extents.size(); ++k)
    if (extents[k].offset < extents[k - 1].offset + extents[k - 1].bytes)
      throw damaged(qMax(extents[k].index, extents[k - 1].index),
                    QStringLiteral("shares its data with %1 %2").arg(part).arg(qMin(extents[k].index, extents[k - 1].index) + 1));
}

bool isGreyPhotometric(uint16_t p) { return p == PHOTOMETRIC_MINISBLACK || p == PHOTOMETRIC_MINISWHITE; }

}  // namespace

QVector<QRgb> tiffPalette(TIFF* tif, const TiffLayout& l) {
  // n is 2, 16 or 256 entries for 1, 4 or 8 bits.
  const int n = 1 << l.bits;
  QVector<QRgb> pal(n);
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) == 1 && r && g && b) {
      // Some writers store 8-bit values in the 16-bit colormap.
      bool eightBit = true;
      for (int i = 0; i < n; ++i)
        if (r[i] > 255 || g[i] > 255 || b[i] > 255) eightBit = false;
      const int shift = eightBit ? 0 : 8;
      for (int i = 0; i < n; ++i) pal[i] = qRgb(r[i] >> shift, g[i] >> shift, b[i] >> shift);
      return pal;
    }
    // A palette image without a usable colormap gets Raster's default palette for its depth.
    return Raster::defaultPalette(l.bits);
  }
  for (int i = 0; i < n; ++i) {
    // An even ramp from 0 to 255: at 4 bits entry 1 is 17 and entry 15 is 255; min-is-white
    // reverses it, so a 1-bit 0 is white.
    int v = i * 255 / (n - 1);
    if (l.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
    pal[i] = qRgb(v, v, v);
  }
  return pal;
}

TiffLayout readTiffLayout(TIFF* tif) {
  TiffLayout l;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // -1 marks a size beyond int; checkImageSize refuses such a file before any decode.
  l.width = w > uint32_t(INT32_MAX) ? -1 : int(w);
  l.height = h > uint32_t(INT32_MAX) ? -1 : int(h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
  // Without a photometric tag, three or more samples are taken as RGB and fewer as min-is-white.
  if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) != 1)
    l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  l.tiled = TIFFIsTiled(tif);
  // libtiff converts YCbCr JPEG data to RGB on this handle, so the layout records RGB and 8-bit
  // three-sample data is then decoded directly as 24 bits.
  if (l.compression == COMPRESSION_JPEG && l.photometric == PHOTOMETRIC_YCBCR) {
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    l.photometric = PHOTOMETRIC_RGB;
  }
  // A single sample counts as contiguous whatever the planar configuration says.
  const bool contig = l.planar == PLANARCONFIG_CONTIG || l.spp == 1;
  if (contig && l.spp == 1 && (isGreyPhotometric(l.photometric) || l.photometric == PHOTOMETRIC_PALETTE) &&
      (l.bps == 1 || l.bps == 4 || l.bps == 8)) {
    l.kind = TiffLayout::Direct;
    l.bits = l.bps;
  } else if (contig && l.spp == 1 && isGreyPhotometric(l.photometric) && l.bps == 16) {
    l.kind = TiffLayout::Direct;
    l.bits = 12;
  } else if (contig && l.spp == 3 && l.photometric == PHOTOMETRIC_RGB && l.bps == 8) {
    l.kind = TiffLayout::Direct;
    l.bits = 24;
  } else {
    // TIFFRGBAImageOK fills reason when it refuses, and that text is reported for an Unsupported
    // layout.
    char reason[1024] = {0};
    if (TIFFRGBAImageOK(tif, reason)) {
      l.kind = TiffLayout::Rgba;
      l.bits = 24;
    } else {
      l.kind = TiffLayout::Unsupported;
      l.reason = QString::fromLocal8Bit(reason);
    }
  }
  return l;
}

int tiffFormatCode(TIFF* tif) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  switch (compression) {
    case COMPRESSION_LZW: return FileFormat::TiffLzw;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return FileFormat::TiffJpeg;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return FileFormat::TiffDeflate;
    case COMPRESSION_CCITTFAX4: return FileFormat::TiffG4;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW: return FileFormat::TiffRle;
    case COMPRESSION_PACKBITS: return FileFormat::TiffPackBits;
    // Group 3 files are told apart by the 2D encoding bit of their options.
    case COMPRESSION_CCITTFAX3: {
      uint32_t options = 0;
      TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
      return (options & GROUP3OPT_2DENCODING) ? FileFormat::TiffG3_2D : FileFormat::TiffG3_1D;
    }
    default: return FileFormat::Tiff;
  }
}

FileInfo tiffFileInfo(const QString& path) {
  // The "m" in the mode opens the file without memory mapping.
  TiffHandle tif(path, "rm");
  return tiffFileInfo(tif, path);
}

FileInfo tiffFileInfo(TIFF* tif, const QString& path) {
  checkImageSize(tif, QFileInfo(path).fileName());
  FileInfo info;
  info.format = tiffFormatCode(tif);
  const TiffLayout l = readTiffLayout(tif);
  info.width = qMax(0, l.width);
  info.height = qMax(0, l.height);
  // An Unsupported layout has bits 0, so the depth is estimated: 4 samples of 16 bits give 24, and
  // 2 samples of 8 bits (16 in all) give 8.
  info.bits = l.bits ? l.bits : (l.spp * l.bps >= 24 ? 24 : qMax<int>(1, l.bps));
  info.xRes = resolutionOf(tif, TIFFTAG_XRESOLUTION);
  info.yRes = resolutionOf(tif, TIFFTAG_YRESOLUTION);
  info.sizeOnDisk = fileSizeOnDisk(path);
  info.memoryNeeded = Raster::memoryNeeded(info.width, info.height, info.bits);
  // A file that reports no directories still counts as one page.
  info.pages = qMax(1, int(TIFFNumberOfDirectories(tif)));
  return info;
}

TiffLayout checkedTiffLayout(TIFF* tif, const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // LZW is refused before any other check, so such a file gets this message even when its size or
  // layout is also bad.
  if (tiffFormatCode(tif) == FileFormat::TiffLzw)
    throw AppError(ErrorCode::LzwOrGif, QStringLiteral("%1 uses LZW compression, which is not supported").arg(name));
  checkImageSize(tif, name);
  const TiffLayout layout = readTiffLayout(tif);
  if (layout.kind == TiffLayout::Unsupported)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("%1 is a kind of TIFF image this program cannot read (%2)").arg(name, layout.reason));
  // The data checks come last, once the layout is known to be readable.
  checkDataInFile(tif, fileSizeOnDisk(path), name);
  return layout;
}

double tiffResolution(TIFF* tif, ttag_t tag) { return resolutionOf(tif, tag); }

Raster loadTiff(const QString& path, const ProgressFn& progress) {
  TiffHandle tif(path, "r");
  const TiffLayout layout = checkedTiffLayout(tif, path);
  Raster image(layout.width, layout.height, layout.bits);  // throws OutOfMemory before any decoding
  image.setResolution(resolutionOf(tif, TIFFTAG_XRESOLUTION), resolutionOf(tif, TIFFTAG_YRESOLUTION));
  // Only 1, 4 and 8-bit rasters carry a palette; 12 and 24-bit rasters have none.
  if (layout.bits <= 8) image.setPalette(tiffPalette(tif, layout));
  // run() throws on damaged data or cancellation, so a raster is returned only after it has been
  // fully decoded.
  TiffDecoder(path, tif, layout, image, progress).run();
  return image;
}

}  // namespace qx::imageio
