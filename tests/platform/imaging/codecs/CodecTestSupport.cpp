/*
 * Test helpers that run external image tools, build TIFF files directly with libtiff from a
 * per-row byte callback, make synthetic rasters, and compare rasters either by raw bytes or by the
 * largest channel difference. The functions share no state and need no call order. writeTiff
 * produces TIFF layouts that the codec under test is then asked to read. The rasters from
 * bigMonoRaster and smoothRaster feed save and load round trips, and samePixels or
 * maxColourDifference judge what comes back.
 */
#include "CodecTestSupport.h"

#include <QProcess>

#include <cstring>

namespace qx::test {

QString runTool(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  // Merging the channels lets stderr text, such as tiffinfo error lines, reach the caller in the
  // same string as stdout.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  // Waits at most 60 seconds and ignores the result, so a tool that is still running leaves its
  // exit status to be read anyway.
  p.waitForFinished(60000);
  // A crashed tool reports -1, so a caller checking for 0 cannot mistake a crash for success.
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAll());
}

void writeTiff(const QString& path, const TiffSpec& s, const std::function<QByteArray(int, int)>& row) {
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
  // An unopenable path returns without any sign of failure; the test only notices later, when
  // reading the file fails.
  if (!tif) return;
  // Each page is its own directory, and TIFFWriteDirectory starts an empty one, so every field is
  // set again for each page.
  for (int page = 0; page < s.pages; ++page) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(s.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(s.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    // Two rows per strip, so even the default 8-row image spans four strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(2));
    if (s.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (s.extraSamples) {
      uint16_t kind = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &kind);
    }
    if (s.xRes > 0) {
      TIFFSetField(tif, TIFFTAG_XRESOLUTION, s.xRes);
      TIFFSetField(tif, TIFFTAG_YRESOLUTION, s.xRes);
      TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, s.resUnit);
    }
    // With separate planes each sample is written as its own plane of height rows, and the
    // callback gets the sample index. Otherwise there is one plane 0 holding interleaved samples.
    const int planes = s.planar == PLANARCONFIG_SEPARATE ? s.spp : 1;
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < s.height; ++y) {
        QByteArray bytes = row(plane, y);
        // The callback must return at least one full scanline of bytes for that plane, because
        // libtiff reads a whole scanline from the buffer.
        TIFFWriteScanline(tif, bytes.data(), uint32_t(y), uint16_t(plane));
      }
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

bool samePixels(const Raster& a, const Raster& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.bits() != b.bits()) return false;
  // Worked example: a 1-bit image 37 wide gives 37 bits, so 4 whole bytes are compared with memcmp
  // and 5 bits of a fifth byte.
  const qint64 bits = qint64(a.width()) * Raster::storageBits(a.bits());
  const size_t whole = size_t(bits / 8);
  const int rest = int(bits % 8);
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    if (std::memcmp(p, q, whole) != 0) return false;
    // The mask keeps only the top rest bits: 0xFF << 3 = 0xF8 for rest 5. Padding bits after the
    // last pixel can then differ freely.
    if (rest && ((p[whole] ^ q[whole]) & uchar(0xFF << (8 - rest)))) return false;
  }
  return true;
}

Raster bigMonoRaster(int width, int height) {
  Raster r(width, height, 1);
  for (int y = 0; y < height; ++y) {
    uchar* row = r.scanLine(y);
    // Every byte of the line, padding included, is set. It is 0xFF unless (y/7 + 3i) is a multiple
    // of 5; for example, y=0, i=0 gives 0x0F, and i=1 gives 0xFF.
    for (qsizetype i = 0; i < r.bytesPerLine(); ++i) row[i] = uchar((y / 7 + i * 3) % 5 ? 0xFF : (0x0F ^ (y & 0xF0)));
  }
  return r;
}

Raster smoothRaster(int width, int height, int bits) {
  Raster r(width, height, bits);
  // 300 dpi is set so the JPEG tests can check that the density survives.
  r.setResolution(300, 300);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red rises with x and green with y. For 64 by 48, pixel (32, 24) gets red 127 and green
      // 127.
      const uint red = uint(x * 255 / width), green = uint(y * 255 / height);
      // At 24 bits blue is fixed at 128. Other depths store the average of red and green as the
      // pixel index, which is 127 in the same example.
      r.setPixelIndex(x, y, bits == 24 ? (red << 16 | green << 8 | 128u) : (red + green) / 2);
    }
  return r;
}

// Loops over the size of a only. Colours come through pixel(), so images of different depth or
// palette are compared by RGB value, and alpha is ignored.
int maxColourDifference(const Raster& a, const Raster& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
    }
  return worst;
}

}  // namespace qx::test
