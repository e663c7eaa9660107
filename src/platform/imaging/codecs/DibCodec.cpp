/*
 * Parses BMP DIB headers into DibHeader, decodes their pixels into a Raster, and writes headers
 * and rows for saving. parseDibHeader validates the header and normalises it: a positive height, a
 * bounded palette count, and masks for 16-bit RGB. decodeDib can then derive the row stride and
 * the palette size from it. Pixels become palette indexes at 1, 4 or 8 bits, or 24-bit RGB for
 * other depths. Saved rows are written bottom-up and padded to 4 bytes.
 */
#include "platform/imaging/codecs/DibCodec.h"

#include "platform/core/AppError.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/MappedFile.h"
#include "platform/imaging/codecs/RowConverter.h"


#include <bit>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qx::imageio {

namespace {
// These are the compression codes stored in the header's compression field.
constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Dots per inch of a pixels-per-metre field, to two places; 0 when none or absurd.
double dpiOf(qint32 pixelsPerMeter) {
  if (pixelsPerMeter <= 0) return 0;
  // For example, 3780 pixels per metre times 2.54 is 9601.2, which rounds to 9601 and gives 96.01
  // dpi.
  return plausibleDpi(std::round(pixelsPerMeter * 2.54) / 100.0);
}

[[noreturn]] void truncated(const QString& name) {
  throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is damaged or truncated").arg(name));
}

// A channel of a bit-field pixel scaled to 0..255.
struct Channel {
  quint32 mask = 0;
  int shift = 0;
  quint32 max = 0;
  // For example, mask 0x03E0 gives shift 5 and max 31, so a field value of 31 scales to 255.
  explicit Channel(quint32 m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  // A zero mask gives 0 for that channel.
  uchar operator()(quint32 px) const { return max ? uchar(((px & mask) >> shift) * 255 / max) : 0; }
};

// Expands run-length encoded 4 or 8-bit rows into the raster. Rows the data leaves out
// stay index 0, as other readers show them.
void decodeRle(const DibHeader& h, const uchar* p, qint64 n, Raster& out, const QString& name) {
  const bool four = h.compression == kRle4;
  int x = 0, row = 0;
  // x stops one past the row: runs beyond it are dropped without counting on for ever.
  auto put = [&](uint v) {
    // Bottom-up bitmaps store their last image row first, so row 0 of the data goes to the bottom
    // line.
    if (x < h.width && row < h.height) out.setPixelIndex(x, h.topDown ? row : h.height - 1 - row, v);
    if (x < h.width) ++x;
  };
  qint64 i = 0;
  // The data is read in byte pairs. A count above 0 means a run of that value. The escapes are 0,0
  // for end of line, 0,1 for end of bitmap, 0,2 for a move, and 0,n for n literal pixels.
  while (i + 1 < n) {
    const uchar a = p[i], b = p[i + 1];
    i += 2;
    if (a > 0) {
      // A 4-bit run alternates the high and low nibble: 5 with 0x12 gives 1,2,1,2,1.
      for (int k = 0; k < a; ++k) put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
    } else if (b == 0) {
      x = 0;
      ++row;
    } else if (b == 1) {
      return;
    } else if (b == 2) {
      if (i + 1 >= n) truncated(name);
      // A move is clamped to the row width, and rows past the height stop the loop below.
      x = qMin(x + p[i], h.width);
      row += p[i + 1];
      i += 2;
    } else {
      // Literal 4-bit pixels take two per byte, so 5 pixels read 3 bytes.
      const qint64 bytes = four ? (b + 1) / 2 : b;
      if (i + bytes > n) truncated(name);
      for (int k = 0; k < b; ++k) put(four ? ((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k]);
      // Literal runs are padded to an even byte count, so 3 bytes advance by 4.
      i += (bytes + 1) & ~qint64(1);
    }
    if (row >= h.height) return;
  }
}
}  // namespace

DibHeader parseDibHeader(const uchar* p, qint64 avail, const QString& name) {
  // The lambda always throws. Declaring it to return DibHeader lets every check be written as
  // return invalid().
  auto invalid = [&]() -> DibHeader {
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 does not hold a readable bitmap").arg(name));
  };
  if (!p || avail < 12) return invalid();
  DibHeader h;
  h.headerSize = le32(p);
  // The 12-byte OS/2 core header has 16-bit fields and 3-byte palette entries.
  if (h.headerSize == 12) {
    h.os2 = true;
    h.width = le16(p + 4);
    h.height = les16(p + 6);
    h.bitCount = le16(p + 10);
    h.paletteEntrySize = 3;
  } else {
    // The 16 to 1024 byte bounds and the size of the data rule out absurd header sizes.
    if (h.headerSize < 16 || h.headerSize > avail || h.headerSize > 1024) return invalid();
    // Any header size other than the five Windows sizes listed is taken as an OS/2 2.x header.
    h.os2 = h.headerSize != 40 && h.headerSize != 52 && h.headerSize != 56 && h.headerSize != 108 && h.headerSize != 124;
    // At most 40 bytes are copied into a zeroed buffer, so a 16-byte header reads a compression of
    // 0 and no resolution.
    uchar info[40] = {0};  // shorter OS/2 2.x headers leave the rest zero
    std::memcpy(info, p, size_t(qMin<qint64>(40, h.headerSize)));
    h.width = les32(info + 4);
    h.height = les32(info + 8);
    h.bitCount = le16(info + 14);
    h.compression = le32(info + 16);
    h.xRes = dpiOf(les32(info + 24));
    h.yRes = dpiOf(les32(info + 28));
    // The count is capped before it is converted to int; the bit-count switch below clamps it
    // further.
    h.paletteEntries = int(qMin<quint32>(le32(info + 32), 1u << 16));
    // OS/2 compression values above 2 are not read.
    if (h.os2 && h.compression > kRle4)
      throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("%1 uses an OS/2 bitmap compression this program cannot read").arg(name));
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
      // Headers of 52 bytes or more carry the masks at offset 40. A 40-byte header is followed by
      // 12 or 16 bytes of masks, counted in masksSize so the palette starts after them.
      if (h.headerSize >= 52) {
        for (int c = 0; c < 3; ++c) h.masks[c] = le32(p + 40 + 4 * c);
      } else {
        h.masksSize = h.compression == kAlphaBitFields ? 16 : 12;
        if (avail < h.headerSize + h.masksSize) return invalid();
        for (int c = 0; c < 3; ++c) h.masks[c] = le32(p + h.headerSize + 4 * c);
      }
    }
  }
  if (h.height < 0) {
    h.topDown = true;
    // Negating INT32_MIN would overflow, so it becomes 0, which the width and height check then
    // rejects.
    h.height = h.height == INT32_MIN ? 0 : -h.height;
  }
  if (h.width <= 0 || h.height <= 0) return invalid();
  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
      // A count of 0 or more than 2^bits means the full palette: 8 bits give 256.
      if (h.paletteEntries == 0 || h.paletteEntries > (1 << h.bitCount)) h.paletteEntries = 1 << h.bitCount;
      break;
    case 16:
    case 24:
    case 32: h.paletteEntries = 0; break;
    default:
      throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("%1 has %2 bits per pixel, which this program cannot read").arg(name).arg(h.bitCount));
  }
  const bool rle = (h.compression == kRle8 && h.bitCount == 8) || (h.compression == kRle4 && h.bitCount == 4);
  const bool fields = (h.compression == kBitFields || h.compression == kAlphaBitFields) && (h.bitCount == 16 || h.bitCount == 32);
  if (h.compression != kRgb && !rle && !fields)
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("%1 uses a bitmap compression this program cannot read").arg(name));
  // RLE data is only accepted bottom-up.
  if (rle && h.topDown) return invalid();
  // 16-bit data without bit fields is 5-5-5.
  if (h.compression == kRgb && h.bitCount == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  }
  return h;
}

Raster decodeDib(const DibHeader& h, const uchar* palette, qint64 paletteAvail, const uchar* bits, qint64 bitsAvail,
                 const ProgressFn& progress, const QString& name) {
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  // The height times the stride must fit in the pixel data. It is written as a division to avoid
  // overflow. RLE data is checked while it is decoded instead.
  if (!bits || (!rle && h.stride() > bitsAvail / h.height)) truncated(name);
  if (qint64(h.paletteEntries) * h.paletteEntrySize > paletteAvail) truncated(name);
  Raster out(h.width, h.height, h.rasterBits());  // throws OutOfMemory before decoding
  out.setResolution(h.xRes, h.yRes);
  if (h.bitCount <= 8) {
    // The palette is always 2^bits entries, and entries the file lacks stay black.
    QVector<QRgb> pal(1 << h.bitCount, qRgb(0, 0, 0));
    for (int i = 0; i < h.paletteEntries; ++i) {
      const uchar* e = palette + qint64(i) * h.paletteEntrySize;
      // Palette entries are stored blue, green, red.
      pal[i] = qRgb(e[2], e[1], e[0]);
    }
    out.setPalette(pal);
  }
  if (rle) {
    // RLE decoding reports no progress and cannot be cancelled.
    decodeRle(h, bits, bitsAvail, out, name);
    return out;
  }
  ProgressReporter reporter(progress, h.height);
  if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
  const qint64 stride = h.stride();
  // Only the bytes the pixels use are copied, without padding: a width of 10 at 4 bits copies 5
  // bytes.
  const size_t used = size_t((qint64(h.width) * h.bitCount + 7) / 8);
  for (int y = 0; y < h.height; ++y) {
    const uchar* src = bits + stride * (h.topDown ? y : h.height - 1 - y);
    uchar* dst = out.scanLine(y);
    switch (h.bitCount) {
      case 1:
      case 4:
      case 8: std::memcpy(dst, src, used); break;
      case 24:
        for (int x = 0; x < h.width; ++x) {
          // BMP stores blue, green, red, and the raster wants red first.
          dst[3 * x] = src[3 * x + 2];
          dst[3 * x + 1] = src[3 * x + 1];
          dst[3 * x + 2] = src[3 * x];
        }
        break;
      case 16:
        for (int x = 0; x < h.width; ++x) {
          const quint32 px = le16(src + 2 * x);
          dst[3 * x] = red(px);
          dst[3 * x + 1] = green(px);
          dst[3 * x + 2] = blue(px);
        }
        break;
      default:
        for (int x = 0; x < h.width; ++x) {
          const uchar* s = src + 4 * x;
          // Plain 32-bit pixels are BGR with a fourth byte that is ignored.
          if (h.compression == kRgb) {
            dst[3 * x] = s[2];
            dst[3 * x + 1] = s[1];
            dst[3 * x + 2] = s[0];
          } else {
            const quint32 px = le32(s);
            dst[3 * x] = red(px);
            dst[3 * x + 1] = green(px);
            dst[3 * x + 2] = blue(px);
          }
        }
    }
    // Progress is reported and cancellation checked every 1024 rows.
    if ((y & 1023) == 1023 && !reporter.update(y))
      throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
  }
  return out;
}

// Rows are padded to 32 bits. A width of 10 at 24 bits is 240 bits, which rounds up to 8 words, so
// 32 bytes per row.
qint64 dibBitsSize(int width, int height, int bits) { return ((qint64(width) * bits + 31) / 32) * 4 * height; }

QByteArray dibHeaderBytes(const Raster& image, const RowConverter& rows, bool os2) {
  const int bits = rows.bits();
  const int colours = bits <= 8 ? 1 << bits : 0;
  QByteArray out;
  auto put16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)); put16(quint16(v >> 16)); };
  if (os2) {
    put32(12);
    // The 16-bit casts rely on saveBmp having rejected OS/2 images wider or taller than 0xFFFF.
    put16(quint16(image.width()));
    put16(quint16(image.height()));
    put16(1);
    put16(quint16(bits));
  } else {
    put32(40);
    put32(quint32(image.width()));
    put32(quint32(image.height()));
    put16(1);
    put16(quint16(bits));
    put32(kRgb);
    put32(quint32(dibBitsSize(image.width(), image.height(), bits)));
    // Dots per inch divided by 0.0254 gives pixels per metre: 96 dpi gives 3780.
    put32(quint32(qRound(plausibleDpi(image.xRes()) / 0.0254)));
    put32(quint32(qRound(plausibleDpi(image.yRes()) / 0.0254)));
    // The colours-used count is followed by an important-colours count of 0.
    put32(quint32(colours));
    put32(0);
  }
  for (int i = 0; i < colours; ++i) {
    // Palette entries the converter does not have are written as black.
    const QRgb c = i < rows.palette().size() ? rows.palette()[i] : qRgb(0, 0, 0);
    out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    // Windows palette entries have a fourth zero byte, while OS/2 core entries are 3 bytes.
    if (!os2) out.append('\0');
  }
  return out;
}

QString writeFailureText(const QIODevice& out, int systemError) {
  // A system error from errno is preferred to Qt's more general error string.
  if (systemError != 0) return QString::fromLocal8Bit(std::strerror(systemError));
  return out.errorString();
}

void writeDibBits(QIODevice& out, RowConverter& rows, int height, const ProgressFn& progress) {
  const int bits = rows.bits();
  const qint64 stride = ((qint64(rows.rowBytes()) + 3) / 4) * 4;
  // The buffer is zeroed once. Each row overwrites only its used bytes, so the padding stays zero.
  std::vector<char> row(size_t(stride), 0);
  ProgressReporter reporter(progress, height);
  if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
  for (int i = 0; i < height; ++i) {
    // Rows are written bottom-up: the image's last row goes first.
    const uchar* src = rows.row(height - 1 - i);
    if (bits == 24) {
      // Swaps RGB to BGR in groups of three, and stops before an incomplete group.
      for (qsizetype x = 0; x + 2 < rows.rowBytes(); x += 3) {
        row[size_t(x)] = char(src[x + 2]);
        row[size_t(x + 1)] = char(src[x + 1]);
        row[size_t(x + 2)] = char(src[x]);
      }
    } else {
      std::memcpy(row.data(), src, size_t(rows.rowBytes()));
    }
    // errno is cleared so that a failure reports this row's own system error.
    errno = 0;
    if (out.write(row.data(), stride) != stride) {
      const int systemError = errno;
      throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write the image: %1").arg(writeFailureText(out, systemError)));
    }
    if ((i & 1023) == 1023 && !reporter.update(i)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
  }
}

}  // namespace qx::imageio
