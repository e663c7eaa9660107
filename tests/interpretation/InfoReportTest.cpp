// The command-line file report.

#include "InterpretationTestSupport.h"
#include "interpretation/InfoReport.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "support/TestSupport.h"

#include <QTextStream>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// Runs the report over the files into a string and hands back its result code through result.
QString report(const QStringList& files, int* result) {
  QString text;
  QTextStream out(&text);
  *result = writeInfoReport(files, out);
  return text;
}

TEST(InfoReport, TiffAndJpegBlocksListTheFileAndItsComments) {
  TempFolder dir;
  const QString tif = dir.file("north 1.tif");
  io::CommentFields tags;
  tags[0] = QStringLiteral("8.25^11");
  tags[1] = QStringLiteral("120.00^500.00^420.00^530.00");
  tags[3] = QStringLiteral("North 1");
  // The CR LF inside the comments becomes a single space in the report, giving "cored second
  // line".
  tags[7] = QStringLiteral("cored\r\nsecond line");
  writeImage(tif, FileFormat::TiffG4, 1, tags);  // 24 x 16 at 200 dpi
  const QString jpg = dir.file("north.jpg");
  io::CommentFields packed;
  // A JPEG's packed field 3 is reported as well name and logical size, and its empty comments and
  // index lines are still printed.
  packed[3] = QStringLiteral("North 1|||8.25^11");
  writeImage(jpg, FileFormat::JpegColor, 24, packed);
  // Two annotations saved in the JPEG's side file give its count of 2; the TIFF has none and
  // reports 0.
  AnnContainer notes;
  for (int i = 0; i < 2; ++i) {
    AnnObject o;
    o.points = QPolygonF({QPointF(1, 1), QPointF(5 + i, 5)});
    notes.append(o);
  }
  saveAnnotationSideFile(annotationSideFile(jpg), notes);

  // Result starts at -1, so the checks show that the report set it.
  int result = -1;
  const QString text = report({tif, jpg}, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, QStringLiteral("file: %1\n"
                                 "format: 29\n"
                                 "width: 24\n"
                                 "height: 16\n"
                                 "bits: 1\n"
                                 "dpi: 200 x 200\n"
                                 "logical size: 8.25^11\n"
                                 "well name: North 1\n"
                                 "comments: cored second line\n"
                                 "depth index: 120.00^500.00^420.00^530.00\n"
                                 "annotations: 0\n"
                                 "\n"
                                 "file: %2\n"
                                 "format: 21\n"
                                 "width: 24\n"
                                 "height: 16\n"
                                 "bits: 24\n"
                                 "dpi: 200 x 200\n"
                                 "logical size: 8.25^11\n"
                                 "well name: North 1\n"
                                 "comments: \n"
                                 "depth index: \n"
                                 "annotations: 2\n")
                      .arg(tif, jpg));
}

// A page wider than any image can be: an error line and result 1, not "width: 0".
TEST(InfoReport, SizesNoImageCanHaveAreErrors) {
  TempFolder dir;
  // The test writes a TIFF byte by byte after an 8-byte header: one directory with its entry
  // count, then entries of tag, type, count 1 and a four-byte value, then a zero next-directory
  // offset. The first entry's value, 0x80000000, is 2147483648, the width the error names.
  QByteArray b("II*\0\x08\0\0\0", 8);
  // Both helpers append the least significant byte first.
  auto u16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto u32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
  const struct { quint16 tag, type; quint32 value; } entries[] = {
      {256, 4, 0x80000000u}, {257, 4, 1}, {258, 3, 1}, {259, 3, 1}, {262, 3, 0}, {273, 4, 8}, {277, 3, 1}, {278, 4, 1}, {279, 4, 8},
  };
  u16(quint16(std::size(entries)));
  for (const auto& e : entries) {
    u16(e.tag), u16(e.type), u32(1);
    // Two-byte values are padded with two zero bytes, so every entry's value field is four bytes.
    if (e.type == 3) u16(quint16(e.value)), u16(0); else u32(e.value);
  }
  u32(0);
  const QString wide = dir.file("wide.tif");
  writeBytes(wide, b);
  int result = -1;
  EXPECT_EQ(report({wide}, &result), QStringLiteral("file: %1\nerror: Error opening image file. Error was :wide.tif has an "
                                                    "invalid image size: 2147483648 x 1 pixels\n")
                                         .arg(wide));
  EXPECT_EQ(result, 1);
}

TEST(InfoReport, UnreadableFilesGiveTheWorkspaceMessage) {
  TempFolder dir;
  const QString plain = dir.file("plain.tif");
  writeImage(plain, FileFormat::Tiff, 8);
  const QString lzw = dir.file("packed.tif");
  // tiffcp rewrites the plain TIFF with LZW compression, which the report must refuse.
  runProgram("tiffcp", {"-c", "lzw", plain, lzw});
  ASSERT_EQ(io::queryFileInfo(lzw).format, FileFormat::TiffLzw);
  const QString missing = dir.file("missing.tif");
  const QString text = dir.file("notes.tif");
  writeBytes(text, "not an image\n");

  int result = -1;
  QString errors;
  QTextStream errorStream(&errors);
  QString out;
  QTextStream outStream(&out);
  // The third argument receives a copy of each error line, prefixed with the file's path.
  result = writeInfoReport({lzw, missing, text}, outStream, &errorStream);
  EXPECT_EQ(result, 1);
  // Every error line is also written to the error stream, one line a file.
  const QStringList errorLines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(errorLines.size(), 3) << errors.toStdString();
  EXPECT_TRUE(errorLines[0].startsWith(lzw + ": packed.tif uses LZW compression"));
  EXPECT_TRUE(errorLines[1].startsWith(missing + ": Error opening image file. Error was :"));
  // The output splits at blank lines into one block per file, each holding its file line and one
  // error line, with no blank line after the last.
  const QStringList blocks = out.split(QStringLiteral("\n\n"));
  ASSERT_EQ(blocks.size(), 3) << out.toStdString();
  EXPECT_EQ(blocks[0], QStringLiteral("file: %1\nerror: packed.tif uses LZW compression or is a GIF file. Quorlex cannot "
                                      "open this file. Non-LZW TIFF, JPG, BMP and WMF are supported formats. ")
                           .arg(lzw));
  EXPECT_TRUE(blocks[1].startsWith(QStringLiteral("file: %1\nerror: Error opening image file. Error was :").arg(missing)))
      << blocks[1].toStdString();
  EXPECT_TRUE(blocks[1].contains(QStringLiteral("File not found")));
  EXPECT_TRUE(blocks[2].startsWith(QStringLiteral("file: %1\nerror: Error opening image file. Error was :").arg(text)));
  EXPECT_TRUE(out.endsWith(QLatin1Char('\n')) && !out.endsWith(QStringLiteral("\n\n")));

  // One unreadable file among readable ones still makes the result 1; all readable gives 0.
  EXPECT_NE(report({plain, missing}, &result).indexOf(QStringLiteral("\n\nfile: ")), -1);
  EXPECT_EQ(result, 1);
  const QString bmp = dir.file("plain.bmp");
  writeImage(bmp, FileFormat::BmpWindows, 8);
  EXPECT_TRUE(report({bmp}, &result).endsWith(QStringLiteral("logical size: \nwell name: \ncomments: \ndepth index: \nannotations: 0\n")));
  EXPECT_EQ(result, 0);
}

}  // namespace
