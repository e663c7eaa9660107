// The comment fields of image files: which fields each format keeps, the packed form of
// JPEG files, the values that count as empty, and writing them so that other programs
// read them back.

#include "InterpretationTestSupport.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// These are the shared values. Packed for JPEG they read "North 1|cored||8.25^11"; in TIFF the
// logical size goes to field 0, the well name to field 3 and the comments to field 7.
ImageComments northOne() {
  ImageComments v;
  v.wellName = QStringLiteral("North 1");
  v.comments = QStringLiteral("cored");
  v.logicalWidth = QStringLiteral("8.25");
  v.logicalHeight = QStringLiteral("11");
  return v;
}

TEST(ImageComments, FormatClassesFollowTheCodeTable) {
  // Each code is checked against its class one by one; the last six, -1 among them, fall in class
  // 0.
  const std::pair<int, int> cases[] = {
      {3, 1},  {11, 1}, {17, 1}, {22, 1}, {24, 1}, {29, 1}, {85, 1}, {87, 1}, {94, 1}, {95, 1},
      {5, 2},  {10, 2}, {21, 2}, {23, 2}, {2, 3},  {6, 4},  {14, 4}, {74, 4}, {84, 4}, {15, 5},
      {116, 5}, {0, 0}, {1, 0},  {4, 0},  {96, 0}, {66, 0}, {-1, 0}};
  for (const auto& [code, cls] : cases) EXPECT_EQ(formatClass(code), cls) << "code " << code;
}

TEST(ImageComments, LogicalSizeAndPackedTextAreSplit) {
  struct Case {
    const char* text;
    const char* width;
    const char* height;
  };
  // Size text is split at its first | or ^, and both halves are trimmed. So "8.25|11^2" splits at
  // the | and the height keeps "11^2", and with no separator the whole text is the width.
  const Case sizes[] = {{"8.25^11", "8.25", "11"},   {" 8.5 ^ 14 ", "8.5", "14"}, {"8.25|11^2", "8.25", "11^2"},
                        {"8.25", "8.25", ""},        {"", "", ""},                {"^", "", ""}};
  for (const Case& c : sizes) {
    QString w, h;
    splitLogicalSize(QString::fromUtf8(c.text), w, h);
    EXPECT_EQ(w, QString::fromUtf8(c.width)) << c.text;
    EXPECT_EQ(h, QString::fromUtf8(c.height)) << c.text;
  }

  struct Packed {
    const char* text;
    ImageComments values;
  };
  // Packed text is split at |, and the fourth part is split again into width and height. Parts
  // after the fourth are dropped, as "ignored" shows, and "|||" gives all-empty values.
  const Packed packed[] = {
      {"North 1|cored||8.25^11", northOne()},
      {"North 1", {"North 1", "", "", "", ""}},
      {"a|b|c|8.5^11^2", {"a", "b", "c", "8.5", "11^2"}},
      {"a|b|c|8.5|ignored", {"a", "b", "c", "8.5", ""}},
      {"|||", {}},
  };
  for (const Packed& c : packed) EXPECT_EQ(unpackComments(QString::fromUtf8(c.text)), c.values) << c.text;
  // Packing trims each value before joining, so this padded set packs to the same text as the
  // unpadded one.
  ImageComments padded{" North 1 ", " cored", "", "8.25 ", " 11"};
  EXPECT_EQ(packComments(padded), QStringLiteral("North 1|cored||8.25^11"));
}

// The same values written to each kind of file read back unchanged, through the image
// control that holds the fields as the windows use it.
TEST(ImageComments, ValuesRoundTripThroughEveryCommentFormat) {
  struct Case {
    int format;
    int bits;
  };
  const Case cases[] = {{FileFormat::TiffG4, 1},
                        {FileFormat::TiffPackBits, 8},
                        {FileFormat::TiffDeflate, 24},
                        {FileFormat::JpegGrey, 8},
                        {FileFormat::JpegColor, 24}};
  // The depth index is set too, so field 1 takes part in the round trip.
  ImageComments values = northOne();
  values.depthIndex = QStringLiteral("120.00^500.00^420.00^530.00");
  for (const Case& c : cases) {
    TempFolder dir;
    const QString path = dir.file("log.img");
    writeImage(path, c.format, c.bits);
    ImagingControl holder;
    holder.load(path);
    io::CommentFields fields;
    ASSERT_TRUE(fillCommentFields(fields, values, formatClass(c.format)));
    holder.setComments(fields);
    // The test writes from the holder's fields, then reads into a fresh control, so the values
    // checked can only have come from the file.
    ASSERT_TRUE(transferImageComments(*holder.document(), path, CommentMode::Write)) << c.format;

    ImagingControl reader;
    ASSERT_TRUE(transferImageComments(*reader.document(), path, CommentMode::Read)) << c.format;
    EXPECT_EQ(commentsFromFields(reader.comments(), formatClass(c.format)), values) << c.format;
    // Writing comments must leave the file's format code and bit depth as they were.
    const FileInfo info = io::queryFileInfo(path);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.bits, c.bits);
  }
}

TEST(ImageComments, TiffKeepsFourStandardTags) {
  TempFolder dir;
  const QString path = dir.file("north.tif");
  writeImage(path, FileFormat::TiffG4, 1);
  io::CommentFields fields;
  fillCommentFields(fields, northOne(), FormatClass::Tiff);
  // The last argument answers the write prompt for the path; here it allows the write.
  ASSERT_TRUE(transferImageComments(fields, nullptr, path, CommentMode::Write, [](const QString&) { return true; }));

  io::CommentFields read;
  ASSERT_TRUE(transferImageComments(read, nullptr, path, CommentMode::Read));
  EXPECT_EQ(read[0], QStringLiteral("8.25^11"));
  EXPECT_EQ(read[3], QStringLiteral("North 1"));
  EXPECT_EQ(read[7], QStringLiteral("cored"));
  EXPECT_EQ(read[1], QString());
  const QString info = runProgram("tiffinfo", {path});
  EXPECT_TRUE(info.contains("Artist: 8.25^11")) << info.toStdString();
  EXPECT_TRUE(info.contains("ImageDescription: North 1")) << info.toStdString();
  EXPECT_TRUE(info.contains("DocumentName: cored")) << info.toStdString();
  EXPECT_FALSE(info.contains("Copyright")) << info.toStdString();

  read[1] = QStringLiteral("120.00^500.00^420.00^530.00");
  ASSERT_TRUE(transferImageComments(read, nullptr, path, CommentMode::Write));
  EXPECT_TRUE(runProgram("tiffinfo", {path}).contains("Copyright: 120.00^500.00^420.00^530.00"));
}

TEST(ImageComments, JpegCarriesOnePackedCommentAndIsReencoded) {
  TempFolder dir;
  const QString path = dir.file("north.jpg");
  writeImage(path, FileFormat::JpegGrey, 8);
  ImagingControl holder;  // holds no image: the file's own image is written back
  io::CommentFields fields;
  fillCommentFields(fields, northOne(), FormatClass::Jpeg);
  // For JPEG, all values go packed into field 3, the single comment the file carries, as rdjpgcom
  // then shows.
  EXPECT_EQ(fields[3], QStringLiteral("North 1|cored||8.25^11"));
  holder.setComments(fields);
  ASSERT_TRUE(transferImageComments(*holder.document(), path, CommentMode::Write));

  EXPECT_EQ(runProgram("rdjpgcom", {path}).trimmed(), QStringLiteral("North 1|cored||8.25^11"));
  ImagingControl reader;
  ASSERT_TRUE(transferImageComments(*reader.document(), path, CommentMode::Read));
  EXPECT_EQ(commentsFromFields(reader.comments(), FormatClass::Jpeg), northOne());
  // The re-encoded file keeps its format and its 24-pixel width.
  const FileInfo info = io::queryFileInfo(path);
  EXPECT_EQ(info.format, FileFormat::JpegGrey);
  EXPECT_EQ(info.width, 24);
}

TEST(ImageComments, ConverterAndRasterToolTextsReadAsEmpty) {
  struct Case {
    int format;
    int field;
    const char* stored;
    const char* read;
  };
  // The match is on the whole field. Field 3's converter text ignores case, while field 7's raster
  // tool text must match case exactly, and any extra text keeps the value.
  const Case cases[] = {
      {FileFormat::TiffPackBits, 3, "Converted PDS File", ""},
      {FileFormat::TiffPackBits, 3, "converted PDS file", ""},
      {FileFormat::TiffPackBits, 3, "converted PDS file 2", "converted PDS file 2"},
      {FileFormat::TiffPackBits, 7, "CMY.RAS", ""},
      {FileFormat::TiffPackBits, 7, "cmy.ras", "cmy.ras"},
      {FileFormat::JpegGrey, 3, "CONVERTED PDS FILE", ""},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const QString path = dir.file("x.img");
    io::CommentFields stored;
    stored[size_t(c.field)] = QString::fromUtf8(c.stored);
    writeImage(path, c.format, 8, stored);
    io::CommentFields read;
    // A stale value shows that reading replaces the field even when the file's text counts as
    // empty.
    read[size_t(c.field)] = QStringLiteral("stale");
    ASSERT_TRUE(transferImageComments(read, nullptr, path, CommentMode::Read));
    EXPECT_EQ(read[size_t(c.field)], QString::fromUtf8(c.read)) << c.stored;
  }

  // After a write the holder no longer shows the converter's text either.
  TempFolder dir;
  const QString path = dir.file("w.tif");
  writeImage(path, FileFormat::TiffPackBits, 8);
  io::CommentFields fields;
  fields[3] = QStringLiteral("Converted PDS file");
  ASSERT_TRUE(transferImageComments(fields, nullptr, path, CommentMode::Write));
  // The write also clears the caller's field, not only what the file shows.
  EXPECT_TRUE(fields[3].isEmpty());
}

TEST(ImageComments, FormatsWithoutCommentsAreLeftAlone) {
  TempFolder dir;
  const QString path = dir.file("plain.bmp");
  writeImage(path, FileFormat::BmpWindows, 8);
  const QByteArray before = readBytes(path);
  io::CommentFields fields;
  fields[3] = QStringLiteral("North 1");
  fields[7] = QStringLiteral("cored");
  const io::CommentFields held = fields;
  // BMP has no comment fields. Filling reports false, writing succeeds without changing a byte,
  // and reading leaves the fields as they were held.
  EXPECT_FALSE(fillCommentFields(fields, northOne(), FormatClass::Bmp));
  EXPECT_TRUE(transferImageComments(fields, nullptr, path, CommentMode::Write));
  EXPECT_EQ(readBytes(path), before);
  EXPECT_TRUE(transferImageComments(fields, nullptr, path, CommentMode::Read));
  EXPECT_EQ(fields, held);
}

TEST(ImageComments, LongValuesAreCutInTiff) {
  TempFolder dir;
  const QString path = dir.file("long.tif");
  writeImage(path, FileFormat::TiffG4, 1);
  ImageComments values = northOne();
  // The well name is cut to kMaxCommentLength. The comments lose their two leading blanks before
  // the cut, so the kept text starts with the 32499 c's and ends one character into xyz.
  values.wellName = QString(40000, QLatin1Char('w'));
  values.comments = QStringLiteral("  ") + QString(32499, QLatin1Char('c')) + QStringLiteral("xyz");
  io::CommentFields fields;
  fillCommentFields(fields, values, FormatClass::Tiff);
  ASSERT_TRUE(transferImageComments(fields, nullptr, path, CommentMode::Write));
  io::CommentFields read;
  ASSERT_TRUE(transferImageComments(read, nullptr, path, CommentMode::Read));
  EXPECT_EQ(read[3], QString(kMaxCommentLength, QLatin1Char('w')));
  EXPECT_EQ(read[7], QString(32499, QLatin1Char('c')) + QLatin1Char('x'));
}

TEST(ImageComments, ReadOnlyFileIsNotWritten) {
  for (int format : {FileFormat::TiffPackBits, FileFormat::JpegGrey}) {
    TempFolder dir;
    const QString path = dir.file("locked.img");
    writeImage(path, format, 8);
    const QByteArray before = readBytes(path);
    io::CommentFields fields;
    fillCommentFields(fields, northOne(), formatClass(format));
    QStringList asked;
    // This callback records each path the write asks about and refuses it. For both formats the
    // test expects one ask for the file, a failed write and unchanged bytes.
    auto refuse = [&](const QString& p) {
      asked << p;
      return false;
    };
    const Raster image = patternRaster(24, 16, 8);
    EXPECT_FALSE(transferImageComments(fields, &image, path, CommentMode::Write, refuse)) << format;
    EXPECT_EQ(asked, QStringList{path});
    EXPECT_EQ(readBytes(path), before) << format;
  }
}

TEST(ImageComments, MissingOrUnknownFilesFailAndClearNeedsNoFile) {
  TempFolder dir;
  writeBytes(dir.file("notes.txt"), "just some text\n");
  // A missing file and a text file both fail to read and write and leave the fields as they were.
  // Both have format code 0, and the failed write creates no file.
  for (const QString& path : {dir.file("missing.tif"), dir.file("notes.txt")}) {
    io::CommentFields fields;
    fields[3] = QStringLiteral("kept");
    EXPECT_FALSE(transferImageComments(fields, nullptr, path, CommentMode::Read));
    EXPECT_FALSE(transferImageComments(fields, nullptr, path, CommentMode::Write));
    EXPECT_EQ(fields[3], QStringLiteral("kept"));
    EXPECT_EQ(fileFormatCode(path), 0);
    EXPECT_FALSE(isTiffFamily(0, path));
  }
  EXPECT_FALSE(QFile::exists(dir.file("missing.tif")));

  io::CommentFields fields;
  for (int i = 0; i < 8; ++i) fields[size_t(i)] = QString::number(i);
  // Clear needs no path. It empties fields 0, 1, 3 and 7 and keeps 2, 4, 5 and 6, as the expected
  // list shows.
  EXPECT_TRUE(transferImageComments(fields, nullptr, QString(), CommentMode::Clear));
  const io::CommentFields expected = {"", "", "2", "", "4", "5", "6", ""};
  EXPECT_EQ(fields, expected);
}

TEST(ImageComments, TiffFamilyIsDecidedByTheFileWhenNoCodeIsGiven) {
  TempFolder dir;
  writeImage(dir.file("a.tif"), FileFormat::TiffG4, 1);
  writeImage(dir.file("a.jpg"), FileFormat::JpegGrey, 8);
  EXPECT_EQ(fileFormatCode(dir.file("a.tif")), FileFormat::TiffG4);
  // With code 0 the file's content decides. A non-zero code decides on its own, even for a TIFF
  // path, and needs no path at all.
  EXPECT_TRUE(isTiffFamily(0, dir.file("a.tif")));
  EXPECT_FALSE(isTiffFamily(0, dir.file("a.jpg")));
  EXPECT_FALSE(isTiffFamily(FileFormat::JpegGrey, dir.file("a.tif")));
  EXPECT_TRUE(isTiffFamily(FileFormat::TiffRle));
}

}  // namespace
