#pragma once
// Writing the strips of a TIFF on every core. Each strip is compressed on a worker thread
// by a libtiff handle of its own over a file in memory; the compressed bytes go into the
// real file strip by strip, in order, with TIFFWriteRawStrip, so that the result is the
// same file a single handle writes. Used for every compression whose strips need nothing
// from each other (all but JPEG, whose strips share tables).

#include "platform/imaging/Progress.h"
#include "platform/imaging/codecs/TiffHandle.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qx::imageio {

// The tags an encoder reads, taken from the real file once, before the workers start.
struct StripCodecTags {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t rowsPerStrip = 0;
  uint16_t bitsPerSample = 1;
  uint16_t samplesPerPixel = 1;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  bool hasGroup3Options = false;
  uint32_t group3Options = 0;
  bool hasResolution = false;  // CCITT 2-D coding picks its K factor from the resolution
  float xRes = 0;
  float yRes = 0;
  uint16_t resolutionUnit = RESUNIT_INCH;

  // The tags of tif's current directory (ROWSPERSTRIP set).
  static StripCodecTags of(TIFF* tif);
};

// Fills the uncompressed rows top..top+rows-1 of a strip into out, laid out as libtiff
// expects them. One is made for each worker, so that it may keep buffers of its own.
using StripFill = std::function<void(int top, int rows, unsigned char* out)>;

// Compresses rows (rows * scanline bytes at pixels) as one strip with the tags' codec.
// Returns false with libtiff's text in error when the encoder fails.
bool encodeStrip(const StripCodecTags& tags, uint32_t rows, const unsigned char* pixels, tmsize_t bytes,
                 std::vector<unsigned char>& encoded, std::string& error);

// Writes every strip of tif's current directory, whose tags are all set. Progress is
// reported on the calling thread. Throws AppError: WriteFailed when an encoder or the
// file fails, Cancelled when progress said stop; every worker has ended by then.
void writeStripsInParallel(TiffHandle& tif, const QString& name, const std::function<StripFill()>& makeFill,
                           ProgressReporter& progress);

// Workers writeStripsInParallel uses: one a core, at least one.
int stripEncoderThreads();

}  // namespace qx::imageio
