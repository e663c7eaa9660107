#include "platform/imaging/view/TileScaler.h"

#include "platform/core/AppError.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace qx {

namespace {

constexpr std::array<uchar, 256> makeBitCounts() {
  std::array<uchar, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int n = 0;
    for (int b = i; b; b >>= 1) n += b & 1;
    t[size_t(i)] = uchar(n);
  }
  return t;
}
constexpr std::array<uchar, 256> kBitCounts = makeBitCounts();

struct Span {
  int first;  // image pixels [first, last)
  int last;
};

// The image pixels covered by each zoomed pixel from..from+count-1 along one side.
std::vector<Span> spans(int from, int count, double percent, int length) {
  const int zoomed = TileScaler::zoomedLength(length, percent);
  std::vector<Span> out(size_t(qMax(count, 0)));
  int start = TileScaler::sourceStart(from, percent, length, zoomed);
  for (int i = 0; i < count; ++i) {
    const int next = TileScaler::sourceStart(from + i + 1, percent, length, zoomed);
    const int first = qMin(start, length - 1);
    out[size_t(i)] = {first, qBound(first + 1, next, length)};
    start = next;
  }
  return out;
}

QImage newImage(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  if (img.isNull()) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  return img;
}

inline uint mixChannel(uint a, uint b, quint64 nb, quint64 total) {
  return uint((a * (total - nb) + b * nb + total / 2) / total);
}

// One-bit images: count the set bits under each zoomed pixel, then mix the two palette
// colours by that share.
void scaleMono(const Raster& image, const std::vector<Span>& cols, const std::vector<Span>& rows, QImage& out) {
  struct Cols {
    int b0, b1;
    uchar m0, m1;
  };
  std::vector<Cols> cb(cols.size());
  for (size_t c = 0; c < cols.size(); ++c) {
    const int x0 = cols[c].first, x1 = cols[c].last - 1;
    cb[c] = {x0 >> 3, x1 >> 3, uchar(0xFF >> (x0 & 7)), uchar(0xFF << (7 - (x1 & 7)))};
  }
  const QVector<QRgb>& pal = image.palette();
  const QRgb p0 = pal.value(0, qRgb(0, 0, 0)), p1 = pal.value(1, qRgb(255, 255, 255));
  std::vector<quint32> counts(cols.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    std::fill(counts.begin(), counts.end(), 0u);
    for (int y = rows[r].first; y < rows[r].last; ++y) {
      const uchar* line = image.constScanLine(y);
      for (size_t c = 0; c < cb.size(); ++c) {
        const Cols& k = cb[c];
        if (k.b0 == k.b1) {
          counts[c] += kBitCounts[line[k.b0] & k.m0 & k.m1];
        } else {
          quint32 n = kBitCounts[line[k.b0] & k.m0] + kBitCounts[line[k.b1] & k.m1];
          for (int b = k.b0 + 1; b < k.b1; ++b) n += kBitCounts[line[b]];
          counts[c] += n;
        }
      }
    }
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(r)));
    const quint64 h = quint64(rows[r].last - rows[r].first);
    for (size_t c = 0; c < cols.size(); ++c) {
      const quint64 total = h * quint64(cols[c].last - cols[c].first);
      const quint64 n = counts[c];
      dst[c] = qRgb(int(mixChannel(qRed(p0), qRed(p1), n, total)), int(mixChannel(qGreen(p0), qGreen(p1), n, total)),
                    int(mixChannel(qBlue(p0), qBlue(p1), n, total)));
    }
  }
}

struct Sum {
  quint64 r = 0, g = 0, b = 0;
};

// Deeper images: average the colours under each zoomed pixel. fetch(line, x) gives the
// colour of one pixel as QRgb (12-bit grey: the 12-bit value in all three channels).
template <typename Fetch>
void scaleAverage(const Raster& image, const std::vector<Span>& cols, const std::vector<Span>& rows, QImage& out,
                  uint maxValue, Fetch fetch) {
  std::vector<Sum> sums(cols.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    std::fill(sums.begin(), sums.end(), Sum{});
    for (int y = rows[r].first; y < rows[r].last; ++y) {
      const uchar* line = image.constScanLine(y);
      for (size_t c = 0; c < cols.size(); ++c) {
        Sum& s = sums[c];
        for (int x = cols[c].first; x < cols[c].last; ++x) {
          const auto [cr, cg, cb] = fetch(line, x);
          s.r += cr;
          s.g += cg;
          s.b += cb;
        }
      }
    }
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(r)));
    const quint64 h = quint64(rows[r].last - rows[r].first);
    for (size_t c = 0; c < cols.size(); ++c) {
      const quint64 total = h * quint64(cols[c].last - cols[c].first) * maxValue;
      const Sum& s = sums[c];
      dst[c] = qRgb(int((s.r * 255 + total / 2) / total), int((s.g * 255 + total / 2) / total),
                    int((s.b * 255 + total / 2) / total));
    }
  }
}

struct Rgb {
  uint r, g, b;
};

std::array<Rgb, 256> paletteTable(const Raster& image) {
  std::array<Rgb, 256> t{};
  const QVector<QRgb>& pal = image.palette();
  for (int i = 0; i < 256; ++i) {
    const QRgb c = pal.value(i, qRgb(0, 0, 0));
    t[size_t(i)] = {uint(qRed(c)), uint(qGreen(c)), uint(qBlue(c))};
  }
  return t;
}

// The eight colours of every byte of a 1-bit row, most significant bit first.
std::vector<QRgb> monoByteTable(QRgb zero, QRgb one) {
  std::vector<QRgb> t(256 * 8);
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i) t[size_t(b * 8 + i)] = ((b >> (7 - i)) & 1) ? one : zero;
  return t;
}

}  // namespace

int TileScaler::zoomedLength(int length, double percent) {
  if (length <= 0) return 0;
  const double z = qBound(kMinZoom, percent, kMaxZoom);
  const double v = std::round(double(length) * z / 100.0);
  return int(qBound(1.0, v, double(1 << 30)));
}

int TileScaler::sourceStart(int v, double percent, int length, int zoomed) {
  if (v <= 0) return 0;
  if (v >= zoomed) return length;
  const double z = qBound(kMinZoom, percent, kMaxZoom);
  const double s = std::floor(double(v) * 100.0 / z + 1e-7);
  return int(qMin(s, double(length)));
}

QImage TileScaler::scaleDown(const Raster& image, double percent, const QRect& rect) {
  if (image.isNull() || rect.isEmpty()) return {};
  const std::vector<Span> cols = spans(rect.left(), rect.width(), percent, image.width());
  const std::vector<Span> rows = spans(rect.top(), rect.height(), percent, image.height());
  QImage out = newImage(rect.width(), rect.height());
  switch (image.bits()) {
    case 1: scaleMono(image, cols, rows, out); break;
    case 4: {
      const auto pal = paletteTable(image);
      scaleAverage(image, cols, rows, out, 255, [&pal](const uchar* line, int x) {
        const Rgb& c = pal[(x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4)];
        return std::array<uint, 3>{c.r, c.g, c.b};
      });
      break;
    }
    case 8: {
      const auto pal = paletteTable(image);
      scaleAverage(image, cols, rows, out, 255, [&pal](const uchar* line, int x) {
        const Rgb& c = pal[line[x]];
        return std::array<uint, 3>{c.r, c.g, c.b};
      });
      break;
    }
    case 12:
      scaleAverage(image, cols, rows, out, 4095, [](const uchar* line, int x) {
        quint16 v;
        std::memcpy(&v, line + 2 * x, 2);
        const uint g = qMin<uint>(v, 4095);
        return std::array<uint, 3>{g, g, g};
      });
      break;
    default:
      scaleAverage(image, cols, rows, out, 255, [](const uchar* line, int x) {
        const uchar* p = line + 3 * x;
        return std::array<uint, 3>{p[0], p[1], p[2]};
      });
  }
  return out;
}

QImage TileScaler::convertRect(const Raster& image, const QRect& rect) {
  if (image.isNull()) return {};
  const QRect r = rect.intersected(QRect(0, 0, image.width(), image.height()));
  if (r.isEmpty()) return {};
  QImage out = newImage(r.width(), r.height());
  const QVector<QRgb>& pal = image.palette();
  std::array<QRgb, 256> colors{};
  for (int i = 0; i < 256; ++i) colors[size_t(i)] = pal.value(i, qRgb(0, 0, 0)) | 0xFF000000u;
  const int x0 = r.left(), w = r.width();
  std::vector<QRgb> monoBytes;
  for (int y = 0; y < r.height(); ++y) {
    const uchar* line = image.constScanLine(r.top() + y);
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    switch (image.bits()) {
      case 1: {
        // Single pixels up to a byte boundary, then eight pixels a byte from the table.
        int i = 0;
        for (; i < w && ((x0 + i) & 7); ++i) {
          const int x = x0 + i;
          dst[i] = colors[(line[x >> 3] >> (7 - (x & 7))) & 1];
        }
        if (monoBytes.empty()) monoBytes = monoByteTable(colors[0], colors[1]);
        for (; i + 8 <= w; i += 8)
          std::memcpy(dst + i, &monoBytes[size_t(line[(x0 + i) >> 3]) * 8], 8 * sizeof(QRgb));
        for (; i < w; ++i) {
          const int x = x0 + i;
          dst[i] = colors[(line[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
      }
      case 4:
        for (int i = 0; i < w; ++i) {
          const int x = x0 + i;
          dst[i] = colors[(x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4)];
        }
        break;
      case 8:
        for (int i = 0; i < w; ++i) dst[i] = colors[line[x0 + i]];
        break;
      case 12:
        for (int i = 0; i < w; ++i) {
          quint16 v;
          std::memcpy(&v, line + 2 * (x0 + i), 2);
          const int g = qMin<int>(v, 4095) >> 4;
          dst[i] = qRgb(g, g, g);
        }
        break;
      default:
        for (int i = 0; i < w; ++i) {
          const uchar* p = line + 3 * (x0 + i);
          dst[i] = qRgb(p[0], p[1], p[2]);
        }
    }
  }
  return out;
}

}  // namespace qx
