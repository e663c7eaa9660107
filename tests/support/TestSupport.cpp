/*
 * Builds the shared test fixtures: folders that delete themselves, images whose pixel values are a
 * fixed function of position, a pixel-by-pixel comparison, a canned file-dialog answer and raw
 * byte file reads and writes.
 */
#include "support/TestSupport.h"

#include <QFile>

namespace qx::test {

// With auto-remove on, the folder and everything a test wrote into it disappear when the
// TempFolder is destroyed.
TempFolder::TempFolder() { dir_.setAutoRemove(true); }

Raster patternRaster(int width, int height, int bits, double dpi) {
  Raster r(width, height, bits);
  r.setResolution(dpi, dpi);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Mixing x, y and their product makes neighbouring pixels and rows differ; for example x=2,
      // y=1 gives 14+13+2=29, which at 4 bits is index 13.
      const uint v = uint(x * 7 + y * 13 + (x * y) % 5);
      switch (bits) {
        case 1: r.setPixelIndex(x, y, ((x / 3 + y / 2) % 3) == 0 ? 0u : 1u); break;
        case 4: r.setPixelIndex(x, y, v & 0x0F); break;
        case 8: r.setPixelIndex(x, y, v & 0xFF); break;
        case 12: r.setPixelIndex(x, y, (v * 17) & 0x0FFF); break;
        // Any other depth, such as 24, gets an RGB value with a differently scaled copy of v in
        // each byte.
        default: r.setPixelIndex(x, y, ((v * 3) & 0xFF) << 16 | ((v * 5) & 0xFF) << 8 | (v & 0xFF));
      }
    }
  return r;
}

bool sameImage(const Raster& a, const Raster& b) {
  // Size and depth are compared first so the pixel loop never reads past the smaller image.
  if (a.width() != b.width() || a.height() != b.height() || a.bits() != b.bits()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

FileDialogResult chosenFile(const QString& path, int filterIndex) {
  FileDialogResult r;
  r.accepted = true;
  r.paths = {path};
  r.filterIndex = filterIndex;
  return r;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // If the file cannot be opened nothing is written; readBytes then returns an empty array.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qx::test
