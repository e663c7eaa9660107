// Comment fields and the annotation tag of TIFF files: written with the image, read without
// decoding, rewritten in place without touching the image data.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// Fields 0, 1, 3 and 7 are filled and 2 is left empty; field 3 contains non-ASCII UTF-8.
io::CommentFields sampleComments() {
  io::CommentFields c;
  c[0] = "8.25^11";
  c[1] = "10.00^1500.00^2000.00^1600.00";
  c[3] = QString::fromUtf8("North 1 \xc3\xa9t\xc3\xa9");
  c[7] = "cored";
  return c;
}

// QDir::Hidden also lists dot-files, so a leftover temporary file with a hidden name would show
// up.
QStringList filesIn(const TempFolder& dir) { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

TEST(TiffTags, CommentsAreWrittenWithTheImageAsStandardTags) {
  TempFolder dir;
  const QString path = dir.file("c.tif");
  io::SaveOptions options;
  options.comments = sampleComments();
  // Field 2 is set but missing from the expected fields, so it must not reach the file.
  options.comments[2] = "kept in memory only";
  io::save(patternRaster(30, 20, 1), path, FileFormat::TiffG4, 0, options);

  io::CommentFields expected = sampleComments();
  EXPECT_EQ(io::readComments(path), expected);
  const QString info = runTool("tiffinfo", {path});
  EXPECT_TRUE(info.contains("Artist: 8.25^11")) << info.toStdString();
  EXPECT_TRUE(info.contains("Copyright: 10.00^1500.00^2000.00^1600.00")) << info.toStdString();
  EXPECT_TRUE(info.contains("DocumentName: cored")) << info.toStdString();
  EXPECT_TRUE(info.contains("ImageDescription: North 1")) << info.toStdString();
}

TEST(TiffTags, CommentsAreRewrittenInPlace) {
  TempFolder dir;
  const QString path = dir.file("inplace.tif");
  TiffSpec spec;
  spec.pages = 2;
  // The file comes from libtiff directly, so it starts with none of these tags. Its two pages test
  // that a rewrite keeps later directories, and row y has grey level y×30.
  writeTiff(path, spec, [&](int, int y) { return QByteArray(spec.width, char(y * 30)); });
  // Unusual permissions would change if the rewrite replaced the file instead of editing it in
  // place.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  const QFileDevice::Permissions permissions = QFile::permissions(path);
  const Raster before = io::load(path);

  io::writeComments(path, sampleComments());
  EXPECT_EQ(io::readComments(path), sampleComments());
  EXPECT_TRUE(samePixels(before, io::load(path)));
  EXPECT_EQ(io::queryFileInfo(path).pages, 2);
  EXPECT_EQ(QFile::permissions(path), permissions);
  // Only the original file remains, with no temporary copy left beside it.
  EXPECT_EQ(filesIn(dir), QStringList{"inplace.tif"});

  // An empty field removes its tag.
  io::CommentFields fewer = sampleComments();
  fewer[3].clear();
  fewer[0].clear();
  io::writeComments(path, fewer);
  EXPECT_EQ(io::readComments(path), fewer);
  const QString info = runTool("tiffinfo", {path});
  EXPECT_FALSE(info.contains("ImageDescription")) << info.toStdString();
  EXPECT_FALSE(info.contains("Artist")) << info.toStdString();
  EXPECT_TRUE(info.contains("DocumentName: cored")) << info.toStdString();
}

TEST(TiffTags, LongCommentSurvives) {
  TempFolder dir;
  const QString path = dir.file("long.tif");
  io::save(patternRaster(8, 8, 8), path, FileFormat::TiffPackBits, 0);
  io::CommentFields c;
  // A 32500-character field must come back at full length.
  c[3] = QString(32500, 'w');
  io::writeComments(path, c);
  EXPECT_EQ(io::readComments(path)[3].size(), 32500);
}

TEST(TiffTags, AnnotationTagIsWrittenReadAndRemoved) {
  TempFolder dir;
  const QString path = dir.file("ann.tif");
  io::SaveOptions options;
  options.annotations = QByteArray("QXANN 1\nrect 1 2 3 4\n");
  io::save(patternRaster(30, 20, 24), path, FileFormat::TiffDeflate, 0, options);
  EXPECT_EQ(io::readAnnotationTag(path), options.annotations);
  EXPECT_TRUE(runTool("tiffinfo", {path}).contains("65010"));

  const Raster image = io::load(path);
  io::writeAnnotationTag(path, "QXANN 1\n");
  EXPECT_EQ(io::readAnnotationTag(path), QByteArray("QXANN 1\n"));
  EXPECT_TRUE(samePixels(image, io::load(path)));
  io::writeAnnotationTag(path, {});
  EXPECT_TRUE(io::readAnnotationTag(path).isEmpty());
  EXPECT_TRUE(io::readAnnotationTag(dir.file("ann.tif")).isEmpty());
  EXPECT_EQ(filesIn(dir), QStringList{"ann.tif"});
}

// Other writers may store the tag as ASCII (type 2) instead of bytes (type 7).
TEST(TiffTags, AnnotationTagOfAsciiTypeReads) {
  TempFolder dir;
  const QString path = dir.file("ascii.tif");
  io::SaveOptions options;
  options.annotations = QByteArray("QXANN 1\n");
  io::save(patternRaster(8, 8, 1), path, FileFormat::Tiff, 0, options);
  QByteArray bytes = readBytes(path);
  ASSERT_EQ(bytes.left(2), QByteArray("II"));
  // Reads a little-endian 16-bit value. The first IFD offset is the 32-bit value at bytes 4 to 7.
  auto u16 = [&](qsizetype at) { return uint(uchar(bytes[at])) | (uint(uchar(bytes[at + 1])) << 8); };
  const qsizetype ifd = qsizetype(u16(4) | (u16(6) << 16));
  const uint entries = u16(ifd);
  bool patched = false;
  for (uint i = 0; i < entries; ++i) {
    // Entries follow the 2-byte count, 12 bytes each, with the type at entry offset 2.
    const qsizetype e = ifd + 2 + 12 * qsizetype(i);
    if (u16(e) == io::kAnnotationTag) {
      // Only the low byte of the type is changed; the high byte is already 0, since type 7 fits in
      // one byte.
      bytes[e + 2] = 2;  // ASCII
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  writeBytes(path, bytes);
  EXPECT_EQ(io::readAnnotationTag(path), options.annotations);
}

TEST(TiffTags, FormatsWithoutFieldsInPlace) {
  TempFolder dir;
  const QString bmp = dir.file("a.bmp");
  io::save(patternRaster(8, 8, 8), bmp, FileFormat::BmpWindows, 0);
  const QByteArray before = readBytes(bmp);
  // For a BMP, writeComments quietly does nothing, whereas writeAnnotationTag throws. A missing
  // file throws in both cases.
  io::writeComments(bmp, sampleComments());
  EXPECT_EQ(readBytes(bmp), before);
  EXPECT_EQ(io::readComments(bmp), io::CommentFields{});
  EXPECT_TRUE(io::readAnnotationTag(bmp).isEmpty());
  EXPECT_THROW(io::writeAnnotationTag(bmp, "x"), AppError);
  EXPECT_THROW(io::writeComments(dir.file("missing.tif"), sampleComments()), AppError);
}

}  // namespace
