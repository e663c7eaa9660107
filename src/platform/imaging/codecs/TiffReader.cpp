#include "platform/imaging/codecs/TiffReader.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/FormatProbe.h"
#include "platform/imaging/codecs/TiffDecoder.h"
#include "platform/imaging/codecs/TiffHandle.h"

#include <QFileInfo>

namespace qx::imageio {

namespace {
double resolutionOf(TIFF* tif, ttag_t tag) {
  float value = 0;
  if (TIFFGetField(tif, tag, &value) != 1 || !(value > 0) || value > 1e6) return 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_CENTIMETER) return value * 2.54;
  if (unit == RESUNIT_NONE) return 0;
  return value;
}

bool isGreyPhotometric(uint16_t p) { return p == PHOTOMETRIC_MINISBLACK || p == PHOTOMETRIC_MINISWHITE; }

}  // namespace

QVector<QRgb> tiffPalette(TIFF* tif, const TiffLayout& l) {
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
    return Raster::defaultPalette(l.bits);
  }
  for (int i = 0; i < n; ++i) {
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
  l.width = w > uint32_t(INT32_MAX) ? -1 : int(w);
  l.height = h > uint32_t(INT32_MAX) ? -1 : int(h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
  if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) != 1)
    l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  l.tiled = TIFFIsTiled(tif);
  if (l.compression == COMPRESSION_JPEG && l.photometric == PHOTOMETRIC_YCBCR) {
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    l.photometric = PHOTOMETRIC_RGB;
  }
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
    case COMPRESSION_CCITTFAX3: {
      uint32_t options = 0;
      TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
      return (options & GROUP3OPT_2DENCODING) ? FileFormat::TiffG3_2D : FileFormat::TiffG3_1D;
    }
    default: return FileFormat::Tiff;
  }
}

FileInfo tiffFileInfo(const QString& path) {
  TiffHandle tif(path, "rm");
  FileInfo info;
  info.format = tiffFormatCode(tif);
  const TiffLayout l = readTiffLayout(tif);
  info.width = qMax(0, l.width);
  info.height = qMax(0, l.height);
  info.bits = l.bits ? l.bits : (l.spp * l.bps >= 24 ? 24 : qMax<int>(1, l.bps));
  info.xRes = resolutionOf(tif, TIFFTAG_XRESOLUTION);
  info.yRes = resolutionOf(tif, TIFFTAG_YRESOLUTION);
  info.sizeOnDisk = fileSizeOnDisk(path);
  info.memoryNeeded = Raster::memoryNeeded(info.width, info.height, info.bits);
  info.pages = qMax(1, int(TIFFNumberOfDirectories(tif)));
  return info;
}

Raster loadTiff(const QString& path, const ProgressFn& progress) {
  TiffHandle tif(path, "r");
  const QString name = QFileInfo(path).fileName();
  if (tiffFormatCode(tif) == FileFormat::TiffLzw)
    throw AppError(ErrorCode::LzwOrGif, QStringLiteral("%1 uses LZW compression, which is not supported").arg(name));
  const TiffLayout layout = readTiffLayout(tif);
  if (layout.width <= 0 || layout.height <= 0)
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 has an invalid image size").arg(name));
  if (layout.kind == TiffLayout::Unsupported)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("%1 is a kind of TIFF image this program cannot read (%2)").arg(name, layout.reason));
  Raster image(layout.width, layout.height, layout.bits);  // throws OutOfMemory before any decoding
  image.setResolution(resolutionOf(tif, TIFFTAG_XRESOLUTION), resolutionOf(tif, TIFFTAG_YRESOLUTION));
  if (layout.bits <= 8) image.setPalette(tiffPalette(tif, layout));
  TiffDecoder(path, tif, layout, image, progress).run();
  return image;
}

}  // namespace qx::imageio
