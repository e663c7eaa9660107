/*
 * Converts a raster to 1, 4 or 8-bit paletted, 12-bit grey or 24-bit RGB. colorRes takes its
 * palette from targetPalette. For each row it either maps source indices through a lookup table
 * (paletted source, no dither), or expands the row to RGB. Expanded rows are thresholded on grey
 * for 1 bit, or get an optional ordered or clustered dither offset and a palette index from
 * NearestCache. fixedPalette and paletteMapping are also used on their own. removeBlackPixels
 * turns pure black into white in place.
 */
#include "platform/imaging/ColorReduction.h"

#include "platform/core/AppError.h"
#include "platform/imaging/RasterOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qx {

namespace {

// The weights add up to 256, so white gives (255*256)>>8 = 255 and black gives 0.
inline int greyOf(int r, int g, int b) { return (r * 77 + g * 151 + b * 28) >> 8; }

// Threshold matrices of the two dithers, values 0..15.
constexpr int kOrdered[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr int kClustered[4][4] = {{12, 5, 6, 13}, {4, 0, 1, 7}, {11, 3, 2, 8}, {15, 10, 9, 14}};

// x & 3 and y & 3 tile the 4x4 matrix over the whole image.
int matrixValue(int dither, int x, int y) {
  return dither == DitherCode::Clustered ? kClustered[y & 3][x & 3] : kOrdered[y & 3][x & 3];
}

// Gives 216 entries with levels 0, 51, ... 255 on each channel (5*51 = 255).
QVector<QRgb> cubePalette() {
  QVector<QRgb> pal;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) pal.append(qRgb(r * 51, g * 51, b * 51));
  return pal;
}

QVector<QRgb> standard16() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Truncates the palette, or pads it with black, to exactly n entries.
QVector<QRgb> padded(QVector<QRgb> pal, int n) {
  pal.resize(qMin<qsizetype>(pal.size(), n));
  while (pal.size() < n) pal.append(qRgb(0, 0, 0));
  return pal;
}

// Uses squared RGB distance. On a tie the first entry wins, and an empty palette gives index 0.
int nearest(const QVector<QRgb>& pal, int r, int g, int b) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < pal.size(); ++i) {
    const long dr = qRed(pal[i]) - r, dg = qGreen(pal[i]) - g, db = qBlue(pal[i]) - b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) bestDist = d, best = i;
  }
  return best;
}

// Nearest palette entries of colours, remembered at 6 bits a channel.
class NearestCache {
 public:
  // Holds 2^18 entries, one per 6-bit-per-channel colour, -1 meaning not yet looked up. `pal_` is
  // a reference, so the palette must outlive the cache.
  explicit NearestCache(const QVector<QRgb>& pal) : pal_(pal), cache_(size_t(1) << 18, -1) {}
  int find(int r, int g, int b) {
    // Dropping the low 2 bits means colours that differ only there share the index found for the
    // first of them. Example: (255, 0, 4) gives key (63 << 12) | 1.
    const size_t key = (size_t(r >> 2) << 12) | (size_t(g >> 2) << 6) | size_t(b >> 2);
    int& v = cache_[key];
    if (v < 0) v = nearest(pal_, r, g, b);
    return v;
  }

 private:
  const QVector<QRgb>& pal_;
  std::vector<int> cache_;
};

// Palette index of pixel x of a 1, 4 or 8-bit row.
inline int indexAt(const uchar* row, int bits, int x) {
  switch (bits) {
    // Bit 7 of a byte is the leftmost pixel.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
  }
}

// Bits are ORed in, so the target bits must be zero beforehand. At 1 bit only a 1 is ever written.
inline void putIndex(uchar* row, int bits, int x, int v) {
  switch (bits) {
    case 1:
      if (v) row[x >> 3] |= uchar(0x80 >> (x & 7));
      break;
    case 4: row[x >> 1] |= (x & 1) ? uchar(v) : uchar(v << 4); break;
    default: row[x] = uchar(v);
  }
}

// The colours an image uses most, at 5 bits a channel, as a palette of n entries.
QVector<QRgb> optimizedPalette(const Raster& src, int n) {
  // One counter per colour at 5 bits a channel, 32768 in all.
  std::vector<quint32> counts(size_t(1) << 15, 0);
  // Only every step-th row is sampled, to keep the count near four million pixels. Example:
  // 8000x2000 is 16,000,000 pixels, so every 4th row is read.
  const int step = qMax<qint64>(1, qint64(src.width()) * src.height() / 4000000);
  std::vector<uchar> rgb(size_t(src.width()) * 3);
  for (int y = 0; y < src.height(); y += step) {
    rowToRgb(src, y, rgb.data());
    for (int x = 0; x < src.width(); ++x)
      ++counts[(size_t(rgb[3 * x] >> 3) << 10) | (size_t(rgb[3 * x + 1] >> 3) << 5) | size_t(rgb[3 * x + 2] >> 3)];
  }
  std::vector<int> keys;
  for (int k = 0; k < int(counts.size()); ++k)
    if (counts[size_t(k)]) keys.push_back(k);
  // Sorted by count, highest first; the stable sort keeps ties in ascending colour order.
  std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) { return counts[size_t(a)] > counts[size_t(b)]; });
  QVector<QRgb> pal;
  for (int i = 0; i < int(keys.size()) && i < n; ++i) {
    const int k = keys[size_t(i)];
    // Maps 0..31 to 0..248 in steps of 8, with 31 going to 255 so that full intensity survives.
    auto level = [](int v) { return v == 31 ? 255 : v * 8; };
    pal.append(qRgb(level((k >> 10) & 31), level((k >> 5) & 31), level(k & 31)));
  }
  return padded(pal, n);
}

QVector<QRgb> targetPalette(const Raster& src, int bits, int paletteCode) {
  if (bits > 8) return {};
  const int n = 1 << bits;
  // 1 bit is always black and white, whatever the palette code.
  if (bits == 1) return fixedPalette(1);
  switch (paletteCode) {
    case PaletteCode::Optimized: return optimizedPalette(src, n);
    // 16 standard colours plus the 216 of the cube make 232. For 8 bits this is padded with black
    // to 256; for 4 bits it is cut to the first 16.
    case PaletteCode::Identity: return padded(standard16() + cubePalette(), n);
    case PaletteCode::Netscape: return bits == 4 ? standard16() : padded(cubePalette(), n);
    default: return fixedPalette(bits);
  }
}

}  // namespace

QVector<QRgb> fixedPalette(int bits) {
  switch (bits) {
    case 1: return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    case 4: return standard16();
    case 8: {
      QVector<QRgb> pal = cubePalette();
      // Adds 40 greys between black and white: i = 1 gives 6, and i = 40 gives 248. With the cube
      // that makes 256 entries.
      for (int i = 1; i <= 40; ++i) {
        const int g = i * 255 / 41;
        pal.append(qRgb(g, g, g));
      }
      return pal;
    }
    default: return {};
  }
}

QVector<int> paletteMapping(const QVector<QRgb>& from, const QVector<QRgb>& to) {
  QVector<int> map(from.size());
  for (int i = 0; i < from.size(); ++i) map[i] = nearest(to, qRed(from[i]), qGreen(from[i]), qBlue(from[i]));
  return map;
}

Raster colorRes(const Raster& src, int bits, int paletteCode, int ditherCode, const ProgressFn& progress) {
  if (src.isNull()) return {};
  if (!Raster::isSupportedDepth(bits))
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("Unsupported bits per pixel: %1").arg(bits));
  const QVector<QRgb> pal = targetPalette(src, bits, paletteCode);
  const bool dither = ditherCode != DitherCode::None && bits <= 8;
  // The source is returned as it is when its depth already matches, no dither is asked for, and
  // either the depth is over 8 or the palettes are equal.
  if (src.bits() == bits && !dither && (bits > 8 || src.palette() == pal)) return src;

  Raster dst(src.width(), src.height(), bits);  // refuses before allocating when it would not fit
  dst.setResolution(src.xRes(), src.yRes());
  if (bits <= 8) dst.setPalette(pal);
  ProgressReporter reporter(progress, src.height());
  if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Operation cancelled"));

  const int w = src.width();
  const bool paletted = src.bits() <= 8;
  // Without dithering a paletted image maps index to index.
  const QVector<int> lut = paletted && bits <= 8 && !dither ? paletteMapping(src.palette(), pal) : QVector<int>();
  std::vector<uchar> rgb(size_t(w) * 3);
  NearestCache cache(pal);
  // The offset is scaled to the step between palette levels, so the dither moves a colour about
  // one level at most.
  const int spread = bits == 4 ? 128 : 51;  // distance between neighbouring palette levels
  for (int y = 0; y < src.height(); ++y) {
    uchar* d = dst.scanLine(y);
    if (!lut.isEmpty()) {
      const uchar* s = src.constScanLine(y);
      for (int x = 0; x < w; ++x) putIndex(d, bits, x, lut[indexAt(s, src.bits(), x)]);
    } else {
      rowToRgb(src, y, rgb.data());
      for (int x = 0; x < w; ++x) {
        int r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
        switch (bits) {
          case 24: std::memcpy(d + 3 * x, rgb.data() + 3 * x, 3); break;
          // Grey is scaled to 0..4095: 255 gives 4095, and 0 gives 0.
          case 12: reinterpret_cast<quint16*>(d)[x] = quint16(greyOf(r, g, b) * 4095 / 255); break;
          case 1: {
            // Example: matrix value 0 gives a threshold of 8, and 15 gives 248. Without dithering
            // the threshold is a flat 128.
            const int threshold = dither ? (matrixValue(ditherCode, x, y) * 16 + 8) : 128;
            if (greyOf(r, g, b) >= threshold) d[x >> 3] |= uchar(0x80 >> (x & 7));
            break;
          }
          default:
            if (dither) {
              // Example with spread 51: matrix 0 gives -765/32 = -23 after truncation, and 15
              // gives +23.
              const int off = (matrixValue(ditherCode, x, y) * 2 - 15) * spread / 32;
              r = qBound(0, r + off, 255), g = qBound(0, g + off, 255), b = qBound(0, b + off, 255);
            }
            putIndex(d, bits, x, cache.find(r, g, b));
        }
      }
    }
    // Cancellation is checked on rows 0, 1024, 2048 and so on.
    if ((y & 1023) == 0) reporter.checkCancelled(y);
  }
  reporter.update(src.height());
  return dst;
}

void removeBlackPixels(Raster& image) {
  // A 1-bit image is left unchanged.
  if (image.isNull() || image.bits() == 1) return;
  const int w = image.width();
  if (image.bits() <= 8) {
    const QVector<QRgb>& pal = image.palette();
    // The replacement is whichever palette entry is nearest to white.
    const int white = nearest(pal, 255, 255, 255);
    QVector<bool> black(pal.size());
    bool any = false;
    // An entry counts as black when its RGB is zero; alpha is ignored.
    for (int i = 0; i < pal.size(); ++i) any |= (black[i] = (pal[i] & 0xFFFFFF) == 0);
    if (!any) return;
    for (int y = 0; y < image.height(); ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < w; ++x) {
        if (!black[indexAt(row, image.bits(), x)]) continue;
        if (image.bits() == 4)
          row[x >> 1] = (x & 1) ? uchar((row[x >> 1] & 0xF0) | white) : uchar((row[x >> 1] & 0x0F) | (white << 4));
        else
          row[x] = uchar(white);
      }
    }
    return;
  }
  for (int y = 0; y < image.height(); ++y) {
    uchar* row = image.scanLine(y);
    if (image.bits() == 12) {
      auto* p = reinterpret_cast<quint16*>(row);
      for (int x = 0; x < w; ++x)
        if (p[x] == 0) p[x] = 4095;
    } else {
      for (int x = 0; x < w; ++x)
        if (row[3 * x] == 0 && row[3 * x + 1] == 0 && row[3 * x + 2] == 0) std::memset(row + 3 * x, 255, 3);
    }
  }
}

}  // namespace qx
