// Bad input of every kind ends in an AppError with a text: missing, empty, folder, unknown
// content, refused formats, truncated and damaged files, absurd sizes in headers.

#include "CodecTestSupport.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/BmpCodec.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/codecs/JpegCodec.h"
#include "platform/imaging/codecs/LoadJob.h"
#include "platform/imaging/codecs/MetafileCodec.h"
#include "platform/imaging/codecs/TiffWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/stat.h>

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
               {"short.jpg", ErrorCode::InvalidFormat},
               {"pipe.tif", ErrorCode::FileAccess}};
  // A pipe named as an image is refused at once: reading it would wait for a writer.
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.file("pipe.tif")).constData(), 0600), 0);
  EXPECT_EQ(errorOf([&] { io::readAnnotationTag(dir.file("pipe.tif")); }), ErrorCode::FileAccess);
  EXPECT_EQ(errorOf([&] { io::LoadJob::open(dir.file("pipe.tif")); }), ErrorCode::FileAccess);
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

// The places (offset, byte count) of the strips of a TIFF's first page.
QList<QPair<qint64, qint64>> stripsOf(const QString& path) {
  QList<QPair<qint64, qint64>> strips;
  TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
  if (!t) return strips;
  for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s)
    strips.append({qint64(TIFFGetStrileOffset(t, s)), qint64(TIFFGetStrileByteCount(t, s))});
  TIFFClose(t);
  return strips;
}

// Compressed strips whose data was damaged: libtiff reports bad code words and runs that
// overflow their row but still hands back rows. Such a file is refused as damaged, never
// shown as a good image.
TEST(BadInput, DamagedCompressedStripsAreRefused) {
  TempFolder dir;
  const struct {
    const char* name;
    int format;
    Raster image;
    int step;  // every step-th byte of the second half of each strip is changed
    bool lastStripOnly = false;
  } cases[] = {
      // Large enough to be decoded on two threads: whichever decodes the strip must tell.
      {"g4-two-threads.tif", FileFormat::TiffG4, bigMonoRaster(2550, 16000), 3, true},
      {"g4.tif", FileFormat::TiffG4, bigMonoRaster(800, 600), 3},
      {"g3.tif", FileFormat::TiffG3_2D, bigMonoRaster(800, 600), 3},
      {"packbits1.tif", FileFormat::TiffPackBits, bigMonoRaster(800, 600), 2},
      {"packbits8.tif", FileFormat::TiffPackBits, smoothRaster(300, 200, 8), 2},
      {"deflate.tif", FileFormat::TiffDeflate, smoothRaster(300, 200, 24), 5},
      {"jpeg.tif", FileFormat::TiffJpeg, smoothRaster(300, 200, 24), 7},
  };
  for (const auto& c : cases) {
    const QString path = dir.file(c.name);
    io::save(c.image, path, c.format, 0);
    QByteArray bytes = readBytes(path);
    const auto strips = stripsOf(path);
    for (qsizetype s = c.lastStripOnly ? strips.size() - 1 : 0; s < strips.size(); ++s) {
      const auto [offset, count] = strips[s];
      for (qint64 i = offset + count / 2; i < offset + count; i += c.step) bytes[i] = char(bytes[i] ^ 0xA5);
    }
    writeBytes(path, bytes);
    QString text;
    EXPECT_EQ(errorOf([&] { io::load(path); }, &text), ErrorCode::CorruptFile) << c.name;
    EXPECT_TRUE(text.startsWith(QStringLiteral("%1 is damaged").arg(c.name))) << text.toStdString();
  }
}

// A raw little-endian TIFF header and directory claiming a 1-bit page of the given size
// and one strip, followed by 16 bytes of pixels; the strip's place may be given.
constexpr quint32 kClaimedPixels = 8 + 2 + 9 * 12 + 4;
QByteArray claimedTiff(quint32 width, quint32 height, quint32 stripOffset = kClaimedPixels, quint32 stripBytes = 16) {
  QByteArray b("II*\0", 4);
  auto u16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto u32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
  u32(8);
  const struct { quint16 tag, type; quint32 value; } entries[] = {
      {256, 4, width}, {257, 4, height}, {258, 3, 1}, {259, 3, 1}, {262, 3, 0},
      {273, 4, stripOffset}, {277, 3, 1}, {278, 4, height}, {279, 4, stripBytes},
  };
  u16(quint16(std::size(entries)));
  for (const auto& e : entries) {
    u16(e.tag), u16(e.type), u32(1);
    if (e.type == 3) u16(quint16(e.value)), u16(0); else u32(e.value);
  }
  u32(0);
  return b + QByteArray(16, '\0');
}

// A strip that runs past the end of the file, or starts beyond it: the message says the
// file is truncated, without libtiff's wrapped-around byte counts.
TEST(BadInput, StripsPastTheEndSayTheFileIsTruncated) {
  TempFolder dir;
  const QString good = dir.file("good.tif");
  io::save(bigMonoRaster(400, 300), good, FileFormat::TiffG4, 0);
  const QString shortened = dir.file("shortened.tif");
  writeBytes(shortened, withoutMiddleOfImageData(readBytes(good)));
  const QString longStrip = dir.file("long-strip.tif");
  writeBytes(longStrip, claimedTiff(128, 8, kClaimedPixels, 128));
  const QString farStrip = dir.file("far-strip.tif");
  writeBytes(farStrip, claimedTiff(128, 1, 0x7FFFFFF0u));
  static const QRegularExpression longNumber(QStringLiteral("\\d{10}"));
  for (const QString& path : {shortened, longStrip, farStrip}) {
    QString text;
    EXPECT_EQ(errorOf([&] { io::load(path); }, &text), ErrorCode::CorruptFile) << path.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" is truncated"))) << text.toStdString();
    EXPECT_FALSE(text.contains(longNumber)) << text.toStdString();
  }
}

// Pages without pixels, or wider or taller than any image can be held: the information
// query fails as the load does, instead of reporting a width of 0.
TEST(BadInput, TiffSizesNoImageCanHave) {
  TempFolder dir;
  const struct { quint32 width, height; } cases[] = {{0x80000000u, 1}, {1, 0x80000000u}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 10}};
  for (const auto& c : cases) {
    const QString path = dir.file(QStringLiteral("%1x%2.tif").arg(c.width).arg(c.height));
    writeBytes(path, claimedTiff(c.width, c.height));
    QString text;
    EXPECT_EQ(errorOf([&] { io::queryFileInfo(path); }, &text), ErrorCode::InvalidFormat) << c.width << "x" << c.height;
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(errorOf([&] { io::load(path); }), ErrorCode::InvalidFormat);
  }
  QString text;
  errorOf([&] { io::queryFileInfo(dir.file("2147483648x1.tif")); }, &text);
  EXPECT_EQ(text, "2147483648x1.tif has an invalid image size: 2147483648 x 1 pixels");
  writeBytes(dir.file("ok.tif"), claimedTiff(128, 1));
  EXPECT_EQ(io::load(dir.file("ok.tif")).width(), 128) << "the builder itself makes a readable page";
}

// A 40-byte BMP header, a colour table of `colours` entries and the pixels.
QByteArray bmpFile(qint32 width, qint32 height, int bits, const QByteArray& pixels, quint32 bitsOffset = 0,
                   qint32 pixelsPerMeter = 11811) {
  const int colours = bits <= 8 ? 1 << bits : 0;
  QByteArray b(54 + 4 * colours, '\0');
  b[0] = 'B';
  b[1] = 'M';
  qToLittleEndian<quint32>(quint32(b.size() + pixels.size()), b.data() + 2);
  qToLittleEndian<quint32>(bitsOffset ? bitsOffset : quint32(b.size()), b.data() + 10);
  qToLittleEndian<quint32>(40, b.data() + 14);
  qToLittleEndian<qint32>(width, b.data() + 18);
  qToLittleEndian<qint32>(height, b.data() + 22);
  qToLittleEndian<quint16>(1, b.data() + 26);
  qToLittleEndian<quint16>(quint16(bits), b.data() + 28);
  qToLittleEndian<qint32>(pixelsPerMeter, b.data() + 38);
  qToLittleEndian<qint32>(pixelsPerMeter, b.data() + 42);
  for (int i = 0; i < colours; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = char(i * 255 / (colours - 1));
  return b + pixels;
}

// Pixel data said to start inside the headers would show header bytes as pixels; sizes
// whose byte counts overflow and absurd resolutions are held without overflowing.
TEST(BadInput, BmpOffsetsSizesAndResolutions) {
  TempFolder dir;
  const QByteArray pixels(4 * 12 * 4, '\x40');
  for (quint32 offset : {1u, 14u, 30u, 53u}) {
    const QString path = dir.file(QStringLiteral("in-header-%1.bmp").arg(offset));
    writeBytes(path, bmpFile(4, 4, 24, pixels, offset));
    QString text;
    EXPECT_EQ(errorOf([&] { io::load(path); }, &text), ErrorCode::CorruptFile) << offset;
    EXPECT_TRUE(text.contains(QStringLiteral("inside its header"))) << text.toStdString();
  }
  // The same for the bitmap record of an EMF: its pixels said to start at the record's start.
  const QString emf = dir.file("in-record.emf");
  io::save(patternRaster(8, 4, 24), emf, FileFormat::Emf, 24);
  QByteArray emfBytes = readBytes(emf);
  qToLittleEndian<quint32>(8, emfBytes.data() + 108 + 56);
  writeBytes(emf, emfBytes);
  QString emfText;
  EXPECT_EQ(errorOf([&] { io::load(emf); }, &emfText), ErrorCode::CorruptFile);
  EXPECT_TRUE(emfText.contains(QStringLiteral("inside its header"))) << emfText.toStdString();
  const QString palette = dir.file("in-palette.bmp");
  writeBytes(palette, bmpFile(4, 4, 8, pixels, 54 + 100));
  EXPECT_NE(errorOf([&] { io::load(palette); }), 0) << "pixels inside the colour table";

  const QString huge = dir.file("huge.bmp");
  writeBytes(huge, bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 32, pixels));
  EXPECT_EQ(io::queryFileInfo(huge).memoryNeeded, std::numeric_limits<qint64>::max());
  EXPECT_NE(errorOf([&] { io::load(huge); }), 0);

  const QString dense = dir.file("dense.bmp");
  writeBytes(dense, bmpFile(4, 4, 24, pixels, 0, 0x7FFFFFFF));
  EXPECT_EQ(io::queryFileInfo(dense).xRes, 0) << "no device has 54 million dots per inch";
  EXPECT_EQ(io::load(dense).xRes(), 0);
  const QString normal = dir.file("normal.bmp");
  writeBytes(normal, bmpFile(4, 4, 24, pixels));
  EXPECT_DOUBLE_EQ(io::load(normal).xRes(), 300);
}

TEST(BadInput, MemoryNeededSaturatesInsteadOfOverflowing) {
  const qint64 most = std::numeric_limits<qint64>::max();
  EXPECT_EQ(Raster::memoryNeeded(0x7FFFFFFF, 0x7FFFFFFF, 24), most);
  EXPECT_EQ(Raster::memoryNeeded(most, 1, 1), most);
  EXPECT_EQ(Raster::memoryNeeded(1, most, 1), most);
  EXPECT_EQ(Raster::memoryNeeded(0xFFFFFFFFLL, 0xFFFFFFFFLL, 1), 0x20000000LL * 0xFFFFFFFFLL);
  EXPECT_EQ(Raster::memoryNeeded(2550, 120000, 1), 320LL * 120000);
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

// A write that fails says what happened, in the system's words ("No space left on
// device"), for every format. /dev/full takes no byte.
TEST(BadInput, AFullDiskIsSaidToBeFull) {
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const QString full = QStringLiteral("/dev/full");
  const QString said = QString::fromLocal8Bit(strerror(ENOSPC));
  const Raster image = patternRaster(300, 400, 8);
  const struct {
    const char* name;
    std::function<void()> write;
  } writers[] = {
      {"tiff", [&] { io::saveTiff(image, full, FileFormat::TiffPackBits, 8, {}); }},
      {"tiff g4", [&] { io::saveTiff(patternRaster(300, 400, 1), full, FileFormat::TiffG4, 1, {}); }},
      {"jpeg", [&] { io::saveJpeg(image, full, 8, 2, QString(), {}); }},
      {"bmp", [&] { io::saveBmp(image, full, 8, false, {}); }},
      {"wmf", [&] { io::saveMetafile(image, full, FileFormat::Wmf, 8, {}); }},
  };
  for (const auto& w : writers) {
    QString text;
    EXPECT_NE(errorOf(w.write, &text), 0) << w.name;
    EXPECT_TRUE(text.contains(said)) << w.name << ": " << text.toStdString();
    EXPECT_FALSE(text.contains("Unknown error")) << w.name;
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
