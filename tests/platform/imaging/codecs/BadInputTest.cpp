// Bad input of every kind ends in an AppError with a text: missing, empty, folder, unknown
// content, refused formats, truncated and damaged files, absurd sizes in headers.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;
namespace io = qx::imageio;

namespace {

// The error number of an operation, 0 when it succeeded.
int errorOf(const std::function<void()>& op, QString* text = nullptr) {
  try {
    op();
  } catch (const AppError& e) {
    if (text) *text = e.text();
    return e.number();
  }
  return 0;
}

TEST(BadInput, FilesThatAreNotImages) {
  TempFolder dir;
  QDir(dir.path()).mkdir("folder.tif");
  writeBytes(dir.file("empty.tif"), {});
  writeBytes(dir.file("notes.tif"), "This is a text file, not an image at all.\n");
  writeBytes(dir.file("short.jpg"), "\xFF");
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"missing.tif", ErrorCode::FileAccess},
               {"folder.tif", ErrorCode::FileAccess},
               {"empty.tif", ErrorCode::InvalidFormat},
               {"notes.tif", ErrorCode::InvalidFormat},
               {"short.jpg", ErrorCode::InvalidFormat}};
  for (const Case& c : cases) {
    const QString path = dir.file(c.name);
    QString text;
    EXPECT_EQ(errorOf([&] { io::queryFileInfo(path); }, &text), c.error) << c.name;
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(errorOf([&] { io::load(path); }), c.error) << c.name;
    EXPECT_NE(errorOf([&] { io::readComments(path); }), 0) << c.name;
  }
}

TEST(BadInput, GifIsIdentifiedAndRefused) {
  TempFolder dir;
  const QString path = dir.file("a.gif");
  writeBytes(path, QByteArray("GIF89a\x20\x01\x10\x00\x80\x00\x00", 13) + QByteArray(40, '\0'));
  const FileInfo info = io::queryFileInfo(path);
  EXPECT_EQ(info.format, FileFormat::Gif);
  EXPECT_EQ(info.width, 0x120);
  EXPECT_EQ(info.height, 0x10);
  EXPECT_EQ(errorOf([&] { io::load(path); }), ErrorCode::LzwOrGif);
  EXPECT_EQ(errorOf([&] { io::save(patternRaster(4, 4, 8), path, FileFormat::Gif, 0); }), ErrorCode::LzwOrGif);
}

// A little-endian TIFF whose image data lost its middle quarter: the directory and its
// arrays are moved along, the strip offsets are not, so strips point past the data.
QByteArray withoutMiddleOfImageData(const QByteArray& tiff) {
  const quint32 ifd = qFromLittleEndian<quint32>(tiff.constData() + 4);
  const quint32 from = ifd / 4, removed = ifd / 4;
  QByteArray out = tiff.left(from) + tiff.mid(from + removed);
  auto shift = [&](qsizetype at) {
    const quint32 v = qFromLittleEndian<quint32>(out.constData() + at);
    if (v >= from + removed) qToLittleEndian<quint32>(v - removed, out.data() + at);
  };
  shift(4);
  const qsizetype dirAt = ifd - removed;
  const int entries = qFromLittleEndian<quint16>(out.constData() + dirAt);
  for (int i = 0; i < entries; ++i) {
    const qsizetype e = dirAt + 2 + 12 * i;
    const quint16 type = qFromLittleEndian<quint16>(out.constData() + e + 2);
    const quint32 count = qFromLittleEndian<quint32>(out.constData() + e + 4);
    const int size = type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 1;
    if (quint64(count) * size > 4) shift(e + 8);
  }
  return out;
}

// Every format cut short at several places, and with a block of bytes cut out of the middle
// (the TIFF directory offset moved along so that the directory still reads): each load ends
// in an error, never in a crash or a hang.
TEST(BadInput, TruncatedAndShortenedFilesFail) {
  TempFolder dir;
  const Raster mono = bigMonoRaster(2550, 16000);
  const Raster colour = smoothRaster(200, 150, 24);
  struct Source {
    const char* name;
    int format;
    const Raster* image;
  } sources[] = {{"g4.tif", FileFormat::TiffG4, &mono},         {"plain.tif", FileFormat::Tiff, &mono},
                 {"packbits.tif", FileFormat::TiffPackBits, &colour}, {"c.jpg", FileFormat::JpegColor, &colour},
                 {"c.bmp", FileFormat::BmpWindows, &colour},      {"c.wmf", FileFormat::Wmf, &colour},
                 {"c.emf", FileFormat::Emf, &colour}};
  for (const Source& s : sources) {
    const QString good = dir.file(s.name);
    io::save(*s.image, good, s.format, 0);
    const QByteArray bytes = readBytes(good);
    const qsizetype n = bytes.size();
    for (qsizetype cut : {qsizetype(8), qsizetype(60), n / 2, n - 30}) {
      const QString bad = dir.file(QString("cut_%1_%2").arg(cut).arg(s.name));
      writeBytes(bad, bytes.left(cut));
      QString text;
      EXPECT_NE(errorOf([&] { io::load(bad); }, &text), 0) << s.name << " cut at " << cut;
    }
    if (QByteArray(s.name).endsWith(".tif")) {
      const QString bad = dir.file(QString("short_%1").arg(s.name));
      writeBytes(bad, withoutMiddleOfImageData(bytes));
      EXPECT_NO_THROW(io::queryFileInfo(bad)) << s.name;
      EXPECT_NE(errorOf([&] { io::load(bad); }), 0) << s.name;
    }
  }
}

// Damaged compressed data may decode to a wrong picture or fail, but never crashes.
TEST(BadInput, DamagedDataNeverCrashes) {
  TempFolder dir;
  const Raster colour = smoothRaster(120, 90, 24);
  for (int format : {FileFormat::TiffG4, FileFormat::TiffDeflate, FileFormat::JpegColor, FileFormat::TiffJpeg}) {
    const QString good = dir.file(QString("good%1").arg(format));
    io::save(format == FileFormat::TiffG4 ? bigMonoRaster(800, 600) : colour, good, format, 0);
    QByteArray bytes = readBytes(good);
    for (int seed = 1; seed <= 5; ++seed) {
      QByteArray bad = bytes;
      for (qsizetype i = bad.size() / 5; i < bad.size() / 2; i += 7 * seed) bad[i] = char(bad[i] ^ (0x5A + seed));
      const QString path = dir.file(QString("bad%1_%2").arg(format).arg(seed));
      writeBytes(path, bad);
      try {
        const Raster r = io::load(path);
        EXPECT_GT(r.width(), 0);
      } catch (const AppError& e) {
        EXPECT_FALSE(e.text().isEmpty());
      }
    }
  }
}

// Headers that claim 200000 x 200000 pixels at 24 bits: the query reports the memory such
// an image needs, the load refuses it without allocating it.
TEST(BadInput, AbsurdSizesAreReportedAndRefused) {
  TempFolder dir;
  const qint64 huge = Raster::memoryNeeded(200000, 200000, 24);
  ASSERT_GT(huge, qint64(100) << 30);

  const QString tif = dir.file("huge.tif");
  {
    io::save(patternRaster(4, 4, 24), tif, FileFormat::TiffDeflate, 0);  // also registers the tags
    TIFF* t = TIFFOpen(tif.toLocal8Bit().constData(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 200000u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 200000u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 200000u);
    TIFFWriteCheck(t, 0, "test");
    TIFFWriteDirectory(t);
    TIFFClose(t);
  }
  const QString bmp = dir.file("huge.bmp");
  {
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(54, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(200000, b.data() + 18);
    qToLittleEndian<qint32>(200000, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(24, b.data() + 28);
    writeBytes(bmp, b + QByteArray(1000, '\x7f'));
  }
  for (const QString& path : {tif, bmp}) {
    const FileInfo info = io::queryFileInfo(path);
    EXPECT_EQ(info.width, 200000);
    EXPECT_EQ(info.height, 200000);
    EXPECT_EQ(info.bits, 24);
    EXPECT_EQ(info.memoryNeeded, huge);
    QString text;
    const int error = errorOf([&] { io::load(path); }, &text);
    EXPECT_TRUE(error == ErrorCode::OutOfMemory || error == ErrorCode::InvalidFormat || error == ErrorCode::CorruptFile)
        << error << " " << text.toStdString();
  }
}

TEST(BadInput, SaveIntoAMissingFolderFails) {
  TempFolder dir;
  EXPECT_EQ(errorOf([&] { io::save(patternRaster(4, 4, 1), dir.file("no/such/x.tif"), FileFormat::TiffG4, 0); }),
            ErrorCode::FileAccess);
  EXPECT_EQ(errorOf([&] { io::save(Raster(), dir.file("x.tif"), FileFormat::TiffG4, 0); }), ErrorCode::MissingObject);
  EXPECT_EQ(errorOf([&] { io::save(patternRaster(4, 4, 1), dir.file("x.tif"), 999, 0); }), ErrorCode::UnsupportedFeature);
}

}  // namespace
