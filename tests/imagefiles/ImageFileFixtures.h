#pragma once
// Small image files of the kinds the open rules tell apart.

#include <QString>

namespace qx::test {

// A 1-bit PackBits TIFF that the program loads.
void writeGoodTiff(const QString& path);
// An 8-bit LZW-compressed TIFF written by libtiff.
void writeLzwTiff(const QString& path);
// A one-pixel GIF.
void writeGif(const QString& path);

}  // namespace qx::test
