// Reading a file's header in one pass: what it gives is what the separate readers give,
// a TIFF or a JPEG is opened once for all of it, its errors are those of queryFileInfo, and a load
// started from it opens the file only for the decoding threads.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/codecs/LoadJob.h"
#include "support/FileOpenCounter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// Each failure carries the case name, so a mismatch inside a loop of cases shows which file caused
// it.
void expectSameInfo(const FileInfo& a, const FileInfo& b, const char* name) {
  EXPECT_EQ(a.format, b.format) << name;
  EXPECT_EQ(a.width, b.width) << name;
  EXPECT_EQ(a.height, b.height) << name;
  EXPECT_EQ(a.bits, b.bits) << name;
  EXPECT_EQ(a.xRes, b.xRes) << name;
  EXPECT_EQ(a.yRes, b.yRes) << name;
  EXPECT_EQ(a.sizeOnDisk, b.sizeOnDisk) << name;
  EXPECT_EQ(a.memoryNeeded, b.memoryNeeded) << name;
  EXPECT_EQ(a.pages, b.pages) << name;
}

TEST(FileHeader, GivesWhatTheSeparateReadersGiveAndOpensATiffOrJpegOnce) {
  TempFolder dir;
  // This option set fills comment fields 0, 1, 3 and 7, the annotation bytes and the depth pairs,
  // so the header read has every kind of stored data to return.
  io::SaveOptions all;
  all.comments[0] = "8.25^11";
  all.comments[1] = "10.00^100.00^80.00^900.00";
  all.comments[3] = QString::fromUtf8("North 1 \xc3\xa9t\xc3\xa9");
  all.comments[7] = "cored";
  all.annotations = "annotation text as stored";
  all.depthPairs = "QXDEPTH 1\n10 100\n80 900\n";
  io::SaveOptions jpegComment;
  jpegComment.comments[3] = "Well 7";
  // The cases cover bilevel, grey and colour TIFFs with different compressions, a JPEG carrying
  // only comment field 3, and a BMP, which has no single-open rule.
  const struct {
    const char* name;
    int format, bits;
    io::SaveOptions options;
  } cases[] = {{"all.tif", FileFormat::TiffG4, 1, all},
               {"plain.tif", FileFormat::TiffDeflate, 8, {}},
               {"colour.tif", FileFormat::TiffPackBits, 24, all},
               {"well.jpg", FileFormat::JpegColor, 24, jpegComment},
               {"plain.bmp", FileFormat::BmpWindows, 8, {}}};
  for (const auto& c : cases) {
    const QString path = dir.file(c.name);
    io::save(patternRaster(40, 30, c.bits), path, c.format, 0, c.options);
    // The counter starts after save, so only the opens made by readFileHeader are counted. The
    // separate readers below run after the open check has already been made.
    FileOpenCounter counter(path);
    ASSERT_TRUE(counter.watching());
    const io::FileHeader header = io::readFileHeader(path);
    if (header.container == io::Container::Tiff || header.container == io::Container::Jpeg)
      EXPECT_EQ(counter.opens(), 1) << c.name;
    EXPECT_EQ(header.path, path);
    expectSameInfo(header.info, io::queryFileInfo(path), c.name);
    EXPECT_EQ(header.comments, io::readComments(path)) << c.name;
    EXPECT_EQ(header.annotations, io::readAnnotationTag(path)) << c.name;
    EXPECT_EQ(header.depthPairs, io::readDepthPairsTag(path)) << c.name;
  }
  // Matching the separate readers alone would pass if both dropped data, so the saved values are
  // checked directly as well.
  const io::FileHeader tiff = io::readFileHeader(dir.file("all.tif"));
  EXPECT_EQ(tiff.comments[1], all.comments[1]);
  EXPECT_EQ(tiff.annotations, all.annotations);
  EXPECT_EQ(tiff.depthPairs, all.depthPairs);
  EXPECT_EQ(io::readFileHeader(dir.file("well.jpg")).comments[3], "Well 7");
}

TEST(FileHeader, RefusesWhatQueryFileInfoRefusesWithItsWords) {
  TempFolder dir;
  QDir(dir.path()).mkdir("folder.tif");
  writeBytes(dir.file("empty.tif"), {});
  writeBytes(dir.file("notes.tif"), "This is a text file, not an image at all.\n");
  writeBytes(dir.file("short.jpg"), "\xFF\xD8\xFF\xE0");
  writeBytes(dir.file("header.tif"), QByteArray("II*\0\x08\0\0\0", 8));
  // A named pipe is a path that exists but is not a regular file.
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.file("pipe.tif")).constData(), 0600), 0);
  // A TIFF whose size is no image size.
  io::save(patternRaster(20, 10, 1), dir.file("sized.tif"), FileFormat::Tiff, 0);
  QFile sized(dir.file("sized.tif"));
  ASSERT_TRUE(sized.open(QIODevice::ReadWrite));
  QByteArray bytes = sized.readAll();
  // The ImageWidth entry (20, as SHORT or LONG) becomes 0.
  qsizetype at = bytes.indexOf(QByteArray("\x00\x01\x03\x00\x01\x00\x00\x00\x14\x00\x00\x00", 12));
  if (at < 0) at = bytes.indexOf(QByteArray("\x00\x01\x04\x00\x01\x00\x00\x00\x14\x00\x00\x00", 12));
  ASSERT_GE(at, 0);
  // Only the 4-byte value is zeroed, so the file keeps its length and can be written back over
  // itself from offset 0.
  bytes.replace(at + 8, 4, QByteArray(4, '\0'));
  sized.seek(0);
  sized.write(bytes);
  sized.close();
  for (const char* name : {"missing.tif", "folder.tif", "empty.tif", "notes.tif", "short.jpg", "header.tif", "pipe.tif",
                           "sized.tif"}) {
    const QString path = dir.file(name);
    // 0 stays when nothing is thrown. The EXPECT_NE below checks that queryFileInfo really refuses
    // each of these paths.
    int expected = 0, got = 0;
    QString expectedText, gotText;
    try {
      io::queryFileInfo(path);
    } catch (const AppError& e) {
      expected = e.number(), expectedText = e.text();
    }
    try {
      io::readFileHeader(path);
    } catch (const AppError& e) {
      got = e.number(), gotText = e.text();
    }
    EXPECT_NE(expected, 0) << name;
    EXPECT_EQ(got, expected) << name;
    EXPECT_EQ(gotText, expectedText) << name;
  }
}

TEST(FileHeader, ALoadFromItOpensTheFileOnlyForTheDecodingThreads) {
  TempFolder dir;
  const QString path = dir.file("long.tif");
  // A tall G4 image gives many strips, so the load can be split over several threads.
  io::save(bigMonoRaster(1600, 40000), path, FileFormat::TiffG4, 0);
  FileOpenCounter counter(path);
  const io::FileHeader header = io::readFileHeader(path);
  EXPECT_EQ(counter.opens(), 1);
  // Reset so that only the opens made by the load job are counted, not the one made by
  // readFileHeader.
  counter.reset();
  const std::shared_ptr<io::LoadJob> job = io::LoadJob::open(header);
  ASSERT_TRUE(job);
  job->start(0, 100);
  job->wait();
  EXPECT_EQ(job->errorNumber(), 0) << job->errorText().toStdString();
  const int opens = counter.opens();
  EXPECT_GE(opens, 1);
  // The file may be opened once per decoding thread. The bound uses qMax so a machine that reports
  // fewer than one ideal thread still allows the one open.
  EXPECT_LE(opens, qMax(1, QThread::idealThreadCount())) << "one handle per decoding thread";
  expectSameInfo(job->info(), header.info, "long.tif");

  // A file not decoded strip by strip is loaded whole from the header, as load(path) does.
  const QString jpeg = dir.file("a.jpg");
  io::save(patternRaster(20, 10, 24), jpeg, FileFormat::JpegColor, 0);
  const io::FileHeader jpegHeader = io::readFileHeader(jpeg);
  // open gives no job for a JPEG, yet load(header) must still return the same pixels as loading by
  // path.
  EXPECT_FALSE(io::LoadJob::open(jpegHeader));
  EXPECT_TRUE(samePixels(io::load(jpegHeader), io::load(jpeg)));
}

}  // namespace
