#pragma once
// An image held in memory at its own depth: 1, 4, 8, 12 (grey, two bytes a sample) or
// 24 bits per pixel (R, G, B bytes). Rows are padded to four bytes. Pixels of 1, 4 and
// 8 bits are palette indices, the most significant bits first. Copies share the pixels
// until one of them is written (scanLine), like QImage.

#include <QImage>
#include <QRect>
#include <QVector>
#include <memory>

namespace qx {

class Raster {
 public:
  Raster() = default;
  // A new image filled with zero bytes and the default palette of its depth (1 bit:
  // 0 black, 1 white; 4 and 8 bits: grey ramp). Throws AppError for a depth it does not
  // hold, a non-positive or absurd size, or when the memory cannot be had.
  Raster(int width, int height, int bits);

  bool isNull() const { return !d_; }
  int width() const;
  int height() const;
  int bits() const;
  qsizetype bytesPerLine() const;
  qint64 byteSize() const;  // bytes held for the pixels

  uchar* scanLine(int y);  // detaches shared pixels
  const uchar* constScanLine(int y) const;
  const uchar* scanLine(int y) const { return constScanLine(y); }

  double xRes() const;
  double yRes() const;
  void setResolution(double x, double y);

  // Palette of 1, 4 and 8-bit images (2, 16 or 256 entries); empty for 12 and 24 bits.
  const QVector<QRgb>& palette() const;
  void setPalette(const QVector<QRgb>& palette);
  bool isGreyPalette() const;

  // Slow per-pixel access for tests and small jobs.
  QRgb pixel(int x, int y) const;
  void setPixelIndex(int x, int y, uint index);  // 1, 4, 8 bits
  uint pixelIndex(int x, int y) const;

  // Every pixel set to the colour: the nearest palette entry for paletted images.
  void fill(QRgb color);

  // A copy of part of the image (clipped to it), same depth, palette and resolution.
  Raster copy(const QRect& rect) const;

  // A band of rows as a QImage sharing nothing with the raster: Mono, Indexed8,
  // Grayscale16 or RGB888. Used to paint, draw on or encode a part at a time.
  QImage toImage(int top, int rows) const;
  QImage toImage() const { return toImage(0, height()); }
  // Writes a QImage band of the same width back, converting it to the raster's depth.
  void setRows(int top, const QImage& band);
  // A whole QImage as a raster of the given depth (for small images: clipboard, tests).
  static Raster fromImage(const QImage& image, int bits);

  // Bytes the pixels of such an image take, padded rows included; 64-bit, never overflows.
  static qint64 memoryNeeded(qint64 width, qint64 height, int bits);
  // Bytes an image may take on this machine: the memory available now plus free swap.
  static qint64 machineMemoryLimit();
  static bool isSupportedDepth(int bits);
  static int storageBits(int bits) { return bits == 12 ? 16 : bits; }
  static QVector<QRgb> defaultPalette(int bits);

 private:
  struct Data;
  std::shared_ptr<Data> d_;
  void detach();
};

}  // namespace qx
