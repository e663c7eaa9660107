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
  int first;  // image pixels [first, last) covered by one zoomed pixel
  int last;
  int start;  // the pixels read: start, start + step, ... below last
  int step;
  int samples() const { return (last - start + step - 1) / step; }
};

// Every pixel of the span read, or (sampled) at most three spread over it.
Span makeSpan(int first, int last, bool sampled) {
  if (!sampled) return {first, last, first, 1};
  const int step = qMax(1, (last - first) / 2);
  return {first, last, first + step / 2, step};
}

// The image pixels covered by each zoomed pixel from..from+count-1 along one side.
std::vector<Span> spans(int from, int count, double percent, int length, bool sampled) {
  const int zoomed = TileScaler::zoomedLength(length, percent);
  std::vector<Span> out(size_t(qMax(count, 0)));
  int start = TileScaler::sourceStart(from, percent, length, zoomed);
  for (int i = 0; i < count; ++i) {
    const int next = TileScaler::sourceStart(from + i + 1, percent, length, zoomed);
    const int first = qMin(start, length - 1);
    out[size_t(i)] = makeSpan(first, qBound(first + 1, next, length), sampled);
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

// The colour of a zoomed 1-bit pixel with n of its total pixels set: a table per total,
// so that no pixel needs a division (zoomed pixels of one zoom have only a few totals).
class MonoColours {
 public:
  MonoColours(QRgb zero, QRgb one) : p0_(zero), p1_(one) {}
  const QRgb* table(quint64 total) {
    if (total > kMaxTable) return nullptr;
    if (tables_.size() <= total) tables_.resize(size_t(total) + 1);
    std::vector<QRgb>& t = tables_[size_t(total)];
    if (t.empty()) {
      t.resize(size_t(total) + 1);
      for (quint64 n = 0; n <= total; ++n) t[size_t(n)] = mix(n, total);
    }
    return t.data();
  }
  QRgb mix(quint64 n, quint64 total) const {
    return qRgb(int(mixChannel(qRed(p0_), qRed(p1_), n, total)), int(mixChannel(qGreen(p0_), qGreen(p1_), n, total)),
                int(mixChannel(qBlue(p0_), qBlue(p1_), n, total)));
  }

 private:
  static constexpr quint64 kMaxTable = 4096;
  QRgb p0_, p1_;
  std::vector<std::vector<QRgb>> tables_;
};

// One-bit images: count the set bits under each zoomed pixel, eight pixels a byte through
// a table, then mix the two palette colours by that share. Columns are always counted
// whole (a byte holds eight of them); rows may be sampled.
void scaleMono(const Raster& image, const std::vector<Span>& cols, const std::vector<Span>& rows, QImage& out) {
  // Bytes b0..b1 of a column; a column within one byte has m1 = 0 (b1 = b0).
  struct Cols {
    int b0, b1;
    uchar m0, m1;
  };
  std::vector<Cols> cb(cols.size());
  for (size_t c = 0; c < cols.size(); ++c) {
    const int x0 = cols[c].first, x1 = cols[c].last - 1;
    const uchar m0 = uchar(0xFF >> (x0 & 7)), m1 = uchar(0xFF << (7 - (x1 & 7)));
    cb[c] = (x0 >> 3) == (x1 >> 3) ? Cols{x0 >> 3, x0 >> 3, uchar(m0 & m1), 0} : Cols{x0 >> 3, x1 >> 3, m0, m1};
  }
  const QVector<QRgb>& pal = image.palette();
  MonoColours colours(pal.value(0, qRgb(0, 0, 0)), pal.value(1, qRgb(255, 255, 255)));
  std::vector<quint32> counts(cols.size());
  std::vector<const QRgb*> tables(cols.size());  // colour table of each column's total
  int tablesFor = -1;                            // for rows of this many samples
  const uchar* bitCounts = kBitCounts.data();
  auto countRow = [&](const uchar* line) {
    quint32* count = counts.data();
    for (const Cols& k : cb) {
      quint32 n = bitCounts[line[k.b0] & k.m0] + bitCounts[line[k.b1] & k.m1];
      for (int b = k.b0 + 1; b < k.b1; ++b) n += bitCounts[line[b]];
      *count++ += n;
    }
  };
  // Two rows at a time: half the passes over the columns.
  auto countRows = [&](const uchar* a, const uchar* b) {
    quint32* count = counts.data();
    for (const Cols& k : cb) {
      quint32 n = bitCounts[a[k.b0] & k.m0] + bitCounts[a[k.b1] & k.m1] + bitCounts[b[k.b0] & k.m0] +
                  bitCounts[b[k.b1] & k.m1];
      for (int i = k.b0 + 1; i < k.b1; ++i) n += bitCounts[a[i]] + bitCounts[b[i]];
      *count++ += n;
    }
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    std::fill(counts.begin(), counts.end(), 0u);
    const Span& rs = rows[r];
    int y = rs.start;
    for (; y + rs.step < rs.last; y += 2 * rs.step) countRows(image.constScanLine(y), image.constScanLine(y + rs.step));
    if (y < rs.last) countRow(image.constScanLine(y));
    const int h = rs.samples();
    if (h != tablesFor) {
      for (size_t c = 0; c < cols.size(); ++c)
        tables[c] = colours.table(quint64(h) * quint64(cols[c].last - cols[c].first));
      tablesFor = h;
    }
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(r)));
    for (size_t c = 0; c < cols.size(); ++c)
      dst[c] = tables[c] ? tables[c][counts[c]] : colours.mix(counts[c], quint64(h) * (cols[c].last - cols[c].first));
  }
}

struct Sum {
  quint64 r = 0, g = 0, b = 0;
};

// Deeper images: average the colours under each zoomed pixel (or of the sampled pixels).
// fetch(line, x) gives the colour of one pixel (12-bit grey: the 12-bit value in all three
// channels).
template <typename Fetch>
void scaleAverage(const Raster& image, const std::vector<Span>& cols, const std::vector<Span>& rows, QImage& out,
                  uint maxValue, Fetch fetch) {
  std::vector<Sum> sums(cols.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    std::fill(sums.begin(), sums.end(), Sum{});
    const Span& rs = rows[r];
    for (int y = rs.start; y < rs.last; y += rs.step) {
      const uchar* line = image.constScanLine(y);
      for (size_t c = 0; c < cols.size(); ++c) {
        Sum& s = sums[c];
        const Span& cs = cols[c];
        for (int x = cs.start; x < cs.last; x += cs.step) {
          const auto [cr, cg, cb] = fetch(line, x);
          s.r += cr;
          s.g += cg;
          s.b += cb;
        }
      }
    }
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(r)));
    const double h = rs.samples();
    for (size_t c = 0; c < cols.size(); ++c) {
      const double scale = 255.0 / (h * cols[c].samples() * maxValue);
      const Sum& s = sums[c];
      dst[c] = qRgb(int(double(s.r) * scale + 0.5), int(double(s.g) * scale + 0.5), int(double(s.b) * scale + 0.5));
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
  return scale(image, percent, rect, false);
}

QImage TileScaler::scaleQuick(const Raster& image, double percent, const QRect& rect) {
  return scale(image, percent, rect, true);
}

QImage TileScaler::scale(const Raster& image, double percent, const QRect& rect, bool sampled) {
  if (image.isNull() || rect.isEmpty()) return {};
  const std::vector<Span> cols = spans(rect.left(), rect.width(), percent, image.width(), sampled && image.bits() != 1);
  const std::vector<Span> rows = spans(rect.top(), rect.height(), percent, image.height(), sampled);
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
