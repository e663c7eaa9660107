/*
 * Identifies a file's container from at most its first 64 bytes, after path checks that reject
 * missing paths, folders and anything that is not a regular file. openAndProbe does all the work
 * and leaves the caller's QFile open after the bytes it read. probeContainer hands it a local
 * QFile that is closed when it returns. Signatures are tried in a fixed order (TIFF, JPEG, GIF,
 * BMP, EMF, WMF) and the first match wins. Anything else throws InvalidFormat.
 */
#include "platform/imaging/codecs/FormatProbe.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/MappedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace qx::imageio {

namespace {
bool isWmfHeader(const uchar* p, qint64 n) {
  // Either the four-byte placeable key, or the 18-byte plain header checked field by field below.
  if (n >= 4 && le32(p) == 0x9AC6CDD7u) return true;  // placeable header
  // A plain metafile header: type 1 (memory) or 2 (disk), 9 words, version 1.0 or 3.0.
  return n >= 18 && (le16(p) == 1 || le16(p) == 2) && le16(p + 2) == 9 && (le16(p + 4) == 0x0100 || le16(p + 4) == 0x0300);
}
}  // namespace

qint64 fileSizeOnDisk(const QString& path) { return QFileInfo(path).size(); }

Container probeContainer(const QString& path) {
  QFile f;
  return openAndProbe(path, f);
}

Container openAndProbe(const QString& path, QFile& f) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("File not found: %1").arg(path));
  if (info.isDir()) throw AppError(ErrorCode::FileAccess, QStringLiteral("%1 is a folder, not an image file").arg(path));
  // A pipe, a device or a socket could keep the reader waiting for ever: only regular
  // files (links to them followed) are read.
  if (!info.isFile())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("%1 is not a regular file, not an image file").arg(path));
  f.setFileName(path);
  if (!f.open(QIODevice::ReadOnly))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot open %1: %2").arg(path, f.errorString()));
  // A file shorter than 64 bytes gives a shorter head, so every test below first checks n against
  // the bytes it reads.
  const QByteArray head = f.read(64);
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const qint64 n = head.size();
  if (n == 0) throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 is empty").arg(info.fileName()));
  // Both TIFF byte orders, each with the classic (*) and the BigTIFF (+) marker.
  if (n >= 4 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0 ||
                 std::memcmp(p, "II+\0", 4) == 0 || std::memcmp(p, "MM\0+", 4) == 0))
    return Container::Tiff;
  if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return Container::Jpeg;
  if (n >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) return Container::Gif;
  // 18 bytes is the 14-byte BMP file header plus the 4-byte size of the DIB header that follows
  // it.
  if (n >= 18 && (std::memcmp(p, "BM", 2) == 0 || std::memcmp(p, "BA", 2) == 0)) return Container::Bmp;
  // An EMF begins with a record of type 1 whose signature sits at offset 40.
  if (n >= 44 && le32(p) == 1 && std::memcmp(p + 40, " EMF", 4) == 0) return Container::Emf;
  if (isWmfHeader(p, n)) return Container::Wmf;
  throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 is not an image file of a known format").arg(info.fileName()));
}

}  // namespace qx::imageio
