/*
 * Resizes, changes the depth of, copies, flips and turns rasters one row at a time at their own
 * depth. rowToRgb expands any row to R, G, B bytes, and convertDepth reduces that back to the
 * target depth through a weighted grey level. resample picks source pixels through precomputed
 * column and row maps, or averages source areas for smooth reductions. The long loops report
 * progress to a ProgressReporter and check it for cancellation every 1024 rows, or every 256 rows
 * when averaging.
 */
#include "platform/imaging/RasterOps.h"

#include "platform/core/AppError.h"

#include <cstring>
#include <vector>

namespace qx {

namespace {

// Grey level 0..255 of a palette colour or 24-bit pixel.
inline int grey(int r, int g, int b) { return (r * 77 + g * 151 + b * 28) >> 8; }

// Nearest-neighbour copy of one source row into a destination row at the same depth.
void sampleRow(const Raster& src, int sy, Raster& dst, int dy, const std::vector<int>& xmap) {
  const uchar* s = src.constScanLine(sy);
  uchar* d = dst.scanLine(dy);
  const int w = dst.width();
  switch (src.bits()) {
    case 1:
      // Pixels are OR-ed into the row below, so it must start at zero, padding bytes included.
      std::memset(d, 0, size_t(dst.bytesPerLine()));
      for (int x = 0; x < w; ++x)
        if ((s[xmap[x] >> 3] >> (7 - (xmap[x] & 7))) & 1) d[x >> 3] |= uchar(0x80 >> (x & 7));
      break;
    case 4:
      std::memset(d, 0, size_t(dst.bytesPerLine()));
      for (int x = 0; x < w; ++x) {
        const int sx = xmap[x];
        // The even pixel of a pair sits in the high nibble. Source x 5 reads the low nibble of
        // byte 2.
        const uchar v = (sx & 1) ? (s[sx >> 1] & 0x0F) : (s[sx >> 1] >> 4);
        d[x >> 1] |= (x & 1) ? v : uchar(v << 4);
      }
      break;
    case 8:
      for (int x = 0; x < w; ++x) d[x] = s[xmap[x]];
      break;
    case 12: {
      auto* s16 = reinterpret_cast<const quint16*>(s);
      auto* d16 = reinterpret_cast<quint16*>(d);
      for (int x = 0; x < w; ++x) d16[x] = s16[xmap[x]];
      break;
    }
    default:
      for (int x = 0; x < w; ++x) std::memcpy(d + 3 * x, s + 3 * xmap[x], 3);
  }
}

}  // namespace

// Paletted rows are looked up in the raster's own palette. For 12 bits the top eight of the twelve
// bits become the grey level, so 4095 >> 4 = 255.
void rowToRgb(const Raster& src, int y, uchar* out) {
  const uchar* row = src.constScanLine(y);
  const int w = src.width();
  const QVector<QRgb>& pal = src.palette();
  switch (src.bits()) {
    case 1:
      for (int x = 0; x < w; ++x) {
        const QRgb c = pal[(row[x >> 3] >> (7 - (x & 7))) & 1];
        out[3 * x] = uchar(qRed(c)), out[3 * x + 1] = uchar(qGreen(c)), out[3 * x + 2] = uchar(qBlue(c));
      }
      break;
    case 4:
      for (int x = 0; x < w; ++x) {
        const QRgb c = pal[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
        out[3 * x] = uchar(qRed(c)), out[3 * x + 1] = uchar(qGreen(c)), out[3 * x + 2] = uchar(qBlue(c));
      }
      break;
    case 8:
      for (int x = 0; x < w; ++x) {
        const QRgb c = pal[row[x]];
        out[3 * x] = uchar(qRed(c)), out[3 * x + 1] = uchar(qGreen(c)), out[3 * x + 2] = uchar(qBlue(c));
      }
      break;
    case 12: {
      auto* s = reinterpret_cast<const quint16*>(row);
      for (int x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = uchar(s[x] >> 4);
      break;
    }
    default: std::memcpy(out, row, size_t(w) * 3);
  }
}

Raster resample(const Raster& src, int width, int height, int flags, const ProgressFn& progress) {
  if (src.isNull()) return {};
  Raster dst(width, height, src.bits());
  dst.setPalette(src.palette());
  dst.setResolution(src.xRes(), src.yRes());
  ProgressReporter reporter(progress, height);
  reporter.start();

  std::vector<int> xmap(static_cast<size_t>(width));
  // Each destination column samples the source column under its centre. For a source 10 wide and a
  // destination 4 wide, x = 0..3 gives (2x + 1) × 10 / 8 = 1, 3, 6, 8. The qMin keeps the index
  // inside the source.
  for (int x = 0; x < width; ++x) xmap[size_t(x)] = int(qMin<qint64>(src.width() - 1, (qint64(x) * 2 + 1) * src.width() / (2 * qint64(width))));

  // Area averaging for reductions of 8-bit grey, 12-bit and 24-bit images with a smooth
  // filter; paletted and 1-bit images keep their indices and are sampled.
  const bool average = flags != ResizeFlag::Plain && (src.bits() == 24 || src.bits() == 12 ||
                                                     (src.bits() == 8 && src.isGreyPalette())) &&
                       (width < src.width() || height < src.height());
  // Enlargements, Plain resizes, paletted images that are not grey, and 1- or 4-bit images all
  // take the sampled path, using the same centre rule for rows as for columns.
  if (!average) {
    for (int y = 0; y < height; ++y) {
      const int sy = int(qMin<qint64>(src.height() - 1, (qint64(y) * 2 + 1) * src.height() / (2 * qint64(height))));
      sampleRow(src, sy, dst, y, xmap);
      if ((y & 1023) == 0) reporter.checkCancelled(y);
    }
    reporter.update(height);
    return dst;
  }

  const int channels = src.bits() == 24 ? 3 : 1;
  std::vector<quint32> sums(static_cast<size_t>(width) * channels);
  std::vector<quint32> counts(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    // Destination row y averages source rows [y0, y1). For 10 source rows into 4, the ranges are
    // 0–2, 2–5, 5–7 and 7–10. When the image grows vertically, the qMax keeps at least one row in
    // each range.
    const int y0 = int(qint64(y) * src.height() / height);
    const int y1 = qMax(y0 + 1, int(qint64(y + 1) * src.height() / height));
    std::fill(sums.begin(), sums.end(), 0u);
    std::fill(counts.begin(), counts.end(), 0u);
    for (int sy = y0; sy < y1 && sy < src.height(); ++sy) {
      const uchar* s = src.constScanLine(sy);
      for (int x = 0; x < width; ++x) {
        // Columns are split the same way as rows. The bounds are recomputed for every source row
        // instead of being kept in a table.
        const int x0 = int(qint64(x) * src.width() / width);
        const int x1 = qMax(x0 + 1, int(qint64(x + 1) * src.width() / width));
        for (int sx = x0; sx < x1 && sx < src.width(); ++sx) {
          if (channels == 3) {
            sums[size_t(x) * 3] += s[3 * sx];
            sums[size_t(x) * 3 + 1] += s[3 * sx + 1];
            sums[size_t(x) * 3 + 2] += s[3 * sx + 2];
          } else if (src.bits() == 12) {
            sums[size_t(x)] += reinterpret_cast<const quint16*>(s)[sx];
          } else {
            sums[size_t(x)] += s[sx];
          }
          ++counts[size_t(x)];
        }
      }
    }
    uchar* d = dst.scanLine(y);
    for (int x = 0; x < width; ++x) {
      // Every range holds at least one pixel, so the qMax of 1 only guards the division.
      const quint32 n = qMax<quint32>(1, counts[size_t(x)]);
      if (channels == 3) {
        for (int c = 0; c < 3; ++c) d[3 * x + c] = uchar(sums[size_t(x) * 3 + c] / n);
      } else if (src.bits() == 12) {
        reinterpret_cast<quint16*>(d)[x] = quint16(sums[size_t(x)] / n);
      } else {
        d[x] = uchar(sums[size_t(x)] / n);
      }
    }
    if ((y & 255) == 0) reporter.checkCancelled(y);
  }
  reporter.update(height);
  return dst;
}

Raster convertDepth(const Raster& src, int bits, const ProgressFn& progress) {
  if (src.isNull()) return {};
  // Same depth: the source itself is returned. Raster copies share pixels until one of them is
  // written.
  if (bits == src.bits()) return src;
  // The new raster carries the default palette of its depth, so the grey values written below
  // index a black-and-white pair or a grey ramp.
  Raster dst(src.width(), src.height(), bits);
  dst.setResolution(src.xRes(), src.yRes());
  ProgressReporter reporter(progress, src.height());
  reporter.start();
  std::vector<uchar> rgb(static_cast<size_t>(src.width()) * 3);
  const int w = src.width();
  for (int y = 0; y < src.height(); ++y) {
    rowToRgb(src, y, rgb.data());
    uchar* d = dst.scanLine(y);
    switch (bits) {
      case 1:
        // Default 1-bit palette: 0 black, 1 white.
        std::memset(d, 0, size_t(dst.bytesPerLine()));
        for (int x = 0; x < w; ++x)
          if (grey(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]) >= 128) d[x >> 3] |= uchar(0x80 >> (x & 7));
        break;
      case 4:
        std::memset(d, 0, size_t(dst.bytesPerLine()));
        for (int x = 0; x < w; ++x) {
          // The grey level is rounded to 0..15: grey 128 gives (1920 + 127) / 255 = 8.
          const uchar v = uchar((grey(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]) * 15 + 127) / 255);
          d[x >> 1] |= (x & 1) ? v : uchar(v << 4);
        }
        break;
      case 8:
        for (int x = 0; x < w; ++x) d[x] = uchar(grey(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]));
        break;
      case 12: {
        auto* d16 = reinterpret_cast<quint16*>(d);
        // 0..255 is stretched to 0..4095 by truncation: 255 gives 4095, 128 gives 2055.
        for (int x = 0; x < w; ++x) d16[x] = quint16(grey(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]) * 4095 / 255);
        break;
      }
      default: std::memcpy(d, rgb.data(), size_t(w) * 3);
    }
    if ((y & 1023) == 0) reporter.checkCancelled(y);
  }
  reporter.update(src.height());
  return dst;
}

void copyRect(const Raster& src, const QRect& rect, Raster& dst, int x, int y) {
  // A null image or a depth mismatch leaves dst untouched, without any error.
  if (src.isNull() || dst.isNull() || src.bits() != dst.bits()) return;
  QRect r = rect.intersected(QRect(0, 0, src.width(), src.height()));
  // Clip against the destination.
  const QRect target = QRect(x, y, r.width(), r.height()).intersected(QRect(0, 0, dst.width(), dst.height()));
  if (target.isEmpty()) return;
  // The source rectangle moves by as much as the target was clipped. With x = -2, the target
  // starts at 0 and the source starts two pixels further right.
  r = QRect(r.left() + (target.left() - x), r.top() + (target.top() - y), target.width(), target.height());
  const int sb = Raster::storageBits(src.bits());
  // 12- and 24-bit pixels are whole bytes and always pass this test. Only 1- and 4-bit rectangles
  // that start or end inside a byte fall back to pixel-by-pixel copying.
  const bool byteAligned = (qint64(r.left()) * sb) % 8 == 0 && (qint64(target.left()) * sb) % 8 == 0 &&
                           (qint64(r.width()) * sb) % 8 == 0;
  for (int row = 0; row < r.height(); ++row) {
    if (byteAligned) {
      std::memcpy(dst.scanLine(target.top() + row) + qint64(target.left()) * sb / 8,
                  src.constScanLine(r.top() + row) + qint64(r.left()) * sb / 8, size_t(qint64(r.width()) * sb / 8));
    } else {
      for (int col = 0; col < r.width(); ++col)
        dst.setPixelIndex(target.left() + col, target.top() + row, src.pixelIndex(r.left() + col, r.top() + row));
    }
  }
}

void copyPalette(const Raster& src, Raster& dst) {
  if (dst.isNull()) return;
  // A palette is copied only when both images are paletted at the same depth. Otherwise dst keeps
  // its own palette, and fill then picks the entry nearest white.
  if (dst.bits() <= 8 && dst.bits() == src.bits()) dst.setPalette(src.palette());
  dst.fill(qRgb(255, 255, 255));
}

void copyResolution(const Raster& src, Raster& dst) { dst.setResolution(src.xRes(), src.yRes()); }

void flipVertical(Raster& image) {
  if (image.isNull()) return;
  // Whole padded rows are swapped. With an odd height the middle row stays where it is.
  const size_t n = size_t(image.bytesPerLine());
  std::vector<uchar> tmp(n);
  for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
    uchar* a = image.scanLine(top);
    uchar* b = image.scanLine(bottom);
    std::memcpy(tmp.data(), a, n);
    std::memcpy(a, b, n);
    std::memcpy(b, tmp.data(), n);
  }
}

void mirrorHorizontal(Raster& image) {
  if (image.isNull()) return;
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    // Byte-sized pixels (one, two or three bytes) are swapped byte by byte. 1- and 4-bit pixels
    // share bytes, so they go through the index accessors.
    if (image.bits() == 8 || image.bits() == 24 || image.bits() == 12) {
      uchar* row = image.scanLine(y);
      const int bpp = Raster::storageBits(image.bits()) / 8;
      for (int a = 0, b = w - 1; a < b; ++a, --b)
        for (int k = 0; k < bpp; ++k) std::swap(row[a * bpp + k], row[b * bpp + k]);
      continue;
    }
    for (int a = 0, b = w - 1; a < b; ++a, --b) {
      const uint pa = image.pixelIndex(a, y), pb = image.pixelIndex(b, y);
      image.setPixelIndex(a, y, pb);
      image.setPixelIndex(b, y, pa);
    }
  }
}

Raster rotate90(const Raster& src, const ProgressFn& progress) {
  if (src.isNull()) return {};
  const int w = src.width(), h = src.height();
  // Width and height swap places, and the constructor's zero-filled pixels let the 1-bit case
  // below set bits with OR.
  Raster dst(h, w, src.bits());
  dst.setPalette(src.palette());
  dst.setResolution(src.yRes(), src.xRes());
  ProgressReporter reporter(progress, h);
  reporter.start();
  // Source pixel (x, y) goes to (h - 1 - y, x).
  for (int y = 0; y < h; ++y) {
    const uchar* s = src.constScanLine(y);
    const int dx = h - 1 - y;
    switch (src.bits()) {
      case 1: {
        const uchar mask = uchar(0x80 >> (dx & 7));
        for (int x = 0; x < w; ++x)
          if ((s[x >> 3] >> (7 - (x & 7))) & 1) dst.scanLine(x)[dx >> 3] |= mask;
        break;
      }
      case 8:
        for (int x = 0; x < w; ++x) dst.scanLine(x)[dx] = s[x];
        break;
      case 24:
        for (int x = 0; x < w; ++x) std::memcpy(dst.scanLine(x) + 3 * dx, s + 3 * x, 3);
        break;
      default:
        // For other depths, each pixel is moved through the slower index accessors.
        for (int x = 0; x < w; ++x) dst.setPixelIndex(dx, x, src.pixelIndex(x, y));
    }
    if ((y & 1023) == 0) reporter.checkCancelled(y);
  }
  reporter.update(h);
  return dst;
}

}  // namespace qx
