/*
 * Builds 256-entry lookup curves for brightness and contrast and applies them either to a palette
 * or to every pixel. It resizes images by sending smooth 1-bit reductions to an area-counting
 * routine and everything else to the general resampler. Both pixel loops report progress every
 * 1024 rows and throw a Cancelled error when the reporter says stop.
 */
#include "convert/ImageAdjust.h"

#include "platform/core/AppError.h"
#include "platform/imaging/RasterOps.h"
#include "workspace/MemoryCheck.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qx {

namespace {

using Curve = std::array<uchar, 256>;

Curve brightnessCurve(int level) {
  Curve c{};
  // The shift is level / 1000 of 255, rounded: level 500 gives 128, so 200 becomes 255 after the
  // clamp.
  const int shift = int(std::lround(level * 255.0 / 1000.0));
  for (int v = 0; v < 256; ++v) c[size_t(v)] = uchar(qBound(0, v + shift, 255));
  return c;
}

Curve contrastCurve(int level) {
  Curve c{};
  // Positive levels steepen the line through 127.5 and negative ones flatten it. Level 500 gives k
  // 2, so 100 becomes 73; -1000 gives k 0, so every value becomes 128; 1000 gives k 1000, leaving
  // only 0 and 255. The 0.001 floor keeps the division finite.
  const double k = level >= 0 ? 1.0 / qMax(0.001, 1.0 - level / 1000.0) : 1.0 + level / 1000.0;
  for (int v = 0; v < 256; ++v) c[size_t(v)] = uchar(qBound(0, int(std::lround(127.5 + (v - 127.5) * k)), 255));
  return c;
}

// The curve applied to every channel: to the palette of paletted images, else to the pixels.
Raster applyCurve(const Raster& src, const Curve& curve, const ProgressFn& progress) {
  if (src.isNull()) return {};
  Raster out = src;
  // Images of 8 bits or fewer, 1-bit included, change only their palette entries, so no pixel is
  // visited.
  if (src.bits() <= 8) {
    QVector<QRgb> pal = src.palette();
    for (QRgb& p : pal) p = qRgb(curve[size_t(qRed(p))], curve[size_t(qGreen(p))], curve[size_t(qBlue(p))]);
    out.setPalette(pal);
    return out;
  }
  ProgressReporter reporter(progress, src.height());
  const int w = src.width();
  for (int y = 0; y < out.height(); ++y) {
    uchar* row = out.scanLine(y);
    if (src.bits() == 12) {
      auto* p = reinterpret_cast<quint16*>(row);
      for (int x = 0; x < w; ++x) {
        // 12-bit samples pass through the 8-bit curve by their top eight bits and are scaled back:
        // 4095 gives index 255, and a curve value of 255 gives 4095.
        const int v8 = p[x] >> 4;
        p[x] = quint16(curve[size_t(v8)] * 4095 / 255);
      }
    } else {
      for (int i = 0; i < 3 * w; ++i) row[i] = curve[row[i]];
    }
    // Progress is checked at rows 0, 1024, 2048 and so on; a refusal from the reporter aborts with
    // an exception, and src keeps its pixels.
    if ((y & 1023) == 0 && !reporter.update(y)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Operation cancelled"));
  }
  return out;
}

// 1-bit reduction by area: black when a quarter of the source area or more is black.
Raster reduceOneBit(const Raster& src, int width, int height, const ProgressFn& progress) {
  Raster dst(width, height, 1);
  dst.setPalette(src.palette());
  dst.setResolution(src.xRes(), src.yRes());
  // Which palette index is black (the darker entry).
  const QVector<QRgb>& pal = src.palette();
  // When both entries are equally grey, index 0 is taken as black.
  const int blackIndex = qGray(pal.value(0)) <= qGray(pal.value(1)) ? 0 : 1;
  const int sw = src.width();
  // The destination column of each source column, and each column's area in source columns.
  std::vector<int> colOf(static_cast<size_t>(sw));
  std::vector<int> colStart(static_cast<size_t>(width) + 1);
  // Column boundaries come from integer division: 10 source columns into 4 give starts 0, 2, 5, 7,
  // 10, so the areas are 2, 3, 2 and 3 columns.
  for (int x = 0; x <= width; ++x) colStart[size_t(x)] = int(qint64(x) * sw / width);
  for (int x = 0; x < width; ++x)
    for (int sx = colStart[size_t(x)]; sx < qMax(colStart[size_t(x)] + 1, colStart[size_t(x) + 1]) && sx < sw; ++sx)
      colOf[size_t(sx)] = x;
  std::vector<int> black(static_cast<size_t>(width));
  // A whole byte equal to this is eight white pixels and is skipped.
  const uchar whiteByte = blackIndex == 0 ? 0xFF : 0x00;
  ProgressReporter reporter(progress, height);
  for (int y = 0; y < height; ++y) {
    const int y0 = int(qint64(y) * src.height() / height);
    const int y1 = qMax(y0 + 1, int(qint64(y + 1) * src.height() / height));
    std::fill(black.begin(), black.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const uchar* s = src.constScanLine(sy);
      for (int b = 0, nb = (sw + 7) / 8; b < nb; ++b) {
        if (s[b] == whiteByte) continue;  // most of a log is white: skip a byte at a time
        const uint bitsBlack = blackIndex == 0 ? uint(~s[b]) & 0xFFu : uint(s[b]);
        for (int k = 0; k < 8; ++k) {
          const int sx = b * 8 + k;
          if (sx < sw && (bitsBlack & (0x80u >> k))) ++black[size_t(colOf[size_t(sx)])];
        }
      }
    }
    uchar* d = dst.scanLine(y);
    const int rows = y1 - y0;
    for (int x = 0; x < width; ++x) {
      const int cols = qMax(1, colStart[size_t(x) + 1] - colStart[size_t(x)]);
      // A quarter or more of the area makes the pixel black: with 3 rows by 3 columns, 3 black
      // pixels are enough (12 >= 9), but 2 are not (8 < 9).
      const bool isBlack = black[size_t(x)] * 4 >= rows * cols && black[size_t(x)] > 0;
      const int index = isBlack ? blackIndex : 1 - blackIndex;
      // Only the bits of palette index 1 are set, by OR-ing them into the row.
      if (index) d[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    if ((y & 1023) == 0 && !reporter.update(y)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Operation cancelled"));
  }
  return dst;
}

}  // namespace

int checkLevelRange(int level) { return qBound(-1000, level, 1000); }

Raster changeBrightness(const Raster& src, int level, const ProgressFn& progress) {
  return applyCurve(src, brightnessCurve(checkLevelRange(level)), progress);
}

Raster changeContrast(const Raster& src, int level, const ProgressFn& progress) {
  return applyCurve(src, contrastCurve(checkLevelRange(level)), progress);
}

int resizeFlagsOfQuality(int index) {
  return index == 1 ? ResizeFlag::Smooth : index == 2 ? ResizeFlag::Best : ResizeFlag::Plain;
}

Raster resizeImage(const Raster& src, int width, int height, int flags, const ProgressFn& progress) {
  if (src.isNull()) return {};
  if (width <= 0 || height <= 0)
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("Invalid image size %1 x %2").arg(width).arg(height));
  // Only a reduction in both directions with a non-Plain flag goes to the area count; an
  // enlargement or a Plain resize goes to resample.
  if (src.bits() == 1 && flags != ResizeFlag::Plain && width <= src.width() && height <= src.height())
    return reduceOneBit(src, width, height, progress);
  return resample(src, width, height, flags, progress);
}

QString memoryRefusal(const QString& fileName, qint64 width, qint64 height, int bits) {
  const qint64 needed = Raster::memoryNeeded(width, height, bits);
  // Each side is also held to 2^20 pixels, however much memory there is.
  if (needed <= Raster::machineMemoryLimit() && width <= (1 << 20) && height <= (1 << 20)) return {};
  return insufficientMemoryText(fileName, needed);
}

}  // namespace qx
