/*
 * Compresses TIFF strips on worker threads and writes them to the real file in strip order. Each
 * worker fills a strip with its own StripFill and passes it to encodeStrip. encodeStrip opens a
 * throwaway libtiff writer over a MemoryFile and copies out only the strip's compressed bytes. The
 * calling thread waits for each strip in turn, writes it raw, advances the shared written count
 * and reports progress. Workers may run at most a bounded number of strips ahead of that count,
 * and every worker is stopped and joined before the function returns or throws.
 */
#include "platform/imaging/codecs/StripEncoder.h"

#include "platform/core/AppError.h"

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace qx::imageio {

namespace {

// Most strips the workers may have encoded ahead of the writer, per worker: bounds the
// memory held by strips waiting for their turn.
constexpr uint32_t kAheadPerWorker = 2;
// Upper bound on the workers, whatever the core count.
constexpr int kMaxThreads = 16;

// A growable file in memory for one strip encoder.
struct MemoryFile {
  // Bytes written so far. A seek past the end followed by a write leaves zero bytes in the gap,
  // because resize value-initializes.
  std::vector<unsigned char> data;
  uint64_t pos = 0;

  // The handle is only ever written, so a read returns nothing.
  static tmsize_t read(thandle_t, void*, tmsize_t) { return 0; }
  static tmsize_t write(thandle_t h, void* buf, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (size < 0) return -1;
    const uint64_t end = f->pos + uint64_t(size);
    // The vector grows to the end of the write; writes inside it overwrite in place.
    if (end > f->data.size()) f->data.resize(size_t(end));
    if (size > 0) std::memcpy(f->data.data() + f->pos, buf, size_t(size));
    f->pos = end;
    return size;
  }
  static toff_t seek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    // Any whence other than SEEK_CUR and SEEK_END counts from the start.
    const int64_t base = whence == SEEK_CUR ? int64_t(f->pos) : whence == SEEK_END ? int64_t(f->data.size()) : 0;
    const int64_t to = base + int64_t(off);
    // A position before the start is refused with -1 and leaves pos unchanged.
    if (to < 0) return toff_t(-1);
    f->pos = uint64_t(to);
    return f->pos;
  }
  static int close(thandle_t) { return 0; }
  static toff_t size(thandle_t h) { return static_cast<MemoryFile*>(h)->data.size(); }
  // Returning 0 tells libtiff there is no mapping, so all access goes through read and seek.
  static int map(thandle_t, void**, toff_t*) { return 0; }
  static void unmap(thandle_t, void*, toff_t) {}
};

// Each message overwrites the last, so the caller sees the most recent error. Text past 511
// characters is cut off by the buffer.
int keepError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* text = static_cast<std::string*>(user);
  char buf[512];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  *text = module && *module ? std::string(module) + ": " + buf : std::string(buf);
  return 1;
}

int dropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

// Width, height and photometric use TIFFGetField without a default, so they keep the struct's
// defaults when the tag is absent.
StripCodecTags StripCodecTags::of(TIFF* tif) {
  StripCodecTags t;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &t.bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &t.compression);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
  t.hasGroup3Options = TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &t.group3Options) == 1;
  // The resolution is copied only when both X and Y are present.
  t.hasResolution = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xRes) == 1 &&
                    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yRes) == 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &t.resolutionUnit);
  return t;
}

bool encodeStrip(const StripCodecTags& tags, uint32_t rows, const unsigned char* pixels, tmsize_t bytes,
                 std::vector<unsigned char>& encoded, std::string& error) {
  MemoryFile file;
  // The error handler points at this call's error string, so concurrent workers never share a
  // message buffer.
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, keepError, &error);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, dropWarning, nullptr);
  TIFF* tif = TIFFClientOpenExt("strip", "w", &file, MemoryFile::read, MemoryFile::write, MemoryFile::seek,
                                MemoryFile::close, MemoryFile::size, MemoryFile::map, MemoryFile::unmap, opts);
  TIFFOpenOptionsFree(opts);
  if (!tif) {
    if (error.empty()) error = "cannot start a strip encoder";
    return false;
  }
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, tags.width);
  // The image length equals the strip's row count, so the memory file holds exactly one strip,
  // numbered 0.
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, tags.bitsPerSample);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, tags.samplesPerPixel);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, tags.compression);
  // The encoders ignore the colour map; a palette is written as grey so that the
  // directory of this memory file needs none.
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               tags.photometric == PHOTOMETRIC_PALETTE ? uint16_t(PHOTOMETRIC_MINISBLACK) : tags.photometric);
  if (tags.hasGroup3Options) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, tags.group3Options);
  if (tags.hasResolution) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, tags.xRes);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, tags.yRes);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, tags.resolutionUnit);
  }
  // libtiff takes a non-const buffer here.
  bool ok = TIFFWriteEncodedStrip(tif, 0, const_cast<unsigned char*>(pixels), bytes) >= 0;
  if (ok) {
    const uint64_t offset = TIFFGetStrileOffset(tif, 0);
    const uint64_t count = TIFFGetStrileByteCount(tif, 0);
    // The offset and byte count come from the memory file's own directory. The bounds check guards
    // the copy of that range out of data.
    ok = offset + count <= file.data.size();
    if (ok)
      encoded.assign(file.data.begin() + std::ptrdiff_t(offset), file.data.begin() + std::ptrdiff_t(offset + count));
    else
      error = "strip encoder lost its data";
  }
  // The handle is closed after the bytes are copied; closing does not change what encoded already
  // holds.
  TIFFClose(tif);
  return ok;
}

int stripEncoderThreads() {
  // hardware_concurrency may report 0, which the clamp turns into 1.
  return std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

void writeStripsInParallel(TiffHandle& tif, const QString& name, const std::function<StripFill()>& makeFill,
                           ProgressReporter& progress) {
  const StripCodecTags tags = StripCodecTags::of(tif);
  const tmsize_t scanline = TIFFScanlineSize(tif);
  const uint32_t strips = TIFFNumberOfStrips(tif);
  // A zero scanline, rows-per-strip or strip count would leave nothing valid to compute strip
  // sizes from.
  if (scanline <= 0 || tags.rowsPerStrip == 0 || strips == 0)
    tif.fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1").arg(name));
  const int workers = std::max(1, std::min<int>(stripEncoderThreads(), int(strips)));
  // With 4 workers, ahead is 8: while written is 3, workers may claim strips up to 10. This bounds
  // the encoded strips waiting in memory.
  const uint32_t ahead = kAheadPerWorker * uint32_t(workers);

  struct Slot {
    bool ready = false;
    std::vector<unsigned char> bytes;
  };
  // One slot per strip, filled by the worker that encoded it and emptied by the writer.
  std::vector<Slot> pending(strips);
  std::mutex mutex;
  std::condition_variable changed;
  uint32_t next = 0;     // the next strip a worker takes
  uint32_t written = 0;  // strips in the file
  bool stop = false;
  bool failed = false;
  std::string failure;

  // Only the first failure's text is kept; setting stop makes every worker leave at its next wait.
  auto fail = [&](const std::string& text) {
    std::lock_guard lock(mutex);
    if (!failed) failure = text;
    failed = stop = true;
  };

  auto work = [&] {
    try {
      // The StripFill is made on the worker thread, so any buffers it keeps belong to that worker
      // alone.
      const StripFill fill = makeFill();
      // Sized for a full strip; a shorter last strip uses only its front part.
      std::vector<unsigned char> raw(size_t(scanline) * tags.rowsPerStrip);
      for (;;) {
        uint32_t s = 0;
        {
          std::unique_lock lock(mutex);
          // A worker blocks while the next strip is ahead strips or more past written, until the
          // writer catches up or the run stops.
          changed.wait(lock, [&] { return stop || next >= strips || next < written + ahead; });
          if (stop || next >= strips) return;
          s = next++;
        }
        const uint32_t top = s * tags.rowsPerStrip;
        // The last strip may be short: with height 1000 and 64 rows per strip there are 16 strips,
        // and the last, at top 960, has 40 rows.
        const uint32_t rows = std::min(tags.rowsPerStrip, tags.height - top);
        fill(int(top), int(rows), raw.data());
        std::vector<unsigned char> encoded;
        std::string error;
        if (!encodeStrip(tags, rows, raw.data(), tmsize_t(rows) * scanline, encoded, error)) {
          fail("strip " + std::to_string(s) + ": " + error);
        } else {
          std::lock_guard lock(mutex);
          pending[s].bytes = std::move(encoded);
          pending[s].ready = true;
        }
        // Wakes the writer waiting for this strip as well as workers waiting on the ahead limit.
        changed.notify_all();
      }
    } catch (const std::exception& e) {
      // Exceptions from makeFill or fill end this worker and are reported like an encoder failure.
      fail(e.what());
      changed.notify_all();
    }
  };

  // Ends and joins the workers however this function is left.
  struct Crew {
    // The references point at locals declared before crew, so the workers are joined before those
    // locals are destroyed.
    std::vector<std::thread> threads;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    // Joining here also covers the throws from tif.fail and the cancellation; a std::thread still
    // joinable at destruction would end the program.
    ~Crew() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
      for (std::thread& t : threads) t.join();
    }
  } crew{{}, mutex, changed, stop};
  for (int i = 0; i < workers; ++i) crew.threads.emplace_back(work);

  for (uint32_t s = 0; s < strips; ++s) {
    std::vector<unsigned char> bytes;
    {
      std::unique_lock lock(mutex);
      // The writer waits only for strip s, so strips are written strictly in order even when later
      // ones finish first.
      changed.wait(lock, [&] { return pending[s].ready || failed; });
      if (failed) break;
      // Moving the bytes out frees the slot's memory once the strip is written.
      bytes = std::move(pending[s].bytes);
    }
    if (TIFFWriteRawStrip(tif, s, bytes.data(), tmsize_t(bytes.size())) < 0)
      tif.fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1").arg(name));
    {
      std::lock_guard lock(mutex);
      // Advancing written lets workers claim strips further ahead.
      written = s + 1;
    }
    changed.notify_all();
    // Rows done, capped at the height for the short last strip.
    const long long done = std::min<long long>((long long)(s + 1) * tags.rowsPerStrip, tags.height);
    if (!progress.update(done)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
  }
  std::string text;
  {
    std::lock_guard lock(mutex);
    // The failed flag is read under the lock, because a worker may have set it after the writer's
    // last wait.
    if (!failed) return;
    text = failure;
  }
  // Raised only after the loop broke on a failure; crew joins the workers as this throw leaves the
  // function.
  throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(name, QString::fromStdString(text)));
}

}  // namespace qx::imageio
