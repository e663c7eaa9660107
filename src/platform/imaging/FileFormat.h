#pragma once
// The numeric file format codes the program stores in settings and names in "filetype.db",
// and what a file information query reports without decoding the image.

#include <QString>
#include <QtGlobal>

namespace qx {

namespace FileFormat {
constexpr int Unknown = 0;
constexpr int Gif = 2;
constexpr int Tiff = 3;            // uncompressed
constexpr int BmpWindows = 6;
constexpr int JpegGrey = 10;
constexpr int TiffJpeg = 11;
constexpr int BmpOs2 = 14;
constexpr int Wmf = 15;
constexpr int TiffLzw = 17;
constexpr int JpegColor = 21;
constexpr int TiffDeflate = 22;
constexpr int TiffG3_1D = 27;
constexpr int TiffG3_2D = 28;
constexpr int TiffG4 = 29;
constexpr int TiffRle = 85;         // CCITT modified Huffman
constexpr int TiffPackBits = 87;    // the default TIFF variant of the save operations
constexpr int Emf = 116;
}  // namespace FileFormat

// Dots per inch as images and file information hold them: a value no file or device can
// mean (not above 0.01, above 1 000 000, not a number) reads as 0, "not stated".
inline double plausibleDpi(double dpi) { return dpi >= 0.01 && dpi <= 1e6 ? dpi : 0; }

struct FileInfo {
  int format = FileFormat::Unknown;
  int width = 0;
  int height = 0;
  int bits = 0;            // 1, 4, 8, 12 or 24 as the program holds the image
  double xRes = 0;         // dots per inch; 0 when the file states none
  double yRes = 0;
  qint64 sizeOnDisk = 0;   // bytes
  qint64 memoryNeeded = 0; // bytes the decoded image takes in memory (64-bit)
  int pages = 1;
};

}  // namespace qx
