// Depth pairs stored with image files: the TIFF tag and the side file, the stale rule
// against the two-point index, hostile stored texts, and the file report's count.

#include "InterpretationTestSupport.h"
#include "interpretation/InfoReport.h"
#include "imagefiles/comments/StoredDepth.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// Rows on a 24 x 16 fixture: 2, 6 and 14, depths 100, 101 and 103.
DepthRegistration threePairs() { return DepthRegistration({{2, 100}, {6, 101}, {14, 103}}); }

// Puts the text in field 1, where the two-point depth index is kept.
io::CommentFields indexComment(const QString& text) {
  io::CommentFields fields;
  fields[1] = text;
  return fields;
}

// An ASSERT in a void helper only returns from the helper, so a failed open skips the write but
// does not end the test.
void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(StoredPairs, TiffPairsHoldWhileTheIndexAgreesWithThem) {
  TempFolder dir;
  const QString tif = dir.file("log.tif");
  struct Case {
    const char* what;
    QString index;
    bool fromPairs;
  } cases[] = {
      {"index written from the pairs", threePairs().twoPointIndex().toText(), true},
      {"index moved by another program", QStringLiteral("2.00^100.00^14.00^104.00"), false},
      {"index cleared", QString(), false},
  };
  // Each case writes the image with its index first and adds the pairs afterwards, so the tag sits
  // beside that case's index.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeImage(tif, FileFormat::TiffPackBits, 1, indexComment(c.index));
    io::writeDepthPairsText(tif, true, threePairs().toText());
    EXPECT_EQ(io::readDepthPairsTag(tif), threePairs().toText());
    // Here 16 is the fixture's row count. The pairs hold only while field 1 still equals their
    // two-point index. Otherwise the registration comes from the index itself, and the current
    // pairs text reads as empty.
    const StoredDepth stored = readStoredDepth(tif, 16);
    ASSERT_TRUE(stored.ok()) << stored.error.toStdString();
    EXPECT_EQ(stored.fromPairs, c.fromPairs);
    EXPECT_EQ(stored.registration,
              c.fromPairs ? threePairs() : DepthRegistration::fromIndex(depthIndexFromText(c.index, 16)));
    EXPECT_EQ(readCurrentPairsText(tif, true).isEmpty(), !c.fromPairs);
  }
}

TEST(StoredPairs, SideFileBesideJpegAndBmpNamedAfterTheWholeFileName) {
  TempFolder dir;
  for (const auto& [name, format, bits] : {std::tuple{"log.jpg", int(FileFormat::JpegGrey), 8},
                                          std::tuple{"log.bmp", int(FileFormat::BmpWindows), 8}}) {
    SCOPED_TRACE(name);
    const QString path = dir.file(name);
    writeImage(path, format, bits);
    // The side file name appends .qxdepth to the whole file name, extension included.
    EXPECT_EQ(io::depthPairsSideFile(path), path + ".qxdepth");
    io::writeDepthPairsText(path, false, threePairs().toText());
    const StoredDepth stored = readStoredDepth(path, 16);
    EXPECT_TRUE(stored.fromPairs);
    EXPECT_EQ(stored.registration, threePairs());
    // Removing the pairs removes the side file.
    io::writeDepthPairsText(path, false, {});
    EXPECT_FALSE(QFile::exists(path + ".qxdepth"));
    EXPECT_FALSE(readStoredDepth(path, 16).fromPairs);
  }
}

TEST(StoredPairs, HostileStoredTextsAreIgnored) {
  TempFolder dir;
  const QString jpg = dir.file("log.jpg");
  writeImage(jpg, FileFormat::JpegGrey, 8);
  QByteArray huge = "QXDEPTH 1\n";
  while (huge.size() <= io::kMaxDepthPairsBytes) huge += "1 2\n3 4\n5 6\n7 8\n";
  QByteArray many = "QXDEPTH 1\n";
  for (int i = 0; i <= DepthRegistration::kMaxPairs; ++i) many += QByteArray::number(i) + ' ' + QByteArray::number(i) + '\n';
  const QByteArray cases[] = {
      huge,
      many,
      QByteArray("QXDEPTH 1\n1 2\n"),                 // one pair
      QByteArray("QXDEPTH 1\n5 100\n3 200\n"),        // rows going up
      QByteArray("QXDEPTH 1\n3 100\n5 100\n"),        // equal depths
      QByteArray("QXDEPTH 1\n3 nan\n5 100\n"),        // not a number
      QByteArray("QXDEPTH 1\n3 1e999\n5 100\n"),      // beyond a double
      QByteArray("\xff\xd8\xff\xe0 junk\0\0\0", 12),  // not text
      QByteArray(1000, '^'),
  };
  for (const QByteArray& text : cases) {
    writeText(io::depthPairsSideFile(jpg), text);
    const StoredDepth stored = readStoredDepth(jpg, 16);
    // A bad stored text is ignored rather than reported: the read is still ok, no pairs are used,
    // and no current pairs text comes back.
    EXPECT_TRUE(stored.ok());
    EXPECT_FALSE(stored.fromPairs) << text.left(40).toStdString();
    EXPECT_TRUE(readCurrentPairsText(jpg, false).isEmpty());
  }
  // The same in a TIFF's tag, whatever the index says.
  const QString tif = dir.file("log.tif");
  writeImage(tif, FileFormat::TiffG4, 1, indexComment(QStringLiteral("3.00^100.00^5.00^200.00")));
  // Out-of-order pairs and a 70000-byte text in the tag are ignored, even though the index field
  // is set.
  for (const QByteArray& text : {QByteArray("QXDEPTH 1\n5 200\n3 100\n"), QByteArray(70000, 'x')}) {
    io::writeDepthPairsText(tif, true, text);
    EXPECT_FALSE(readStoredDepth(tif, 16).fromPairs);
  }
}

TEST(StoredPairs, InfoReportCountsPairsThatHold) {
  TempFolder dir;
  const QString tif = dir.file("log.tif");
  writeImage(tif, FileFormat::TiffG4, 1, indexComment(threePairs().twoPointIndex().toText()));
  io::writeDepthPairsText(tif, true, threePairs().toText());
  const QString plain = dir.file("plain.tif");
  writeImage(plain, FileFormat::TiffG4, 1);
  QString text;
  QTextStream out(&text);
  // Only the file whose pairs hold reports a depth pairs line; the plain TIFF reports none. The
  // index from the pairs at rows 2, 6 and 14 uses their first and last pair,
  // 2.00^100.00^14.00^103.00, and the pairs line comes right after it.
  EXPECT_EQ(writeInfoReport({tif, plain}, out), 0);
  EXPECT_EQ(text.count(QStringLiteral("depth pairs: ")), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("depth index: 2.00^100.00^14.00^103.00\ndepth pairs: 3\n"))) << text.toStdString();
}

}  // namespace
