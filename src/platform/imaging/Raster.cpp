/*
 * Implements Raster as a shared, copy-on-write handle to one pixel buffer of 1, 4, 8, 12 or 24
 * bits per pixel, with each row padded to whole 32-bit words. Methods that change pixels, palette
 * or resolution detach first, so other handles sharing the same Data keep their contents; const
 * reads go straight to the buffer. The constructor checks the depth, the size and the memory
 * before allocating through allocatePixels, and Data's destructor releases the buffer with the
 * same size. toImage, setRows and fromImage convert bands of rows to and from QImage.
 */
#include "platform/imaging/Raster.h"

#include "platform/core/AppError.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/PixelMemory.h"

#include <unistd.h>

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace qx {

namespace {
// Largest image held: far beyond any log, small enough that row arithmetic stays in range.
constexpr qint64 kMaxSide = 1 << 20;
// The constructor refuses images needing more bytes than this, whatever memory the machine has.
constexpr qint64 kMaxBytes = qint64(1) << 38;

// A weighted sum of the channels divided by 32; the weights add up to 32, so white gives 255 and
// black 0.
int greyOf(QRgb c) { return (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32; }

int nearestIndex(const QVector<QRgb>& pal, QRgb c) {
  int best = 0;
  // -1 means no candidate yet; on ties the lower index wins, and an empty palette gives 0.
  long bestDist = -1;
  for (int i = 0; i < pal.size(); ++i) {
    long dr = qRed(pal[i]) - qRed(c), dg = qGreen(pal[i]) - qGreen(c), db = qBlue(pal[i]) - qBlue(c);
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}
}  // namespace

// Shared by all Raster copies through shared_ptr. Copying is deleted so the buffer has a single
// owner, and size is kept so releasePixels receives the size allocatePixels was given.
struct Raster::Data {
  int width = 0;
  int height = 0;
  int bits = 0;
  qsizetype stride = 0;
  size_t size = 0;
  uchar* pixels = nullptr;
  double xRes = 0;
  double yRes = 0;
  QVector<QRgb> palette;

  Data() = default;
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  ~Data() { releasePixels(pixels, size); }
};

bool Raster::isSupportedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 12 || bits == 24; }

qint64 Raster::memoryNeeded(qint64 width, qint64 height, int bits) {
  if (width <= 0 || height <= 0) return 0;
  // Saturates at the largest count instead of overflowing for sizes no file can hold.
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  // At least one bit per pixel, so the divisions below never divide by zero.
  const qint64 pixelBits = qMax(1, storageBits(bits));
  // This guard keeps width × pixelBits + 31 within qint64.
  if (width > (kMax - 31) / pixelBits) return kMax;
  // Example: width 1000 at 1 bit gives (1000 + 31) / 32 = 32 words, which is 128 bytes per row.
  const qint64 stride = ((width * pixelBits + 31) / 32) * 4;
  return height > kMax / stride ? kMax : stride * height;
}

qint64 Raster::machineMemoryLimit() {
  qint64 availableKb = -1, swapFreeKb = 0;
  QFile f(QStringLiteral("/proc/meminfo"));
  if (f.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
      const QList<QByteArray> parts = line.simplified().split(' ');
      if (parts.size() < 2) continue;
      if (parts[0] == "MemAvailable:") availableKb = parts[1].toLongLong();
      if (parts[0] == "SwapFree:") swapFreeKb = parts[1].toLongLong();
    }
  }
  // When MemAvailable cannot be read, the limit falls back to total physical memory and swap is
  // ignored.
  if (availableKb < 0) return qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  // /proc/meminfo gives kB; available RAM plus free swap is converted to bytes.
  return (availableKb + swapFreeKb) * 1024;
}

QVector<QRgb> Raster::defaultPalette(int bits) {
  QVector<QRgb> pal;
  if (bits == 1) {
    pal = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  } else if (bits == 4 || bits == 8) {
    const int n = 1 << bits;
    pal.reserve(n);
    for (int i = 0; i < n; ++i) {
      // Evenly spaced greys from 0 to 255: at 4 bits the steps are 17 (0, 17, ..., 255). Depths of
      // 12 and 24 bits get no palette.
      int g = i * 255 / (n - 1);
      pal.append(qRgb(g, g, g));
    }
  }
  return pal;
}

Raster::Raster(int width, int height, int bits) {
  if (!isSupportedDepth(bits))
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("Unsupported bits per pixel: %1").arg(bits));
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("Invalid image size %1 x %2").arg(width).arg(height));
  const qint64 bytes = memoryNeeded(width, height, bits);
  // The memory limit is checked before anything is allocated.
  if (bytes > kMaxBytes || bytes > machineMemoryLimit()) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  auto d = std::make_shared<Data>();
  d->width = width;
  d->height = height;
  d->bits = bits;
  // bytes is stride × height from memoryNeeded, so dividing gives back the padded row length.
  d->stride = static_cast<qsizetype>(bytes / height);
  d->size = static_cast<size_t>(bytes);
  d->pixels = allocatePixels(d->size);
  if (!d->pixels) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  // The buffer starts zeroed, so every pixel begins at index 0 of this palette, or black at 12 and
  // 24 bits.
  d->palette = defaultPalette(bits);
  d_ = std::move(d);
}

int Raster::width() const { return d_ ? d_->width : 0; }
int Raster::height() const { return d_ ? d_->height : 0; }
int Raster::bits() const { return d_ ? d_->bits : 0; }
qsizetype Raster::bytesPerLine() const { return d_ ? d_->stride : 0; }
qint64 Raster::byteSize() const { return d_ ? static_cast<qint64>(d_->size) : 0; }
double Raster::xRes() const { return d_ ? d_->xRes : 0; }
double Raster::yRes() const { return d_ ? d_->yRes : 0; }

void Raster::setResolution(double x, double y) {
  if (!d_) return;
  // Resolution belongs to the shared Data, so a shared buffer is copied first.
  if (d_.use_count() > 1) detach();
  d_->xRes = plausibleDpi(x);
  d_->yRes = plausibleDpi(y);
}

const QVector<QRgb>& Raster::palette() const {
  // A function-local static gives a null raster a reference that stays valid.
  static const QVector<QRgb> none;
  return d_ ? d_->palette : none;
}

void Raster::setPalette(const QVector<QRgb>& palette) {
  // Rasters of 12 and 24 bits hold no palette, so the call does nothing for them.
  if (!d_ || d_->bits > 8) return;
  if (d_.use_count() > 1) detach();
  const int n = 1 << d_->bits;
  // The palette is cut or padded with black to exactly 2^bits entries; for example, a 2-entry
  // palette on 4 bits gets 14 black entries.
  QVector<QRgb> pal = palette.mid(0, n);
  while (pal.size() < n) pal.append(qRgb(0, 0, 0));
  d_->palette = pal;
}

bool Raster::isGreyPalette() const {
  if (!d_) return false;
  // 12-bit rasters are grey by storage, and 24-bit rasters never count as grey.
  if (d_->bits > 8) return d_->bits == 12;
  for (QRgb c : d_->palette)
    if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return false;
  return true;
}

void Raster::detach() {
  // A sole owner keeps its buffer; otherwise the whole buffer is copied, and that copy can throw
  // OutOfMemory.
  if (!d_ || d_.use_count() == 1) return;
  auto d = std::make_shared<Data>();
  d->width = d_->width;
  d->height = d_->height;
  d->bits = d_->bits;
  d->stride = d_->stride;
  d->size = d_->size;
  d->pixels = allocatePixels(d->size);
  if (!d->pixels) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  std::memcpy(d->pixels, d_->pixels, d->size);
  d->xRes = d_->xRes;
  d->yRes = d_->yRes;
  d->palette = d_->palette;
  d_ = std::move(d);
}

uchar* Raster::scanLine(int y) {
  if (!d_ || y < 0 || y >= d_->height) return nullptr;
  // This detaches even when the caller only reads, so read-only code should use constScanLine to
  // avoid copying a shared buffer.
  detach();
  return d_->pixels + d_->stride * y;
}

const uchar* Raster::constScanLine(int y) const {
  if (!d_ || y < 0 || y >= d_->height) return nullptr;
  return d_->pixels + d_->stride * y;
}

uint Raster::pixelIndex(int x, int y) const {
  const uchar* row = constScanLine(y);
  // A null raster or out-of-range coordinates read as 0.
  if (!row || x < 0 || x >= d_->width) return 0;
  switch (d_->bits) {
    // Most significant bit first: x = 10 is bit 5 of byte 1.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // An even x sits in the high nibble and an odd x in the low nibble.
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    // Each pixel is one 16-bit word in host byte order.
    case 12: return reinterpret_cast<const quint16*>(row)[x];
    // The R, G and B bytes are packed as 0xRRGGBB.
    default: return (uint(row[3 * x]) << 16) | (uint(row[3 * x + 1]) << 8) | row[3 * x + 2];
  }
}

void Raster::setPixelIndex(int x, int y, uint index) {
  if (!d_ || x < 0 || x >= d_->width || y < 0 || y >= d_->height) return;
  // scanLine detaches, so the write never reaches other handles.
  uchar* row = scanLine(y);
  switch (d_->bits) {
    case 1:
      if (index & 1)
        row[x >> 3] |= uchar(0x80 >> (x & 7));
      else
        row[x >> 3] &= uchar(~(0x80 >> (x & 7)));
      break;
    case 4:
      if (x & 1)
        row[x >> 1] = uchar((row[x >> 1] & 0xF0) | (index & 0x0F));
      else
        row[x >> 1] = uchar((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
      break;
    case 8: row[x] = uchar(index); break;
    case 12: reinterpret_cast<quint16*>(row)[x] = quint16(index & 0x0FFF); break;
    default:
      row[3 * x] = uchar(index >> 16);
      row[3 * x + 1] = uchar(index >> 8);
      row[3 * x + 2] = uchar(index);
  }
}

QRgb Raster::pixel(int x, int y) const {
  if (!d_) return 0;
  const uint v = pixelIndex(x, y);
  switch (d_->bits) {
    case 1:
    case 4:
    // An index beyond the palette reads as black.
    case 8: return v < uint(d_->palette.size()) ? d_->palette[int(v)] : qRgb(0, 0, 0);
    case 12: {
      // Dropping the low 4 bits turns 12-bit grey into 8-bit grey: 4095 becomes 255.
      int g = int(v >> 4);
      return qRgb(g, g, g);
    }
    default: return qRgb(int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255);
  }
}

void Raster::fill(QRgb color) {
  if (!d_) return;
  detach();
  uchar* p = d_->pixels;
  switch (d_->bits) {
    case 1: {
      const int idx = nearestIndex(d_->palette, color);
      // The whole buffer is filled, padding bytes included.
      std::memset(p, idx ? 0xFF : 0x00, d_->size);
      break;
    }
    case 4: {
      const int idx = nearestIndex(d_->palette, color);
      // Multiplying by 0x11 puts the index in both nibbles, so 3 becomes 0x33.
      std::memset(p, idx * 0x11, d_->size);
      break;
    }
    case 8: std::memset(p, nearestIndex(d_->palette, color), d_->size); break;
    case 12: {
      // Example: white has grey 255, which gives 4095.
      const quint16 g = quint16(greyOf(color) * 4095 / 255);
      for (int y = 0; y < d_->height; ++y) {
        auto* row = reinterpret_cast<quint16*>(p + d_->stride * y);
        for (int x = 0; x < d_->width; ++x) row[x] = g;
      }
      break;
    }
    default:
      for (int y = 0; y < d_->height; ++y) {
        uchar* row = p + d_->stride * y;
        for (int x = 0; x < d_->width; ++x) {
          row[3 * x] = uchar(qRed(color));
          row[3 * x + 1] = uchar(qGreen(color));
          row[3 * x + 2] = uchar(qBlue(color));
        }
      }
  }
}

Raster Raster::copy(const QRect& rect) const {
  if (!d_) return {};
  // The rectangle is clipped to the image; a rectangle entirely outside it gives a null raster.
  const QRect r = rect.intersected(QRect(0, 0, d_->width, d_->height));
  if (r.isEmpty()) return {};
  Raster out(r.width(), r.height(), d_->bits);
  out.d_->xRes = d_->xRes;
  out.d_->yRes = d_->yRes;
  out.d_->palette = d_->palette;
  const int sb = storageBits(d_->bits);
  for (int y = 0; y < r.height(); ++y) {
    const uchar* src = constScanLine(r.top() + y);
    uchar* dst = out.d_->pixels + out.d_->stride * y;
    // When the left edge lies on a byte boundary the row's bytes are copied at once; 4 bits with
    // left 3 starts 12 bits in, so those pixels are copied one by one.
    if ((qint64(r.left()) * sb) % 8 == 0) {
      std::memcpy(dst, src + qint64(r.left()) * sb / 8, size_t((qint64(r.width()) * sb + 7) / 8));
      continue;
    }
    // Sub-byte offset: shift the bits into place.
    for (int x = 0; x < r.width(); ++x) out.setPixelIndex(x, y, pixelIndex(r.left() + x, r.top() + y));
  }
  // Clear padding bits past the last pixel so that equal images compare equal.
  const qint64 usedBits = qint64(r.width()) * sb;
  if (usedBits % 8) {
    // The mask keeps the used high bits; for 10 pixels at 1 bit, 2 bits of the second byte are
    // used and the mask is 0xC0.
    const uchar mask = uchar(0xFF << (8 - usedBits % 8));
    for (int y = 0; y < r.height(); ++y) out.d_->pixels[out.d_->stride * y + usedBits / 8] &= mask;
  }
  return out;
}

QImage Raster::toImage(int top, int rows) const {
  if (!d_) return {};
  top = qBound(0, top, d_->height);
  // top and rows are clamped to the image, and an empty band gives a null QImage.
  rows = qBound(0, rows, d_->height - top);
  if (rows == 0) return {};
  QImage img;
  switch (d_->bits) {
    case 1: img = QImage(d_->width, rows, QImage::Format_Mono); break;
    case 4:
    case 8: img = QImage(d_->width, rows, QImage::Format_Indexed8); break;
    case 12: img = QImage(d_->width, rows, QImage::Format_Grayscale16); break;
    default: img = QImage(d_->width, rows, QImage::Format_RGB888);
  }
  if (img.isNull()) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  // Indexed formats get the palette; Indexed8 holds the 4-bit images, unpacked below to one byte
  // per pixel.
  if (d_->bits <= 8) img.setColorTable(d_->palette);
  const size_t rowBytes = size_t((qint64(d_->width) * storageBits(d_->bits) + 7) / 8);
  for (int y = 0; y < rows; ++y) {
    const uchar* src = constScanLine(top + y);
    uchar* dst = img.scanLine(y);
    if (d_->bits == 4) {
      for (int x = 0; x < d_->width; ++x) dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
    } else if (d_->bits == 12) {
      auto* s = reinterpret_cast<const quint16*>(src);
      auto* o = reinterpret_cast<quint16*>(dst);
      // Repeating the top 4 bits in the low 4 widens 12 to 16 bits, so 4095 becomes 65535 and 0
      // stays 0.
      for (int x = 0; x < d_->width; ++x) o[x] = quint16((s[x] << 4) | (s[x] >> 8));
    } else {
      std::memcpy(dst, src, rowBytes);
    }
  }
  // Dots per inch become dots per metre: 300 dpi gives qRound(300 / 0.0254) = 11811.
  if (d_->xRes > 0) img.setDotsPerMeterX(qRound(d_->xRes / 0.0254));
  if (d_->yRes > 0) img.setDotsPerMeterY(qRound(d_->yRes / 0.0254));
  return img;
}

void Raster::setRows(int top, const QImage& band) {
  if (!d_ || band.isNull()) return;
  detach();
  QImage src;
  switch (d_->bits) {
    case 1:
      // A band already in the matching format and palette is used as it is; any other band is
      // converted against this raster's palette with threshold dithering.
      src = band.format() == QImage::Format_Mono && band.colorTable() == d_->palette
                ? band
                : band.convertToFormat(QImage::Format_Mono, d_->palette, Qt::ThresholdDither);
      break;
    case 4:
    case 8:
      src = band.format() == QImage::Format_Indexed8 && band.colorTable() == d_->palette
                ? band
                : band.convertToFormat(QImage::Format_Indexed8, d_->palette, Qt::ThresholdDither);
      break;
    case 12: src = band.convertToFormat(QImage::Format_Grayscale16); break;
    default: src = band.convertToFormat(QImage::Format_RGB888);
  }
  // Parts of the band beyond the raster's width or height are cut off.
  const int w = qMin(src.width(), d_->width);
  const int rows = qMin(src.height(), d_->height - top);
  for (int y = 0; y < rows; ++y) {
    // With a negative top, band rows that fall above row 0 are skipped.
    if (top + y < 0) continue;
    const uchar* s = src.constScanLine(y);
    uchar* dst = d_->pixels + d_->stride * (top + y);
    switch (d_->bits) {
      case 1:
        for (int x = 0; x < w; ++x) {
          // Bits are set one at a time, so destination bits past w keep their values.
          const bool bit = (s[x >> 3] >> (7 - (x & 7))) & 1;
          if (bit)
            dst[x >> 3] |= uchar(0x80 >> (x & 7));
          else
            dst[x >> 3] &= uchar(~(0x80 >> (x & 7)));
        }
        break;
      case 4:
        for (int x = 0; x < w; ++x) {
          const uchar v = s[x] & 0x0F;
          dst[x >> 1] = (x & 1) ? uchar((dst[x >> 1] & 0xF0) | v) : uchar((dst[x >> 1] & 0x0F) | (v << 4));
        }
        break;
      case 8: std::memcpy(dst, s, size_t(w)); break;
      case 12: {
        auto* in = reinterpret_cast<const quint16*>(s);
        auto* out = reinterpret_cast<quint16*>(dst);
        // Dropping the low 4 bits narrows 16-bit grey to 12 bits, the reverse of toImage.
        for (int x = 0; x < w; ++x) out[x] = quint16(in[x] >> 4);
        break;
      }
      default: std::memcpy(dst, s, size_t(w) * 3);
    }
  }
}

Raster Raster::fromImage(const QImage& image, int bits) {
  if (image.isNull()) return {};
  Raster r(image.width(), image.height(), bits);
  // The image's own colour table is kept only for a 1-bit Mono or 8-bit Indexed8 image with
  // exactly 2^bits colours. Any other image is converted by setRows to the default palette.
  if (bits <= 8 && image.format() == (bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8) &&
      image.colorCount() == (1 << bits))
    r.setPalette(image.colorTable());
  // The y resolution is taken only when the x resolution is set.
  if (image.dotsPerMeterX() > 0)
    r.setResolution(qRound(image.dotsPerMeterX() * 0.0254), qRound(image.dotsPerMeterY() * 0.0254));
  r.setRows(0, image);
  return r;
}

}  // namespace qx
