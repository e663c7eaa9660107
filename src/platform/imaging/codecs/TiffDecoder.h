#pragma once
// Decoding the pixels of an open TIFF's current directory into a raster of the layout's
// depth: strips straight into the raster rows (two handles on two threads for files of
// many strips), tiles, or RGBA bands for layouts held as 24 bits.

#include "platform/core/AppError.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/TiffReader.h"

namespace qx::imageio {

class TiffDecoder {
 public:
  // The error of a file whose image data does not decode: "<name> is damaged or truncated",
  // with libtiff's own words when it gave any.
  static AppError damagedError(const QString& path, const QString& detail);

  TiffDecoder(const QString& path, TiffHandle& tif, const TiffLayout& layout, Raster& out, const ProgressFn& progress);
  // Throws AppError: CorruptFile for damaged data, Cancelled when progress said stop.
  void run();

  // Decoding strip by strip from outside, with handles of the caller's own on several
  // threads. prepareStrips() is false when the layout is not decoded that way (tiles, the
  // RGBA interface, strips too large for a buffer, a damaged row size); then use run().
  bool prepareStrips();
  uint32_t rowsPerStrip() const { return rowsPerStrip_; }
  // Decodes one strip into the raster; buffer is used when rows cannot go straight in.
  // Returns false (with the libtiff text in error) when the data is damaged. Calls for
  // different strips may run at the same time.
  bool decodeStrip(TIFF* tif, uint32_t strip, std::vector<uchar>& buffer, std::string& error);

 private:
  void decodeStrips();
  void decodeStripsParallel();
  void decodeScanlines();
  void decodeTiles();
  void decodeRgba();
  void finishRows(int top, int rows);  // 16-bit samples to 12 bits
  void checkProgress(long long done);
  [[noreturn]] void corrupt(const QString& detail) const;

  QString path_;
  TiffHandle& tif_;
  const TiffLayout& layout_;
  Raster& out_;
  ProgressReporter progress_;
  tmsize_t scanline_ = 0;  // bytes of a decoded row
  uint32_t rowsPerStrip_ = 0;
};

}  // namespace qx::imageio
