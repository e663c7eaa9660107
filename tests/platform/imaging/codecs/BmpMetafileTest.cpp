// BMP files and metafiles holding a bitmap: written at every depth, read back here, BMP
// also read by Qt; bitmaps stored top-down, run-length encoded or in other metafile
// records read as well.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

struct Case {
  int format;
  int bits;
};

class BitmapRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(BitmapRoundTrip, ReadsBack) {
  const Case c = GetParam();
  TempFolder dir;
  const QString path = dir.file("x.img");  // content, not the name, tells the format
  const Raster image = patternRaster(29, 13, c.bits, 200);
  io::save(image, path, c.format, 0);
  const FileInfo info = io::queryFileInfo(path);
  const int storedBits = c.bits == 12 ? 8 : c.bits;
  EXPECT_EQ(info.format, c.format);
  EXPECT_EQ(info.bits, storedBits);
  EXPECT_EQ(info.width, 29);
  EXPECT_EQ(info.height, 13);
  const Raster back = io::load(path);
  ASSERT_EQ(back.bits(), storedBits);
  if (c.bits == 12)
    EXPECT_LE(maxColourDifference(image, back), 1);
  else
    EXPECT_TRUE(sameImage(image, back));
  if (c.format != FileFormat::BmpOs2) {
    EXPECT_DOUBLE_EQ(info.xRes, 200);
    EXPECT_DOUBLE_EQ(back.yRes(), 200);
  }
  if (c.format == FileFormat::BmpWindows) {
    const QImage qt(path, "BMP");
    ASSERT_FALSE(qt.isNull());
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 29; ++x) ASSERT_EQ(qt.pixel(x, y) | 0xFF000000u, back.pixel(x, y)) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapRoundTrip,
                         ::testing::Values(Case{FileFormat::BmpWindows, 1}, Case{FileFormat::BmpWindows, 4},
                                           Case{FileFormat::BmpWindows, 8}, Case{FileFormat::BmpWindows, 12},
                                           Case{FileFormat::BmpWindows, 24}, Case{FileFormat::BmpOs2, 1},
                                           Case{FileFormat::BmpOs2, 8}, Case{FileFormat::BmpOs2, 24},
                                           Case{FileFormat::Wmf, 1}, Case{FileFormat::Wmf, 8}, Case{FileFormat::Wmf, 24},
                                           Case{FileFormat::Emf, 1}, Case{FileFormat::Emf, 4}, Case{FileFormat::Emf, 24}));

quint32 le32At(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void putLe32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

TEST(BmpCodec, TopDownAndRunLengthBitmapsRead) {
  TempFolder dir;
  const Raster image = patternRaster(8, 4, 8);
  io::save(image, dir.file("up.bmp"), FileFormat::BmpWindows, 0);
  QByteArray bytes = readBytes(dir.file("up.bmp"));
  const qsizetype bitsAt = le32At(bytes, 10);
  // Top-down: negative height and the rows in the other order.
  QByteArray down = bytes.left(bitsAt);
  putLe32(down, 22, quint32(-4));
  for (int r = 3; r >= 0; --r) down.append(bytes.mid(bitsAt + 8 * r, 8));
  writeBytes(dir.file("down.bmp"), down);
  EXPECT_TRUE(sameImage(image, io::load(dir.file("down.bmp"))));

  // RLE8: each bottom-up row as one literal run of eight pixels.
  QByteArray rle = bytes.left(bitsAt);
  putLe32(rle, 30, 1);
  for (int r = 0; r < 4; ++r) {
    rle.append(char(0)).append(char(8)).append(bytes.mid(bitsAt + 8 * r, 8));
    rle.append(char(0)).append(char(r == 3 ? 1 : 0));
  }
  putLe32(rle, 2, quint32(rle.size()));
  writeBytes(dir.file("rle.bmp"), rle);
  EXPECT_TRUE(sameImage(image, io::load(dir.file("rle.bmp"))));
}

TEST(BmpCodec, ThirtyTwoBitBitmapsReadAsColour) {
  TempFolder dir;
  QImage qt(5, 3, QImage::Format_ARGB32);
  qt.fill(qRgb(10, 200, 30));
  qt.setPixel(2, 1, qRgb(250, 5, 99));
  ASSERT_TRUE(qt.save(dir.file("q.bmp"), "BMP"));
  const Raster r = io::load(dir.file("q.bmp"));
  EXPECT_EQ(r.bits(), 24);
  EXPECT_EQ(r.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(r.pixel(2, 1), qRgb(250, 5, 99));
}

// The other bitmap records of WMF files: META_DIBSTRETCHBLT and META_DIBBITBLT carry the
// same packed bitmap without the colour-use field, or with two fields fewer.
TEST(MetafileCodec, OtherBitmapRecordsRead) {
  TempFolder dir;
  const Raster image = patternRaster(12, 7, 4);
  io::save(image, dir.file("a.wmf"), FileFormat::Wmf, 0);
  const QByteArray wmf = readBytes(dir.file("a.wmf"));
  const qsizetype rec = 22 + 18 + 10 + 10;  // after placeable header, header, window origin and extent
  ASSERT_EQ(qFromLittleEndian<quint16>(wmf.constData() + rec + 4), 0x0F43);
  const QByteArray dib = wmf.mid(rec + 28, qsizetype(le32At(wmf, rec)) * 2 - 28);
  struct Variant {
    quint16 function;
    int paramBytes;  // between the function and the bitmap
  } variants[] = {{0x0B41, 20}, {0x0940, 16}};
  for (const Variant& v : variants) {
    QByteArray out = wmf.left(rec);
    QByteArray record(6 + v.paramBytes, '\0');
    putLe32(record, 0, quint32((6 + v.paramBytes + dib.size()) / 2));
    qToLittleEndian<quint16>(v.function, record.data() + 4);
    putLe32(record, 6, 0x00CC0020);
    out.append(record).append(dib);
    out.append(QByteArray::fromHex("030000000000"));
    writeBytes(dir.file("b.wmf"), out);
    EXPECT_TRUE(sameImage(image, io::load(dir.file("b.wmf")))) << v.function;
  }
}

TEST(MetafileCodec, MetafileWithoutBitmapIsRefused) {
  TempFolder dir;
  io::save(patternRaster(4, 4, 1), dir.file("a.wmf"), FileFormat::Wmf, 0);
  const QByteArray wmf = readBytes(dir.file("a.wmf"));
  // Header, window origin and extent, end: a metafile that draws nothing.
  writeBytes(dir.file("empty.wmf"), wmf.left(22 + 18 + 20) + QByteArray::fromHex("030000000000"));
  try {
    io::load(dir.file("empty.wmf"));
    FAIL() << "empty metafile loaded";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::UnsupportedFeature);
  }
}

TEST(MetafileCodec, TallImageFitsSixteenBitCoordinates) {
  TempFolder dir;
  const Raster image = bigMonoRaster(64, 40000);
  io::save(image, dir.file("tall.wmf"), FileFormat::Wmf, 0);
  const Raster back = io::load(dir.file("tall.wmf"));
  EXPECT_TRUE(samePixels(image, back));
}

}  // namespace
