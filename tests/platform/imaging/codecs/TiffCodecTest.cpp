// TIFF reading and writing: every written compression and depth reads back the same here
// and in tiffinfo; layouts of other writers are read at the right depth and colours.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// One case: the format to save, the expected depth, and the text tiffinfo should print after
// "Compression Scheme: ".
struct RoundTrip {
  int format;
  int bits;
  const char* tiffinfoCompression;
};

class TiffRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TiffRoundTrip, ReadsBackHereAndInTiffinfo) {
  const RoundTrip c = GetParam();
  TempFolder dir;
  const QString path = dir.file("round.tif");
  // A width of 37 leaves partial bytes at the row ends: 37 bits is 4 bytes plus 5 bits at 1 bit,
  // and 18.5 bytes at 4 bits.
  const Raster image = patternRaster(37, 23, c.bits, 150);
  // Depth 0 lets the file keep the raster's own depth, which info.bits must then match.
  io::save(image, path, c.format, 0);

  const FileInfo info = io::queryFileInfo(path);
  EXPECT_EQ(info.format, c.format);
  EXPECT_EQ(info.width, 37);
  EXPECT_EQ(info.height, 23);
  EXPECT_EQ(info.bits, c.bits);
  EXPECT_DOUBLE_EQ(info.xRes, 150);
  EXPECT_DOUBLE_EQ(info.yRes, 150);
  // sizeOnDisk must equal the real file size, not a figure estimated from the image.
  EXPECT_EQ(info.sizeOnDisk, QFileInfo(path).size());
  EXPECT_EQ(info.memoryNeeded, Raster::memoryNeeded(37, 23, c.bits));
  EXPECT_EQ(info.pages, 1);

  const Raster back = io::load(path);
  EXPECT_TRUE(sameImage(image, back));
  EXPECT_DOUBLE_EQ(back.xRes(), 150);

  int status = 0;
  // The output mixes stdout and stderr, so the "Error" check also catches libtiff complaints
  // printed on stderr.
  const QString out = runTool("tiffinfo", {path}, &status);
  EXPECT_EQ(status, 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Compression Scheme: ") + c.tiffinfoCompression)) << out.toStdString();
  EXPECT_FALSE(out.contains("Error")) << out.toStdString();
}

// The G3 1D and 2D cases both print "CCITT Group 3", so only queryFileInfo's format check tells
// them apart.
INSTANTIATE_TEST_SUITE_P(
    Formats, TiffRoundTrip,
    ::testing::Values(RoundTrip{FileFormat::Tiff, 1, "None"}, RoundTrip{FileFormat::Tiff, 4, "None"},
                      RoundTrip{FileFormat::Tiff, 8, "None"}, RoundTrip{FileFormat::Tiff, 12, "None"},
                      RoundTrip{FileFormat::Tiff, 24, "None"}, RoundTrip{FileFormat::TiffPackBits, 1, "PackBits"},
                      RoundTrip{FileFormat::TiffPackBits, 8, "PackBits"}, RoundTrip{FileFormat::TiffPackBits, 24, "PackBits"},
                      RoundTrip{FileFormat::TiffDeflate, 1, "AdobeDeflate"}, RoundTrip{FileFormat::TiffDeflate, 4, "AdobeDeflate"},
                      RoundTrip{FileFormat::TiffDeflate, 12, "AdobeDeflate"}, RoundTrip{FileFormat::TiffDeflate, 24, "AdobeDeflate"},
                      RoundTrip{FileFormat::TiffG3_1D, 1, "CCITT Group 3"}, RoundTrip{FileFormat::TiffG3_2D, 1, "CCITT Group 3"},
                      RoundTrip{FileFormat::TiffG4, 1, "CCITT Group 4"}, RoundTrip{FileFormat::TiffRle, 1, "CCITT RLE"}));

TEST(TiffCodec, DepthIsConvertedOnSave) {
  TempFolder dir;
  // CCITT compressions are bilevel whatever depth is asked for.
  const Raster grey = patternRaster(20, 10, 8);
  // Asking for 8 bits with G4 still gives a 1-bit file.
  io::save(grey, dir.file("g4.tif"), FileFormat::TiffG4, 8);
  EXPECT_EQ(io::queryFileInfo(dir.file("g4.tif")).bits, 1);
  // An explicit depth converts: 24 -> 8 gives grey levels, 1 -> 24 gives black and white.
  io::save(patternRaster(20, 10, 24), dir.file("grey.tif"), FileFormat::TiffPackBits, 8);
  const Raster back = io::load(dir.file("grey.tif"));
  EXPECT_EQ(back.bits(), 8);
  EXPECT_TRUE(back.isGreyPalette());
  const Raster mono = patternRaster(20, 10, 1);
  io::save(mono, dir.file("rgb.tif"), FileFormat::Tiff, 24);
  const Raster colour = io::load(dir.file("rgb.tif"));
  ASSERT_EQ(colour.bits(), 24);
  // Row 3 of the 24-bit copy must show the same colour at each pixel as the bilevel source, so
  // black stays black and white stays white.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(colour.pixel(x, 3), mono.pixel(x, 3));
}

TEST(TiffCodec, PalettesAreKeptWithoutChangingPixels) {
  TempFolder dir;
  // White-is-zero bilevel: stored as min-is-white, the bits unchanged.
  Raster mono = patternRaster(40, 12, 1);
  // White at index 0 makes the file min-is-white. samePixels then proves the stored bits were not
  // inverted, and the palette check proves the order came back.
  mono.setPalette({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  io::save(mono, dir.file("w.tif"), FileFormat::TiffG4, 1);
  EXPECT_TRUE(runTool("tiffinfo", {dir.file("w.tif")}).contains("min-is-white"));
  const Raster monoBack = io::load(dir.file("w.tif"));
  EXPECT_TRUE(samePixels(mono, monoBack));
  EXPECT_EQ(monoBack.palette(), mono.palette());

  // A colour palette goes into a TIFF colour map.
  Raster colour = patternRaster(16, 16, 8);
  QVector<QRgb> pal;
  // Entry i is (i, 255-i, 7i & 0xFF); i=1 gives (1, 254, 7). No entry is grey except where the
  // three values happen to meet, so the map cannot be read back as a grey ramp.
  for (int i = 0; i < 256; ++i) pal.append(qRgb(i, 255 - i, (i * 7) & 0xFF));
  colour.setPalette(pal);
  io::save(colour, dir.file("p.tif"), FileFormat::TiffDeflate, 0);
  EXPECT_TRUE(runTool("tiffinfo", {dir.file("p.tif")}).contains("palette color"));
  const Raster colourBack = io::load(dir.file("p.tif"));
  EXPECT_TRUE(samePixels(colour, colourBack));
  EXPECT_EQ(colourBack.palette(), pal);
}

TEST(TiffCodec, JpegCompressedTiffReads) {
  TempFolder dir;
  for (int bits : {8, 24}) {
    const Raster image = smoothRaster(48, 40, bits);
    const QString path = dir.file(QString("j%1.tif").arg(bits));
    io::save(image, path, FileFormat::TiffJpeg, bits);
    const FileInfo info = io::queryFileInfo(path);
    EXPECT_EQ(info.format, FileFormat::TiffJpeg);
    EXPECT_EQ(info.bits, bits);
    const Raster back = io::load(path);
    ASSERT_EQ(back.bits(), bits);
    // JPEG inside TIFF is allowed a larger error (12) than the plain JPEG files (8).
    EXPECT_LE(maxColourDifference(image, back), 12) << bits;
    EXPECT_TRUE(runTool("tiffinfo", {path}).contains("Compression Scheme: JPEG"));
  }
}

TEST(TiffCodec, LzwIsIdentifiedAndRefused) {
  TempFolder dir;
  io::save(patternRaster(20, 20, 8), dir.file("plain.tif"), FileFormat::Tiff, 0);
  // tiffcp writes the LZW copy. queryFileInfo must still name the format, while load must refuse
  // it with LzwOrGif.
  runTool("tiffcp", {"-c", "lzw", dir.file("plain.tif"), dir.file("lzw.tif")});
  EXPECT_EQ(io::queryFileInfo(dir.file("lzw.tif")).format, FileFormat::TiffLzw);
  try {
    io::load(dir.file("lzw.tif"));
    FAIL() << "LZW TIFF loaded";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::LzwOrGif);
  }
}

// Layouts other programs write: grey either way round, 16-bit grey, centimetre units,
// and colour layouts decoded to 24 bits.
TEST(TiffCodec, ForeignLayoutsReadAtTheRightDepth) {
  TempFolder dir;
  struct Case {
    const char* name;
    TiffSpec spec;
    int bits;
    QRgb pixel00;  // colour of pixel (0, 0)
    QRgb pixel10;  // colour of pixel (1, 0)
  };
  // Small 4 by 3 images. Contiguous samples without alpha are the default; only the planar and
  // alpha cases override them.
  auto spec = [](uint16_t bps, uint16_t spp, uint16_t photometric, uint16_t planar = PLANARCONFIG_CONTIG, uint16_t extra = 0) {
    TiffSpec s;
    s.width = 4;
    s.height = 3;
    s.bps = bps;
    s.spp = spp;
    s.photometric = photometric;
    s.planar = planar;
    s.extraSamples = extra;
    return s;
  };
  const Case cases[] = {
      {"8-bit min-is-white", spec(8, 1, PHOTOMETRIC_MINISWHITE), 8, qRgb(255, 255, 255), qRgb(0, 0, 0)},
      {"16-bit grey", spec(16, 1, PHOTOMETRIC_MINISBLACK), 12, qRgb(0, 0, 0), qRgb(255, 255, 255)},
      {"planar RGB", spec(8, 3, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE), 24, qRgb(0, 0, 0), qRgb(255, 255, 255)},
      {"RGB with alpha", spec(8, 4, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 1), 24, qRgb(0, 0, 0), qRgb(255, 255, 255)},
      {"16-bit RGB", spec(16, 3, PHOTOMETRIC_RGB), 24, qRgb(0, 0, 0), qRgb(255, 255, 255)},
      {"CMYK", spec(8, 4, PHOTOMETRIC_SEPARATED), 24, qRgb(255, 255, 255), qRgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    const QString path = dir.file(QString(c.name).replace(' ', '_') + ".tif");
    // 16-bit samples take 2 bytes, so a 16-bit RGB pixel 0 spans 6 zero bytes.
    const int bytesPerSample = c.spec.bps / 8;
    // With separate planes the callback is called once per sample plane, and each call gets one
    // sample per pixel.
    const int samples = c.spec.planar == PLANARCONFIG_SEPARATE ? 1 : c.spec.spp;
    // Pixel 0 of every row all zero samples, the others all ones (alpha: opaque).
    writeTiff(path, c.spec, [&](int, int) {
      // For RGB with alpha, 4 pixels × 4 samples make 16 bytes of 0xFF, and the loop then zeroes
      // bytes 0 to 3.
      QByteArray row(c.spec.width * samples * bytesPerSample, char(0xFF));
      for (int i = 0; i < samples * bytesPerSample; ++i) row[i] = 0;
      // Byte 3 is pixel 0's alpha. Setting it back to 0xFF makes the black pixel opaque, so its
      // colour is not lost to transparency.
      if (c.spec.extraSamples) row[3] = char(0xFF);
      return row;
    });
    SCOPED_TRACE(c.name);
    EXPECT_EQ(io::queryFileInfo(path).bits, c.bits);
    const Raster r = io::load(path);
    ASSERT_EQ(r.bits(), c.bits);
    // Row 2 lies in the second strip, because writeTiff puts two rows in each strip.
    EXPECT_EQ(r.pixel(0, 2), c.pixel00);
    EXPECT_EQ(r.pixel(1, 2), c.pixel10);
  }
}

TEST(TiffCodec, CentimetreResolutionIsConvertedToDpi) {
  TempFolder dir;
  TiffSpec s;
  // writeTiff stores the same value on both axes, so yRes must also come out as 100 × 2.54 = 254
  // dpi.
  s.xRes = 100;
  s.resUnit = RESUNIT_CENTIMETER;
  // One zero byte per pixel fits the default 8-bit, one-sample layout.
  writeTiff(dir.file("cm.tif"), s, [&](int, int) { return QByteArray(s.width, 0); });
  EXPECT_NEAR(io::queryFileInfo(dir.file("cm.tif")).xRes, 254, 1e-3);
  EXPECT_NEAR(io::load(dir.file("cm.tif")).yRes(), 254, 1e-3);
}

TEST(TiffCodec, TiledFilesRead) {
  TempFolder dir;
  for (int bits : {1, 4, 12, 24}) {
    const Raster image = patternRaster(37, 23, bits);
    const QString strips = dir.file(QString("s%1.tif").arg(bits)), tiles = dir.file(QString("t%1.tif").arg(bits));
    io::save(image, strips, FileFormat::TiffDeflate, 0);
    // 37 by 23 is not a multiple of 16, so the right and bottom tiles are only partly covered by
    // the image.
    runTool("tiffcp", {"-t", "-w", "16", "-l", "16", strips, tiles});
    // The copy is first confirmed to be tiled, so a tiffcp that wrote strips cannot pass the test
    // by accident.
    ASSERT_TRUE(runTool("tiffinfo", {tiles}).contains("Tile Width: 16")) << bits;
    EXPECT_TRUE(sameImage(image, io::load(tiles))) << bits;
  }
}

TEST(TiffCodec, PagesAreCounted) {
  TempFolder dir;
  TiffSpec s;
  s.pages = 3;
  // Three identical pages. load must return one page of the page width rather than fail on a
  // multi-page file.
  writeTiff(dir.file("pages.tif"), s, [&](int, int) { return QByteArray(s.width, 0x40); });
  EXPECT_EQ(io::queryFileInfo(dir.file("pages.tif")).pages, 3);
  EXPECT_EQ(io::load(dir.file("pages.tif")).width(), s.width);
}

// A log-sized bilevel image of many strips decodes on two threads; the result must be the
// same bytes, progress must reach 100 and a stop request must end the load.
TEST(TiffCodec, ManyStripImageDecodesWholeAndCanBeCancelled) {
  TempFolder dir;
  // 2550 pixels: rows go through a strip buffer; 2560: rows are decoded in place.
  for (auto [format, width] : {std::pair{FileFormat::TiffG4, 2550}, std::pair{FileFormat::Tiff, 2560}}) {
    const Raster image = bigMonoRaster(width, 16000);
    const QString path = dir.file(QString("big%1.tif").arg(format));
    io::save(image, path, format, 1);
    int last = -1;
    // Progress must never go down, and returning true lets the load run to its end.
    const Raster back = io::load(path, [&](int percent) {
      EXPECT_GE(percent, last);
      last = percent;
      return true;
    });
    EXPECT_TRUE(samePixels(image, back)) << format;
    EXPECT_EQ(last, 100);
    try {
      // The callback returns false from 30 percent on, and the load must throw Cancelled.
      io::load(path, [](int percent) { return percent < 30; });
      FAIL() << "cancelled load returned";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), ErrorCode::Cancelled);
    }
  }
}

TEST(TiffCodec, SaveCanBeCancelledAndLeavesTheOldFile) {
  TempFolder dir;
  const QString path = dir.file("keep.tif");
  io::save(patternRaster(10, 10, 1), path, FileFormat::TiffG4, 0);
  const QByteArray before = readBytes(path);
  io::SaveOptions options;
  options.progress = [](int percent) { return percent < 20; };
  // Progress stops at 20 percent of a large G4 image, so the save is cancelled partway through
  // writing.
  EXPECT_THROW(io::save(bigMonoRaster(2000, 8000), path, FileFormat::TiffG4, 0, options), AppError);
  EXPECT_EQ(readBytes(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
}

}  // namespace
