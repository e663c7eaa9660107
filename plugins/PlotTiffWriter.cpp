/*
 * Turns the renderer's bands into TIFF strips. Each band is painted white, drawn by the renderer
 * into a 32-bit image, packed into 1-bit or 8-bit rows and written as one encoded strip before the
 * next band is drawn. The TIFF goes to the atomic file's temporary path, and commit is reached
 * only after every strip is written and the handle is closed; any throw on the way skips it.
 */
#include "PlotTiffWriter.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/TiffWriter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qx {

namespace {

// Black where the drawn pixel is darker than mid grey; bit set = black (min-is-white).
// Eight pixels make one byte; a run of white (the most of a plot) costs one compare each.
void packOneBit(const QImage& band, std::vector<unsigned char>& out, int bytesPerRow) {
  const int width = band.width();
  for (int y = 0; y < band.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    unsigned char* dst = out.data() + size_t(y) * bytesPerRow;
    // Pixel i of a group goes to bit 0x80 >> i, the leftmost pixel in the high bit; a width of 10
    // takes 2 bytes per row, and the second byte uses only its top two bits, the rest staying 0,
    // which is white.
    for (int x0 = 0; x0 < width; x0 += 8) {
      const int n = std::min(8, width - x0);
      uchar byte = 0;
      for (int i = 0; i < n; ++i) {
        const QRgb p = src[x0 + i];
        if (p != 0xFFFFFFFFu && qGray(p) < 128) byte |= uchar(0x80 >> i);
      }
      dst[x0 >> 3] = byte;
    }
  }
}

void packGrey(const QImage& band, std::vector<unsigned char>& out, int bytesPerRow) {
  for (int y = 0; y < band.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    unsigned char* dst = out.data() + size_t(y) * bytesPerRow;
    // qGray weighs red, green and blue into one 0..255 level; the grey plot is min-is-black, so 0
    // stays black.
    for (int x = 0; x < band.width(); ++x) dst[x] = uchar(qGray(src[x]));
  }
}

}  // namespace

void PlotTiffWriter::write(const LogPlotRenderer& renderer, const QString& path, int compression,
                           const imageio::CommentFields& comments, const std::function<bool(int)>& progress) {
  if (!isKnownCompression(compression))
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("the TIFF compression %1 is not offered (1 none, 4 CCITT G4, 32773 PackBits)")
                       .arg(compression));
  const LogPlotLayout& layout = renderer.layout();
  const int width = layout.width(), height = layout.height();
  const double dpi = layout.options().dpi;
  // CCITT G4 encodes only bilevel images, so it forces 1 bit per pixel whatever the options say.
  const bool oneBit = compression == kG4 || layout.options().oneBit;
  const int bytesPerRow = oneBit ? (width + 7) / 8 : width;

  imageio::AtomicFile file(path);
  {
    imageio::TiffHandle tif(file.tempPath(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(oneBit ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(oneBit ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(compression == kG4 ? COMPRESSION_CCITTFAX4
                                                    : compression == kPackBits ? COMPRESSION_PACKBITS
                                                                               : COMPRESSION_NONE));
    // Strips are exactly as tall as the bands, so band n is written as strip n and only the last
    // strip may be shorter.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kBandRows));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Quorlex LAS plot converter");
    imageio::setTiffComments(tif, comments);

    QImage band(width, kBandRows, QImage::Format_RGB32);
    // At 200 dpi this is lround(7874.0157) = 7874 dots per metre, so the image reports the plot's
    // resolution to the painter, which sizes point-sized text by it.
    band.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    band.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    std::vector<unsigned char> packed(size_t(bytesPerRow) * kBandRows);
    for (int top = 0, strip = 0; top < height; top += kBandRows, ++strip) {
      const int rows = std::min(kBandRows, height - top);
      band.fill(Qt::white);
      {
        // The painter must be ended, here by leaving the scope, before the band's pixels are read.
        QPainter painter(&band);
        renderer.drawBand(painter, top, rows);
      }
      // For a last band of fewer rows only its top rows are packed: a height of 1000 gives bands
      // at 0, 128, ..., 896, the last with 104 rows.
      const QImage part = rows == kBandRows ? band : band.copy(0, 0, width, rows);
      if (oneBit)
        packOneBit(part, packed, bytesPerRow);
      else
        packGrey(part, packed, bytesPerRow);
      if (TIFFWriteEncodedStrip(tif, uint32_t(strip), packed.data(), tmsize_t(bytesPerRow) * rows) < 0)
        tif.fail(ErrorCode::WriteFailed, QStringLiteral("the TIFF file could not be written"));
      // The percentage is worked in 64 bits so a large plot cannot overflow it; with a height of
      // 1000 the first band reports 12 and the last 100.
      if (progress && !progress(int(qint64(top + rows) * 100 / height)))
        throw AppError(ErrorCode::Cancelled, QStringLiteral("the conversion was cancelled"));
    }
    tif.close();
  }
  file.commit();
}

}  // namespace qx
