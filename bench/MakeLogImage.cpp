// Writes a log-like 1-bit CCITT Group 4 TIFF for the benchmarks, with libtiff directly:
// a depth grid, several thin wandering curves and blocks of text-like marks, on white.
// With --scanned the plot looks scanned: ragged line edges, speckle and small blots of
// dirt, which make the file several times larger and slower to decode. Both kinds are
// the same for the same arguments (fixed seeds).
//
//   quorlex_make_log_image [--scanned] OUTPUT.tif [WIDTH HEIGHT [ROWS_PER_STRIP]]

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Curve {
  double center;
  double amplitude;
  double period;
  double phase;
  double drift = 0;
  int thickness;
  int lastX = -1;
};

class Row {
 public:
  explicit Row(int width) : width_(width), bytes_((width + 7) / 8) {}
  void clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }
  void set(int x) {
    if (x >= 0 && x < width_) bytes_[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  }
  void span(int a, int b) {
    if (a > b) std::swap(a, b);
    for (int x = std::max(a, 0); x <= std::min(b, width_ - 1); ++x) set(x);
  }
  uint8_t* data() { return bytes_.data(); }

 private:
  int width_;
  std::vector<uint8_t> bytes_;
};

// What a scanner adds to a clean plot: line edges that wander by a pixel, single-pixel
// speckle and blots of a few pixels that last a few rows.
class ScanNoise {
 public:
  explicit ScanNoise(int width) : width_(width), rng_(19937) {}

  // A pixel to the left or right of a line edge now and then.
  int jitter() {
    const double u = unit_(rng_);
    return u < 0.22 ? -1 : u > 0.78 ? 1 : 0;
  }

  void addTo(Row& row) {
    // Blots carried over from the rows above.
    for (size_t i = 0; i < blots_.size();) {
      Blot& b = blots_[i];
      row.span(b.x + jitter(), b.x + b.width - 1 + jitter());
      if (--b.rowsLeft <= 0) {
        blots_[i] = blots_.back();
        blots_.pop_back();
      } else {
        ++i;
      }
    }
    // Speckle: about forty specks on a row of 2550 pixels.
    const int specks = int(unit_(rng_) * 2 * kSpecksPerThousand * width_ / 1000);
    for (int i = 0; i < specks; ++i) {
      const int x = int(unit_(rng_) * width_);
      const double kind = unit_(rng_);
      if (kind < 0.8) {
        row.set(x);
      } else if (kind < 0.97) {
        row.span(x, x + 1);
      } else {
        const int w = 2 + int(unit_(rng_) * 4);
        row.span(x, x + w - 1);
        blots_.push_back({x, w, 1 + int(unit_(rng_) * 4)});
      }
    }
  }

 private:
  struct Blot {
    int x;
    int width;
    int rowsLeft;
  };
  static constexpr double kSpecksPerThousand = 15.7;  // pixels of a row
  int width_;
  std::mt19937 rng_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
  std::vector<Blot> blots_;
};

}  // namespace

int main(int argc, char** argv) {
  bool scanned = false;
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--scanned")
      scanned = true;
    else
      args.push_back(argv[i]);
  }
  argc = int(args.size());
  argv = args.data();
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [--scanned] OUTPUT.tif [WIDTH HEIGHT [ROWS_PER_STRIP]]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int width = argc > 3 ? std::atoi(argv[2]) : 2550;
  const int height = argc > 3 ? std::atoi(argv[3]) : 120000;
  const int rowsPerStrip = argc > 4 ? std::atoi(argv[4]) : 128;
  if (width <= 0 || height <= 0 || rowsPerStrip <= 0) {
    std::fprintf(stderr, "bad size\n");
    return 2;
  }
  const std::string temp = path + ".part";
  TIFF* tif = TIFFOpen(temp.c_str(), "w");
  if (!tif) return 1;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);

  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Tracks in the style of a log plot: depth column at the left, curve tracks right of it.
  const int depthTrack = width / 8;
  std::vector<Curve> curves;
  for (int i = 0; i < 5; ++i) {
    const double trackLeft = depthTrack + (width - depthTrack) * i / 5.0;
    const double trackWidth = (width - depthTrack) / 5.0;
    curves.push_back({trackLeft + trackWidth / 2, trackWidth * 0.35, 300.0 + 170.0 * i, unit(rng) * 6.28, 0,
                      1 + i % 2});
  }
  Row row(width);
  ScanNoise noise(width);
  // A line edge: where it is drawn, moved by the scan noise on a scanned plot.
  auto edge = [&](int x) { return scanned ? x + noise.jitter() : x; };
  int textUntil = -1;
  std::vector<int> glyphX;
  for (int y = 0; y < height; ++y) {
    row.clear();
    // Grid: thin vertical lines every 50 pixels in the tracks, heavier every 250.
    for (int x = depthTrack; x < width; x += 50) {
      const bool heavy = (x - depthTrack) % 250 == 0;
      if (scanned)
        row.span(edge(x), edge(heavy ? x + 1 : x));
      else
        row.span(x, heavy ? x + 1 : x);
    }
    row.span(edge(depthTrack - 2), edge(depthTrack));
    // Horizontal depth lines every 20 rows, heavier every 100.
    if (y % 20 == 0) row.span(edge(depthTrack), width - 1);
    if (y % 100 == 1) row.span(edge(depthTrack), width - 1);
    // Depth labels: a block of text-like marks every 500 rows in the depth column.
    if (y % 500 == 10) {
      textUntil = y + 24;
      glyphX.clear();
      for (int x = 20; x < depthTrack - 40; x += 22)
        if (unit(rng) < 0.8) glyphX.push_back(x);
    }
    if (y <= textUntil) {
      for (int gx : glyphX)
        for (int dx = 0; dx < 16; ++dx)
          if (unit(rng) < 0.35) row.set(gx + dx);
    }
    // Curves: joined from row to row so that they stay continuous.
    for (Curve& c : curves) {
      c.drift = std::clamp(c.drift + (unit(rng) - 0.5) * 2.0, -c.amplitude * 0.5, c.amplitude * 0.5);
      const int x = int(c.center + c.amplitude * 0.6 * std::sin(y / c.period + c.phase) + c.drift);
      const int from = c.lastX < 0 ? x : c.lastX;
      row.span(edge(from), edge(x + c.thickness - 1));
      c.lastX = x;
    }
    // Scattered specks, as scanning leaves them.
    if (unit(rng) < 0.3) row.set(int(unit(rng) * width));
    if (scanned) noise.addTo(row);
    if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) {
      TIFFClose(tif);
      std::remove(temp.c_str());
      return 1;
    }
  }
  TIFFClose(tif);
  if (std::rename(temp.c_str(), path.c_str()) != 0) return 1;
  return 0;
}
