#pragma once
// Helpers of the codec tests: running the installed image tools, writing TIFF layouts
// this program does not write itself, and comparing images quickly.

#include "platform/imaging/Raster.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <tiffio.h>

namespace qx::test {

// Runs a program and returns its standard output and error; exitCode gets its status.
QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr);

// Writes a one-page TIFF with libtiff: the sample function gives the bytes of row y.
struct TiffSpec {
  int width = 8;
  int height = 8;
  uint16_t bps = 8;
  uint16_t spp = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t resUnit = RESUNIT_INCH;
  float xRes = 0;
  uint16_t extraSamples = 0;  // 1: one unassociated alpha sample
  int pages = 1;
};
void writeTiff(const QString& path, const TiffSpec& spec, const std::function<QByteArray(int plane, int y)>& row);

// Byte-exact comparison of the pixel bytes of two images (padding ignored), fast for big
// images; pixel-by-pixel colour comparison with sameImage stays for small ones.
bool samePixels(const Raster& a, const Raster& b);

// A fast 1-bit pattern for large images: stripes that change with x and y.
Raster bigMonoRaster(int width, int height);

// An image of gentle gradients (8-bit grey or 24-bit colour), for lossy compression.
Raster smoothRaster(int width, int height, int bits);

// Largest difference of a colour channel between two images of the same size.
int maxColourDifference(const Raster& a, const Raster& b);

}  // namespace qx::test
