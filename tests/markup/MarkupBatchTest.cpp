// quorlex --markup: the ticked items drawn into a copy of an image file at its depth index,
// written in the image's own format and depth with its comments and annotations.

#include "imagefiles/comments/ImageComments.h"
#include "markup/LmuFile.h"
#include "markup/MarkupBatch.h"
#include "markup/MarkupRenderer.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::markup;

namespace {

// Row 100 is depth 1000 and row 1100 depth 2000: one row per depth unit, so depth 1200 is row 300
// and depth 1300 row 400.
const DepthIndex kIndex{100, 1000, 1100, 2000};

// Writes a white 900 by 1400 image in the given format and bit depth. The well name and the depth
// index are stored in the image comments, and optional annotation bytes and resolution are set.
// The dpi sets how large the remark text of a given point size must be.
void writeLog(const QString& path, int format, int bits, const DepthIndex& index, const QByteArray& annotations = {},
              double dpi = 100) {
  Raster r(900, 1400, bits);
  r.fill(qRgb(255, 255, 255));
  r.setResolution(dpi, dpi);
  imageio::CommentFields fields;
  ImageComments values;
  values.wellName = "Well A-1";
  // An index with no value set writes an empty field, which gives an image without a depth index.
  values.depthIndex = index.anySet() ? index.toText() : QString();
  fillCommentFields(fields, values, formatClass(format));
  imageio::SaveOptions options;
  options.comments = fields;
  options.annotations = annotations;
  imageio::save(r, path, format, bits, options);
}

// One ticked Top at 1200 with a thin line and no remark, so that only row 300 turns dark. The Core
// at 1300 to 1400 is unticked and must not appear.
MarkupTable table() {
  MarkupItem top = MarkupItem::ofType("Top");
  top.shallowDepth = "1200";
  top.lineThickness = "Thin";
  top.remark.clear();
  MarkupItem off = MarkupItem::ofType("Core");
  off.use = UseState::NotTicked;
  off.shallowDepth = "1300";
  off.deepDepth = "1400";
  return {top, off};
}

// A pixel counts as dark when its grey value is below 128, which works the same for every bit
// depth after loading.
int darkInRow(const Raster& r, int y) {
  int n = 0;
  for (int x = 0; x < r.width(); ++x) n += qGray(r.pixel(x, y)) < 128;
  return n;
}

}  // namespace

TEST(MarkupBatch, DrawsIntoACopyInTheImagesFormatAndDepth) {
  test::TempFolder dir;
  const QString lmu = dir.file("log.lmu");
  writeLmuFile(lmu, table());
  struct Case {
    const char* name;
    int format;
    int bits;
  } cases[] = {{"g4.tif", FileFormat::TiffG4, 1},
               {"packbits8.tif", FileFormat::TiffPackBits, 8},
               {"colour.jpg", FileFormat::JpegColor, 24},
               {"plain.bmp", FileFormat::BmpWindows, 4}};
  for (const Case& c : cases) {
    const QString in = dir.file(c.name), out = dir.file(QString("out-") + c.name);
    const QByteArray ann = formatClass(c.format) == FormatClass::Tiff ? QByteArray("annotation data") : QByteArray();
    writeLog(in, c.format, c.bits, kIndex, ann);
    const QByteArray original = test::readBytes(in);
    const MarkupBatchResult r = drawMarkupIntoFile(lmu, in, out);
    // The BMP writer keeps no comments, so the index written by writeLog is lost. The draw must
    // fail before any output file is made.
    if (c.format == FileFormat::BmpWindows) {  // a BMP keeps no depth index
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(r.message.contains(MarkupText::NoDepthIndex)) << r.message.toStdString();
      EXPECT_FALSE(QFile::exists(out));
      continue;
    }
    ASSERT_TRUE(r.ok) << c.name << ": " << r.message.toStdString();
    // The unticked Core is not counted, so only the Top is drawn.
    EXPECT_EQ(r.itemsDrawn, 1);
    EXPECT_EQ(test::readBytes(in), original) << c.name;  // the image itself is untouched
    const FileInfo info = imageio::queryFileInfo(out);
    EXPECT_EQ(info.format, c.format) << c.name;
    EXPECT_EQ(info.bits, c.bits) << c.name;
    EXPECT_EQ(imageio::readComments(out), imageio::readComments(in)) << c.name;
    if (!ann.isEmpty()) {
      EXPECT_EQ(imageio::readAnnotationTag(out), ann);
    }
    const Raster drawn = imageio::load(out);
    // Left 0 to Right 8.25 inches at 100 dpi is 825 pixels on row 300. Row 302 being empty shows
    // the thin line is no thicker than two rows.
    EXPECT_EQ(darkInRow(drawn, 300), 825) << c.name;  // depth 1200 on row 300
    EXPECT_EQ(darkInRow(drawn, 302), 0) << c.name;
    EXPECT_EQ(darkInRow(drawn, 400), 0) << c.name;  // the unticked core
  }
}

// The output is refused when it is the image, a symbolic link to the image, or the markup file.
// Both inputs must stay byte for byte as they were.
TEST(MarkupBatch, NeverWritesOverItsInputs) {
  test::TempFolder dir;
  const QString lmu = dir.file("log.lmu"), img = dir.file("log.tif");
  writeLmuFile(lmu, table());
  writeLog(img, FileFormat::TiffG4, 1, kIndex);
  // The link resolves to the image, so the refusal must compare resolved files, not path strings.
  ASSERT_TRUE(QFile::link(img, dir.file("link.tif")));
  const QByteArray image = test::readBytes(img), markup = test::readBytes(lmu);
  for (const QString& out : {img, dir.file("link.tif"), lmu}) {
    const MarkupBatchResult r = drawMarkupIntoFile(lmu, img, out);
    EXPECT_FALSE(r.ok) << out.toStdString();
    EXPECT_TRUE(r.message.contains("is one of the input files")) << r.message.toStdString();
  }
  EXPECT_EQ(test::readBytes(img), image);
  EXPECT_EQ(test::readBytes(lmu), markup);
}

TEST(MarkupBatch, OutputNameEndsAsTheImageFormatsFilesDo) {
  test::TempFolder dir;
  const QString lmu = dir.file("log.lmu"), img = dir.file("log.tif");
  writeLmuFile(lmu, table());
  writeLog(img, FileFormat::TiffG4, 1, kIndex);
  // The output must end as files of the image's own format do. The image here is TIFF, so other
  // endings or none are refused before anything is written.
  for (const char* name : {"out.jpg", "out.pdf", "out.txt", "out"}) {
    const MarkupBatchResult r = drawMarkupIntoFile(lmu, img, dir.file(name));
    EXPECT_FALSE(r.ok) << name;
    EXPECT_TRUE(r.message.contains("must end in .tif or .tiff")) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(name))) << name;
  }
  // The extension check ignores case.
  EXPECT_TRUE(drawMarkupIntoFile(lmu, img, dir.file("out.TIFF")).ok);
}

TEST(MarkupBatch, FailuresWriteNothing) {
  test::TempFolder dir;
  const QString lmu = dir.file("log.lmu"), junk = dir.file("junk.lmu"), headerless = dir.file("none.lmu");
  writeLmuFile(lmu, table());
  // "blue" in a colour field fails the read, and the headerless file has no "~Header" line, so
  // neither gives a table.
  test::writeBytes(junk, "~Header\r\nUse|LineColor\r\n~Markup Data\r\n1|blue|\r\n");
  test::writeBytes(headerless, "just text\r\n");
  const QString good = dir.file("good.tif"), unindexed = dir.file("plain.tif"), flat = dir.file("flat.tif");
  writeLog(good, FileFormat::TiffG4, 1, kIndex);
  writeLog(unindexed, FileFormat::TiffG4, 1, DepthIndex{});
  // Both depths 1000 give a flat index, which cannot turn depths into rows.
  writeLog(flat, FileFormat::TiffG4, 1, DepthIndex{100, 1000, 1100, 1000});
  const QString out = dir.file("out.tif");
  // The output path already holds bytes. Any write by a failing call, even a truncation, would
  // change them.
  test::writeBytes(out, "an older file");
  // expected is text the message must contain: the invalid-file text for the table, the index
  // text, or the image path for an image that is missing or is no image.
  struct Case {
    QString table, image, expected;
  } cases[] = {
      {dir.file("missing.lmu"), good, invalidMarkupFileText(dir.file("missing.lmu"))},
      {junk, good, invalidMarkupFileText(junk)},
      {headerless, good, invalidMarkupFileText(headerless)},
      {lmu, unindexed, MarkupText::NoDepthIndex},
      {lmu, flat, MarkupText::FlatDepthIndex},
      {lmu, dir.file("missing.tif"), dir.file("missing.tif")},
      {lmu, junk, junk},  // not an image
  };
  for (const Case& c : cases) {
    const MarkupBatchResult r = drawMarkupIntoFile(c.table, c.image, out);
    EXPECT_FALSE(r.ok) << c.expected.toStdString();
    EXPECT_TRUE(r.message.contains(c.expected)) << r.message.toStdString();
    EXPECT_EQ(test::readBytes(out), "an older file");
  }
}

TEST(MarkupBatch, RemarkTextIsSizedInPointsOfTheImage) {
  // A 10 pt remark is 10 pt tall on paper whatever the scan's resolution: three times as
  // many rows at 300 dots per inch as at 100, about 0.7 x 10 / 72 inch for a capital.
  test::TempFolder dir;
  // Line style None and a transparent fill leave only the remark's pixels dark. The box spans 0.5
  // to 1 inch, with the text at Right Top.
  MarkupItem other = MarkupItem::ofType("Other");
  other.shallowDepth = "1200";
  other.deepDepth = "1300";
  other.lineStyle = "None";
  other.fillStyle = "Transparent";
  other.left = "0.5";
  other.right = "1";
  other.remark = "HHHH";
  other.fontProperties = "Arial, 10 pt, Normal";
  other.remarkPosition = "Right Top";
  const QString lmu = dir.file("remark.lmu");
  writeLmuFile(lmu, {other});
  QMap<int, int> capRows;
  // At 100 dpi the capital should be 0.7 * 10 / 72 * 100 ≈ 9.7 rows tall, and at 300 dpi about
  // 29.2 rows, each within 20 percent.
  for (const int dpi : {100, 300}) {
    const QString in = dir.file(QString("log%1.tif").arg(dpi)), out = dir.file(QString("out%1.tif").arg(dpi));
    writeLog(in, FileFormat::TiffG4, 1, kIndex, {}, dpi);
    const MarkupBatchResult r = drawMarkupIntoFile(lmu, in, out);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const Raster img = imageio::load(out);
    int top = -1, bottom = -1;
    // The text is the only dark thing in the image, so its first and last dark rows give the
    // capital height.
    for (int y = 0; y < img.height(); ++y)
      if (darkInRow(img, y) > 0) {
        if (top < 0) top = y;
        bottom = y;
      }
    ASSERT_GE(top, 0) << dpi;
    capRows[dpi] = bottom - top + 1;
    EXPECT_NEAR(capRows[dpi], 0.7 * 10 / 72 * dpi, 0.2 * 0.7 * 10 / 72 * dpi) << dpi << " dpi";
  }
  // The ratio of the two heights must be 3 within 0.45, so the font scales with resolution rather
  // than staying a fixed pixel size.
  EXPECT_NEAR(double(capRows[300]) / capRows[100], 3.0, 0.45);
}

TEST(MarkupBatch, ItemsWithDepthsThatAreNoNumbersAreCountedAndProgressIsPrinted) {
  test::TempFolder dir;
  const QString in = dir.file("log.tif"), out = dir.file("out.tif"), lmu = dir.file("t.lmu");
  writeLog(in, FileFormat::TiffG4, 1, kIndex);
  MarkupTable t;
  // 200 tops from depth 1010 in steps of 4 run to 1806: rows 110 to 906, all inside the 1400-row
  // image.
  for (int i = 0; i < 200; ++i) {
    MarkupItem top = MarkupItem::ofType("Top");
    top.shallowDepth = QString::number(1010 + i * 4);
    t << top;
  }
  // Rows 3, 7 and 9 are ticked and have a depth that is no number: NaN, the text "deep" as a deep
  // depth, and "-".
  t[3].shallowDepth = "NaN";
  t[7].deepDepth = "deep";
  t[9].shallowDepth = "-";
  t[11].shallowDepth = "abc";
  t[11].use = UseState::NotTicked;  // not ticked: never drawn, not counted
  writeLmuFile(lmu, t);
  QString progress;
  QTextStream stream(&progress);
  const MarkupBatchResult r = drawMarkupIntoFile(lmu, in, out, nullptr, batchProgress(stream));
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  // 200 items less the 3 skipped and the unticked row 11 leave 196 drawn.
  EXPECT_EQ(r.itemsDrawn, 196);
  EXPECT_EQ(r.itemsSkipped, 3);
  EXPECT_EQ(r.warning, lmu + ": 3 ticked markup items were not drawn: their depths are not numbers (NaN or text).");
  QStringList expected;
  // Progress is printed in steps of ten percent, eleven lines from 0 to 100.
  for (int p = 0; p <= 100; p += 10) expected << QString("quorlex: drawing markup items %1 %").arg(p);
  // trimmed drops the final newline so the split yields no empty last entry.
  EXPECT_EQ(progress.trimmed().split('\n'), expected);
}
