/*
 * Reads BMP files by mapping them into memory. It checks the 14-byte file header here and leaves
 * header parsing and pixel decoding to the DIB functions. BmpFile gathers everything both
 * bmpFileInfo and loadBmp need, and its constructor throws for anything that is not a BMP. saveBmp
 * writes the file header, then the DIB header with its palette, then the rows that writeDibBits
 * produces.
 */
#include "platform/imaging/codecs/BmpCodec.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/DibCodec.h"
#include "platform/imaging/codecs/MappedFile.h"
#include "platform/imaging/codecs/RowConverter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace qx::imageio {

namespace {
// The file header holds "BM", the 32-bit file size, 4 reserved bytes and the 32-bit offset of the
// pixels.
constexpr qint64 kFileHeader = 14;

struct BmpFile {
  MappedFile file;
  const uchar* dib = nullptr;  // the bitmap's header
  DibHeader header;
  qint64 bitsOffset = 0;  // from the start of the file

  explicit BmpFile(const QString& path) : file(path) {
    const QString name = QFileInfo(path).fileName();
    qint64 base = 0;
    // An OS/2 bitmap array: the first bitmap of the list is read.
    if (file.size() >= 14 && std::memcmp(file.data(), "BA", 2) == 0) base = 14;
    // A null result, which is checked here, rejects a file too short to hold a file header.
    const uchar* fh = file.at(base, kFileHeader);
    if (!fh || std::memcmp(fh, "BM", 2) != 0)
      throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 is not a readable BMP file").arg(name));
    // Only the 12-byte minimum is requested here. parseDibHeader is given the bytes that remain
    // and checks longer headers itself.
    dib = file.at(base + kFileHeader, 12);
    header = parseDibHeader(dib, file.size() - base - kFileHeader, name);
    bitsOffset = le32(fh + 10);
  }
};
}  // namespace

FileInfo bmpFileInfo(const QString& path) {
  const BmpFile bmp(path);
  FileInfo info;
  info.format = bmp.header.os2 ? FileFormat::BmpOs2 : FileFormat::BmpWindows;
  info.width = bmp.header.width;
  info.height = bmp.header.height;
  info.bits = bmp.header.rasterBits();
  info.xRes = bmp.header.xRes;
  info.yRes = bmp.header.yRes;
  info.sizeOnDisk = bmp.file.size();
  // The memory estimate comes from the header alone, before any pixel is decoded.
  info.memoryNeeded = Raster::memoryNeeded(info.width, info.height, info.bits);
  return info;
}

Raster loadBmp(const QString& path, const ProgressFn& progress) {
  const BmpFile bmp(path);
  const DibHeader& h = bmp.header;
  // This is the file offset of the DIB header, which is 14 or 28 bytes.
  const qint64 dibStart = bmp.dib - bmp.file.data();
  const qint64 paletteStart = dibStart + h.headerSize + h.masksSize;
  // Pixels that start inside the headers would show header bytes as an image.
  if (bmp.bitsOffset < paletteStart)
    throw AppError(ErrorCode::CorruptFile,
                   QStringLiteral("%1 is damaged: its pixel data would start inside its header").arg(QFileInfo(path).fileName()));
  // The palette is whatever lies between the headers and the pixels, capped at the end of the
  // file. For example, a palette start of 54 and pixels at 1078 give 1024 bytes, which is 256
  // four-byte entries. decodeDib checks that the entries fit.
  const qint64 paletteBytes = qMax<qint64>(0, qMin(bmp.bitsOffset, bmp.file.size()) - paletteStart);
  // A pixel offset beyond the file gives null here, and decodeDib reports that file as truncated.
  const uchar* bits = bmp.file.at(bmp.bitsOffset, 0);
  return decodeDib(h, bmp.file.at(paletteStart, 0), paletteBytes, bits, bits ? bmp.file.size() - bmp.bitsOffset : 0, progress,
                   QFileInfo(path).fileName());
}

void saveBmp(const Raster& image, const QString& path, int bits, bool os2, const ProgressFn& progress) {
  RowConverter rows(image, dibBits(bits));
  // An OS/2 1.x core header stores the width and the height in 16 bits each.
  if (os2 && (image.width() > 0xFFFF || image.height() > 0xFFFF))
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("The image is too large for an OS/2 bitmap"));
  const QByteArray dib = dibHeaderBytes(image, rows, os2);
  const qint64 bitsSize = dibBitsSize(image.width(), image.height(), rows.bits());
  const qint64 total = kFileHeader + dib.size() + bitsSize;
  // The file size field in the header is 32 bits wide.
  if (total > 0xFFFFFFFFLL) throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("The image is too large for a BMP file"));
  QByteArray head("BM");
  auto put32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) head.append(char((v >> (8 * i)) & 0xFF));
  };
  put32(quint32(total));
  put32(0);
  // The pixel offset is the file header plus the DIB header and its palette.
  put32(quint32(kFileHeader + dib.size()));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
  // errno is cleared so that writeFailureText reports this write's system error, or Qt's error
  // string when there is none.
  errno = 0;
  if (f.write(head) != head.size() || f.write(dib) != dib.size()) {
    const int systemError = errno;
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, writeFailureText(f, systemError)));
  }
  // writeDibBits throws its own WriteFailed or Cancelled errors.
  writeDibBits(f, rows, image.height(), progress);
  errno = 0;
  if (!f.flush()) {
    const int systemError = errno;
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, writeFailureText(f, systemError)));
  }
}

}  // namespace qx::imageio
