#pragma once
// Device-independent bitmaps, the pixel store of BMP files and of the bitmap records of
// WMF and EMF files: a header (the 12-byte OS/2 core header or a Windows info header of
// 40 bytes or more), a colour table and the rows, bottom row first unless the height is
// negative.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QIODevice>
#include <QString>

namespace qx::imageio {

class RowConverter;

struct DibHeader {
  qint64 headerSize = 0;
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  quint32 compression = 0;
  int paletteEntries = 0;  // entries of the colour table
  int paletteEntrySize = 4;  // 3 in OS/2 core bitmaps
  quint32 masks[3] = {0, 0, 0};  // 16 and 32-bit pixels: red, green, blue
  qint64 masksSize = 0;  // bytes of masks stored after a 40-byte header
  double xRes = 0;
  double yRes = 0;
  bool os2 = false;  // OS/2 core or OS/2 2.x header

  int rasterBits() const { return bitCount <= 8 ? bitCount : 24; }
  qint64 stride() const { return ((qint64(width) * bitCount + 31) / 32) * 4; }
  // Bytes between the start of the header and the start of the pixels of a packed DIB.
  qint64 packedBitsOffset() const { return headerSize + masksSize + qint64(paletteEntries) * paletteEntrySize; }
};

// Reads the header at p (avail bytes there). Throws AppError InvalidFormat or
// UnsupportedFeature, naming the file name.
DibHeader parseDibHeader(const uchar* p, qint64 avail, const QString& name);

// Decodes the pixels; palette points at the colour table (after the masks), bits at the
// rows. Throws AppError: CorruptFile when the data is cut short, OutOfMemory, Cancelled.
Raster decodeDib(const DibHeader& h, const uchar* palette, qint64 paletteAvail, const uchar* bits, qint64 bitsAvail,
                 const ProgressFn& progress, const QString& name);

// Depth a DIB is written at for an image depth (12-bit grey is written as 8 bits).
inline int dibBits(int bits) { return bits == 12 ? 8 : bits; }
// The 40-byte info header and colour table of the converted rows (or the 12-byte core
// header and 3-byte colour entries for OS/2).
QByteArray dibHeaderBytes(const Raster& image, const RowConverter& rows, bool os2 = false);
qint64 dibBitsSize(int width, int height, int bits);
// Writes the converted rows, bottom row first. Throws WriteFailed or Cancelled.
void writeDibBits(QIODevice& out, RowConverter& rows, int height, const ProgressFn& progress);

// Why a write to the device failed, in the system's words ("No space left on device").
// A write that stopped part way (a disk filling up) leaves the device itself without a
// reason, so the errno of the failed call, taken at once, goes first; call errno = 0 before
// the write.
QString writeFailureText(const QIODevice& out, int systemError);

}  // namespace qx::imageio
