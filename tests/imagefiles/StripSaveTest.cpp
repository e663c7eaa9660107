// Saving images of many strips, whose strips are encoded on worker threads: through the
// pane's Save in every TIFF variant of a 1-bit log, the file tiffinfo decodes without a
// complaint is identical in pixels to the opened one (tiffcmp) and opens again as the same
// image with its tags; every depth reads back the same; a cancelled save leaves the old
// file whole and no temporary file behind.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "workspace/SaveChanges.h"
#include "platform/core/AppError.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"
#include "workspace/WorkspaceFixture.h"

#include <cstdint>
#include <random>
#include <vector>

namespace qx::test {
namespace {

struct ToolRun {
  int status = -1;
  QString output;
};

ToolRun runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  ToolRun run;
  if (!p.waitForFinished(60000)) return run;
  run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.output = QString::fromLocal8Bit(p.readAll());
  return run;
}

constexpr int kWidth = 1800;
constexpr int kHeight = 9000;  // eight strips as the product writes them, the last one short
const char* const kDescription = "Well A-1, run 2";

// A scanned-looking 1-bit log as a scanner writes it (G4, 64-row strips, white is zero):
// grid lines, a wandering curve and random speckle, the same on every run.
void writeScannedLog(const QString& path) {
  TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, kDescription);
  std::mt19937 rng(7);
  std::vector<uint8_t> row((kWidth + 7) / 8);
  auto set = [&](int x) {
    if (x >= 0 && x < kWidth) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  };
  int curve = kWidth / 2;
  for (int y = 0; y < kHeight; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 100; x < kWidth; x += 50) set(x + int(rng() % 3) - 1);
    if (y % 20 == 0)
      for (int x = 100; x < kWidth; ++x) set(x);
    curve = std::clamp(curve + int(rng() % 7) - 3, 200, kWidth - 200);
    for (int x = curve; x < curve + 3; ++x) set(x);
    for (int i = int(rng() % 40); i > 0; --i) set(int(rng() % kWidth));
    ASSERT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 1);
  }
  TIFFClose(tif);
}

struct Variant {
  int format;
  const char* compression;  // as tiffinfo names it
};

class StripSave : public WorkspaceFixture, public ::testing::WithParamInterface<Variant> {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    source = dir.file("scanner.tif");
    writeScannedLog(source);
  }
  QString source;
};

// The pane's own Save writes its file in the variant; a new workspace opens it again.
TEST_P(StripSave, PanesSaveIsTheSameImageInEveryProgram) {
  const Variant v = GetParam();
  const QString log = dir.file("log.tif");
  ASSERT_TRUE(QFile::copy(source, log));
  ASSERT_EQ(loadSet({log}), 1);
  const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  SaveRequest request = paneSaveRequest(*ws, 0, false);
  request.frmat = v.format;
  request.Fbits = 1;
  const SaveResult result = savePane(*ws, 0, request, *settings);
  ASSERT_TRUE(result.written()) << prompts->records().value(0).text.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), files);

  const ToolRun info = runTool("tiffinfo", {"-D", log});
  EXPECT_EQ(info.status, 0) << info.output.toStdString();
  EXPECT_FALSE(info.output.contains("Error")) << info.output.toStdString();
  EXPECT_TRUE(info.output.contains(QStringLiteral("Compression Scheme: ") + v.compression)) << info.output.toStdString();
  EXPECT_TRUE(info.output.contains(kDescription)) << info.output.toStdString();
  EXPECT_TRUE(info.output.contains("Resolution: 300, 300 pixels/inch")) << info.output.toStdString();
  // tiffcmp compares layout tags (strips, fill order) before the pixels and stops at a
  // difference with success, so both files are first copied by libtiff into one layout.
  const QString plainSource = dir.file("source-plain.tif"), plainSaved = dir.file("saved-plain.tif");
  ASSERT_EQ(runTool("tiffcp", {"-c", "none", "-r", "64", "-f", "msb2lsb", source, plainSource}).status, 0);
  ASSERT_EQ(runTool("tiffcp", {"-c", "none", "-r", "64", "-f", "msb2lsb", log, plainSaved}).status, 0);
  const ToolRun cmp = runTool("tiffcmp", {plainSource, plainSaved});
  EXPECT_EQ(cmp.status, 0) << cmp.output.toStdString();
  EXPECT_TRUE(cmp.output.isEmpty()) << cmp.output.toStdString();

  ASSERT_EQ(loadSet({log}), 1);
  ASSERT_TRUE(ws->pane(0)->hasImage());
  EXPECT_TRUE(sameImage(ws->pane(0)->bitmap(), imageio::load(source)));
}

INSTANTIATE_TEST_SUITE_P(Variants, StripSave,
                         ::testing::Values(Variant{FileFormat::TiffG4, "CCITT Group 4"},
                                           Variant{FileFormat::TiffG3_1D, "CCITT Group 3"},
                                           Variant{FileFormat::TiffG3_2D, "CCITT Group 3"},
                                           Variant{FileFormat::TiffRle, "CCITT RLE"},
                                           Variant{FileFormat::TiffPackBits, "PackBits"},
                                           Variant{FileFormat::TiffDeflate, "AdobeDeflate"},
                                           Variant{FileFormat::Tiff, "None"}),
                         [](const auto& info) { return "format" + std::to_string(info.param.format); });

struct DepthCase {
  int format;
  int bits;
};

class StripSaveDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(StripSaveDepth, ReadsBackTheSame) {
  const DepthCase c = GetParam();
  TempFolder dir;
  const QString path = dir.file("tall.tif");
  const Raster image = patternRaster(300, 8000, c.bits, 150);
  imageio::save(image, path, c.format, c.bits);
  EXPECT_TRUE(sameImage(image, imageio::load(path)));
  const ToolRun info = runTool("tiffinfo", {"-D", path});
  EXPECT_EQ(info.status, 0) << info.output.toStdString();
  EXPECT_FALSE(info.output.contains("Error")) << info.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Depths, StripSaveDepth,
                         ::testing::Values(DepthCase{FileFormat::TiffPackBits, 4}, DepthCase{FileFormat::TiffPackBits, 8},
                                           DepthCase{FileFormat::TiffDeflate, 8}, DepthCase{FileFormat::TiffDeflate, 12},
                                           DepthCase{FileFormat::TiffDeflate, 24}, DepthCase{FileFormat::Tiff, 12},
                                           DepthCase{FileFormat::Tiff, 24}),
                         [](const auto& info) {
                           return "format" + std::to_string(info.param.format) + "_bits" + std::to_string(info.param.bits);
                         });

// Stopped halfway from the progress callback: no worker is left running, the old file is
// as it was and the folder holds nothing new.
TEST(StripSaveCancel, LeavesTheOldFileWhole) {
  TempFolder dir;
  const QString path = dir.file("log.tif");
  writeScannedLog(path);
  const QByteArray before = readBytes(path);
  imageio::SaveOptions options;
  int calls = 0;
  options.progress = [&](int percent) {
    ++calls;
    return percent < 40;
  };
  try {
    imageio::save(imageio::load(path), path, FileFormat::TiffG4, 1, options);
    FAIL() << "the save was not stopped";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::Cancelled);
  }
  EXPECT_GT(calls, 2);
  EXPECT_EQ(readBytes(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"log.tif"});
}

}  // namespace
}  // namespace qx::test
