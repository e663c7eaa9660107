/*
 * Measures reference times for plain libtiff work: decoding a TIFF's strips into one packed
 * buffer, writing a 1-bit raster as a CCITT G4 TIFF, and timing an external program. decodeFloor
 * splits the strips among threads through one shared atomic counter, each thread with its own TIFF
 * handle, all writing into one buffer. encodeG4Floor copies rows into strips of about kStripBytes
 * and encodes them in order. runProgram and haveProgram spawn a program found on PATH and check
 * whether one exists.
 */
#include "LibtiffFloor.h"

#include "platform/imaging/PixelMemory.h"

#include <tiffio.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The spawned program gets this process's environment through environ.
extern char** environ;

namespace qxbench {

namespace {

// Strip size the product writes: 256 KiB of uncompressed rows.
constexpr long kStripBytes = 256 * 1024;

// Owns the decode target and frees it with the allocator that matches memory; decodeFloor checks
// data for null before decoding.
struct Buffer {
  FloorMemory memory;
  size_t size;
  unsigned char* data;
  Buffer(FloorMemory m, size_t n)
      : memory(m), size(n), data(m == FloorMemory::Malloc ? static_cast<unsigned char*>(std::malloc(n)) : qx::allocatePixels(n)) {}
  ~Buffer() {
    if (memory == FloorMemory::Malloc)
      std::free(data);
    else
      qx::releasePixels(data, size);
  }
};

// Decodes the strips handed out by next into buffer (packed rows, strip after strip).
bool decodeStrips(TIFF* tif, unsigned char* buffer, tmsize_t stripBytes, std::atomic<uint32_t>& next) {
  const uint32_t strips = TIFFNumberOfStrips(tif);
  // Each thread takes the next index from the shared counter, so every strip is decoded by exactly
  // one thread; a thread stops at its first failed strip.
  for (uint32_t s = next++; s < strips; s = next++)
    if (TIFFReadEncodedStrip(tif, s, buffer + tmsize_t(s) * stripBytes, -1) < 0) return false;
  return true;
}

}  // namespace

bool decodeFloor(const std::string& path, FloorMemory memory, int threads, std::string& error) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) {
    error = "cannot open " + path;
    return false;
  }
  uint32_t height = 0, rowsPerStrip = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  const tmsize_t rowBytes = TIFFScanlineSize(tif);
  // The min keeps a single-strip image, whose defaulted rows per strip can exceed its height, at
  // one image's worth; strip s lands at s × stripBytes, and a shorter last strip still fits in
  // rowBytes × height.
  const tmsize_t stripBytes = rowBytes * tmsize_t(std::min(rowsPerStrip, height));
  Buffer buffer(memory, size_t(rowBytes) * height);
  if (!buffer.data || stripBytes <= 0) {
    TIFFClose(tif);
    error = "no memory";
    return false;
  }
  std::atomic<uint32_t> next{0};
  std::atomic<bool> ok{true};
  std::vector<std::thread> helpers;
  // With threads ≤ 1 only the calling thread decodes; each helper opens its own handle, so no TIFF
  // handle is shared between threads.
  for (int i = 1; i < threads; ++i)
    helpers.emplace_back([&] {
      TIFF* own = TIFFOpen(path.c_str(), "r");
      if (!own || !decodeStrips(own, buffer.data, stripBytes, next)) ok = false;
      if (own) TIFFClose(own);
    });
  if (!decodeStrips(tif, buffer.data, stripBytes, next)) ok = false;
  for (std::thread& t : helpers) t.join();
  TIFFClose(tif);
  if (!ok) error = "libtiff could not decode a strip";
  return ok;
}

bool encodeG4Floor(const qx::Raster& image, const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  const uint32_t width = uint32_t(image.width()), height = uint32_t(image.height());
  // Palette entry 0 being white means a 0 bit is white, hence MinIsWhite.
  const bool whiteIsZero = image.palette().value(0) == qRgb(255, 255, 255);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, whiteIsZero ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  const tmsize_t rowBytes = TIFFScanlineSize(tif);
  // For example, a 2000-pixel row packs into 250 bytes, giving 262144 / 250 = 1048 rows a strip;
  // rows over 256 KiB still get one row.
  const uint32_t rowsPerStrip = uint32_t(std::max<long>(1, kStripBytes / rowBytes));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  std::vector<unsigned char> strip(size_t(rowBytes) * rowsPerStrip);
  bool ok = true;
  for (uint32_t top = 0, s = 0; ok && top < height; top += rowsPerStrip, ++s) {
    const uint32_t rows = std::min(rowsPerStrip, height - top);
    for (uint32_t r = 0; r < rows; ++r)
      std::memcpy(strip.data() + size_t(rowBytes) * r, image.constScanLine(int(top + r)), size_t(rowBytes));
    // With a height of 2500, the strips hold 1048, 1048 and 404 rows.
    ok = TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(rows) * rowBytes) >= 0;
  }
  TIFFClose(tif);
  return ok;
}

double runProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The program's output and errors are discarded so that they stay out of the benchmark's table.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // Returns -1 when spawning fails or the program does not exit normally with 0; otherwise the
  // wall time in seconds, spawn included.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool haveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t from = 0;
  // Going up to dirs.size() also tries a trailing empty entry, as "/name"; when no ':' remains, to
  // becomes the end and the loop stops.
  while (from <= dirs.size()) {
    const size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string file = dirs.substr(from, to - from) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

}  // namespace qxbench
