/*
 * Writes the small image files the open-rule tests feed to the program: one through the program's
 * own saver, one directly through libtiff so that its compression is set by hand, and one from a
 * fixed byte table. Each function writes to the path it is given and keeps no state between calls.
 */
#include "ImageFileFixtures.h"

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <vector>

namespace qx::test {

void writeGoodTiff(const QString& path) {
  imageio::save(patternRaster(16, 12, 1), path, FileFormat::TiffPackBits, 1);
}

void writeLzwTiff(const QString& path) {
  // An ASSERT in a void helper returns from this function only; the calling test goes on and fails
  // later when the file is missing.
  TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
  ASSERT_NE(t, nullptr);
  const uint32_t w = 8, h = 8;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // A single strip holds all 8 rows, so the whole image is compressed as one LZW block.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  std::vector<unsigned char> row(w);
  for (uint32_t y = 0; y < h; ++y) {
    // Each pixel is x * 30 + y; the largest, at x = 7 and y = 7, is 217, so the cast to a byte
    // never wraps.
    for (uint32_t x = 0; x < w; ++x) row[x] = static_cast<unsigned char>(x * 30 + y);
    // Rows go in order 0 to 7, as libtiff needs for compressed scanlines; with contiguous planar
    // data the sample argument is 0.
    TIFFWriteScanline(t, row.data(), y, 0);
  }
  // Closing flushes the strip and writes the directory; until then the file is not a complete
  // TIFF.
  TIFFClose(t);
}

void writeGif(const QString& path) {
  static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF,
                                      0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C,
                                      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00,
                                      0x3B};
  // The bytes are written exactly as they stand, and sizeof gives the table's full length.
  writeBytes(path, QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));
}

}  // namespace qx::test
