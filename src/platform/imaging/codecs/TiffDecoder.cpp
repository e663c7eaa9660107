#include "platform/imaging/codecs/TiffDecoder.h"

#include "platform/core/AppError.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace qx::imageio {

namespace {
// A strip larger than this is read a row at a time instead of into a strip buffer.
constexpr tmsize_t kMaxStripBuffer = tmsize_t(64) << 20;
// Two threads pay off from this many strips and bytes on.
constexpr uint32_t kMinParallelStrips = 8;
constexpr qint64 kMinParallelBytes = qint64(4) << 20;
// Rows of a band read through the RGBA interface when strips or tiles give no better size.
constexpr uint32_t kRgbaBand = 256;
}  // namespace

TiffDecoder::TiffDecoder(const QString& path, TiffHandle& tif, const TiffLayout& layout, Raster& out,
                         const ProgressFn& progress)
    : path_(path), tif_(tif), layout_(layout), out_(out), progress_(progress, layout.height) {}

AppError TiffDecoder::damagedError(const QString& path, const QString& detail) {
  const QString name = QFileInfo(path).fileName();
  return AppError(ErrorCode::CorruptFile, detail.isEmpty() ? QStringLiteral("%1 is damaged or truncated").arg(name)
                                                           : QStringLiteral("%1 is damaged or truncated: %2").arg(name, detail));
}

void TiffDecoder::corrupt(const QString& detail) const { throw damagedError(path_, detail); }

void TiffDecoder::checkProgress(long long done) {
  if (!progress_.update(done)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
}

void TiffDecoder::run() {
  if (!progress_.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
  tif_.clearMessages();
  if (layout_.kind == TiffLayout::Rgba) {
    decodeRgba();
  } else if (layout_.tiled) {
    decodeTiles();
  } else {
    scanline_ = TIFFScanlineSize(tif_);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip_);
    rowsPerStrip_ = std::clamp<uint32_t>(rowsPerStrip_, 1, uint32_t(layout_.height));
    if (scanline_ <= 0 || scanline_ > out_.bytesPerLine()) corrupt(tif_.lastError());
    const tmsize_t stripBytes = tmsize_t(rowsPerStrip_) * scanline_;
    const uint32_t strips = TIFFNumberOfStrips(tif_);
    if (stripBytes > kMaxStripBuffer)
      decodeScanlines();
    else if (strips >= kMinParallelStrips && out_.byteSize() >= kMinParallelBytes && std::thread::hardware_concurrency() >= 2)
      decodeStripsParallel();
    else
      decodeStrips();
  }
  // Damage the decoders only reported, while still giving rows, refuses the image too.
  if (!tif_.damage().isEmpty()) corrupt(tif_.damage());
  checkProgress(layout_.height);
}

bool TiffDecoder::prepareStrips() {
  if (layout_.kind != TiffLayout::Direct || layout_.tiled) return false;
  scanline_ = TIFFScanlineSize(tif_);
  TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip_);
  rowsPerStrip_ = std::clamp<uint32_t>(rowsPerStrip_, 1, uint32_t(layout_.height));
  if (scanline_ <= 0 || scanline_ > out_.bytesPerLine()) return false;
  const qint64 strips = (qint64(layout_.height) + rowsPerStrip_ - 1) / rowsPerStrip_;
  return tmsize_t(rowsPerStrip_) * scanline_ <= kMaxStripBuffer && qint64(TIFFNumberOfStrips(tif_)) >= strips;
}

bool TiffDecoder::decodeStrip(TIFF* tif, uint32_t strip, std::vector<uchar>& buffer, std::string& error) {
  const qint64 top = qint64(strip) * rowsPerStrip_;
  if (top >= layout_.height) return true;
  const int rows = int(std::min<qint64>(rowsPerStrip_, layout_.height - top));
  const tmsize_t bytes = tmsize_t(rows) * scanline_;
  const qsizetype stride = out_.bytesPerLine();
  // Raster rows are contiguous: when a decoded row is exactly a raster row, decode in place.
  uchar* first = const_cast<uchar*>(out_.constScanLine(int(top)));
  if (scanline_ == stride) {
    if (TIFFReadEncodedStrip(tif, strip, first, bytes) < 0) {
      error = "strip " + std::to_string(strip);
      return false;
    }
  } else {
    if (buffer.size() < size_t(bytes)) buffer.resize(size_t(bytes));
    if (TIFFReadEncodedStrip(tif, strip, buffer.data(), bytes) < 0) {
      error = "strip " + std::to_string(strip);
      return false;
    }
    for (int r = 0; r < rows; ++r) std::memcpy(first + stride * r, buffer.data() + scanline_ * r, size_t(scanline_));
  }
  finishRows(int(top), rows);
  return true;
}

void TiffDecoder::decodeStrips() {
  out_.scanLine(0);  // detach once; rows are then written through constScanLine
  const uint32_t strips = TIFFNumberOfStrips(tif_);
  std::vector<uchar> buffer;
  std::string error;
  for (uint32_t s = 0; s < strips; ++s) {
    if (!decodeStrip(tif_, s, buffer, error)) corrupt(tif_.lastError());
    checkProgress(std::min<qint64>(qint64(s + 1) * rowsPerStrip_, layout_.height));
  }
}

// Strips are handed out one at a time to this thread and a helper thread with a handle of
// its own; this thread alone reports progress, so the callback runs where it was given.
void TiffDecoder::decodeStripsParallel() {
  out_.scanLine(0);
  const uint32_t strips = TIFFNumberOfStrips(tif_);
  std::atomic<uint32_t> next{0};
  std::atomic<long long> doneRows{0};
  std::atomic<bool> stop{false};
  std::string helperError;
  bool helperFailed = false;

  auto work = [&](TIFF* tif, std::string& error, const std::function<void()>& afterStrip) -> bool {
    std::vector<uchar> buffer;
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) return true;
      const uint32_t s = next.fetch_add(1);
      if (s >= strips) return true;
      if (!decodeStrip(tif, s, buffer, error)) return false;
      const qint64 top = qint64(s) * rowsPerStrip_;
      doneRows += std::min<qint64>(rowsPerStrip_, layout_.height - top);
      if (afterStrip) afterStrip();
    }
  };

  std::thread helper([&] {
    try {
      TiffHandle second(path_, "r");
      readTiffLayout(second);  // same output settings (JPEG colour mode) as this handle
      second.clearMessages();
      if (!work(second, helperError, {}) || !second.damage().isEmpty()) {
        helperError = second.damage().toStdString();
        helperFailed = true;
      }
    } catch (const AppError& e) {
      helperError = e.text().toStdString();
      helperFailed = true;
    } catch (const std::exception& e) {
      helperError = e.what();
      helperFailed = true;
    }
    if (helperFailed) stop = true;
  });

  std::string error;
  bool ok = true;
  bool cancelled = false;
  try {
    ok = work(tif_, error, [&] {
      if (!progress_.update(doneRows.load())) {
        cancelled = true;
        stop = true;
      }
    });
  } catch (...) {
    stop = true;
    helper.join();
    throw;
  }
  if (!ok) stop = true;
  helper.join();
  if (cancelled) throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
  if (!ok) corrupt(tif_.lastError());
  if (helperFailed) corrupt(QString::fromStdString(helperError));
}

void TiffDecoder::decodeScanlines() {
  for (int y = 0; y < layout_.height; ++y) {
    if (TIFFReadScanline(tif_, out_.scanLine(y), uint32_t(y), 0) < 0) corrupt(tif_.lastError());
    finishRows(y, 1);
    if ((y & 1023) == 1023) checkProgress(y + 1);
  }
}

void TiffDecoder::decodeTiles() {
  uint32_t tw = 0, th = 0;
  TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tw);
  TIFFGetField(tif_, TIFFTAG_TILELENGTH, &th);
  const tmsize_t tileSize = TIFFTileSize(tif_);
  const tmsize_t tileRow = TIFFTileRowSize(tif_);
  if (tw == 0 || th == 0 || tileSize <= 0 || tileRow <= 0 || tileSize > kMaxStripBuffer) corrupt(tif_.lastError());
  const int pixelBits = Raster::storageBits(layout_.bits);
  // Tiles that do not start on a byte would be placed wrongly: the standard asks for widths
  // of a multiple of 16, and files that break it are refused rather than shown shifted.
  if ((qint64(tw) * pixelBits) % 8 != 0)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("%1 has tiles %2 pixels wide, which this program cannot place").arg(QFileInfo(path_).fileName()).arg(tw));
  const qint64 usedBytes = (qint64(layout_.width) * pixelBits + 7) / 8;
  std::vector<uchar> buffer(static_cast<size_t>(tileSize));
  out_.scanLine(0);
  for (qint64 ty = 0; ty < layout_.height; ty += th) {
    const int rows = int(std::min<qint64>(th, layout_.height - ty));
    for (qint64 tx = 0; tx < layout_.width; tx += tw) {
      if (TIFFReadTile(tif_, buffer.data(), uint32_t(tx), uint32_t(ty), 0, 0) < 0) corrupt(tif_.lastError());
      const qint64 offset = tx * pixelBits / 8;  // tile widths are multiples of 16
      const size_t n = size_t(std::min<qint64>(tileRow, usedBytes - offset));
      for (int r = 0; r < rows; ++r)
        std::memcpy(const_cast<uchar*>(out_.constScanLine(int(ty) + r)) + offset, buffer.data() + tileRow * r, n);
    }
    finishRows(int(ty), rows);
    checkProgress(ty + rows);
  }
}

// 16-bit grey becomes the 12-bit samples the raster holds; white-is-zero grey is turned
// round because 12-bit images have no palette to express it.
void TiffDecoder::finishRows(int top, int rows) {
  if (layout_.bits != 12) return;
  const bool invert = layout_.photometric == PHOTOMETRIC_MINISWHITE;
  for (int r = 0; r < rows; ++r) {
    auto* p = reinterpret_cast<uint16_t*>(const_cast<uchar*>(out_.constScanLine(top + r)));
    for (int x = 0; x < layout_.width; ++x) p[x] = uint16_t(invert ? (0xFFFF - p[x]) >> 4 : p[x] >> 4);
  }
}

void TiffDecoder::decodeRgba() {
  char emsg[1024] = {0};
  TIFFRGBAImage img;
  if (!TIFFRGBAImageBegin(&img, tif_, 0, emsg)) corrupt(QString::fromLocal8Bit(emsg));
  struct Ender {
    TIFFRGBAImage* img;
    ~Ender() { TIFFRGBAImageEnd(img); }
  } ender{&img};
  img.req_orientation = ORIENTATION_TOPLEFT;
  uint32_t band = kRgbaBand;
  if (layout_.tiled) {
    TIFFGetField(tif_, TIFFTAG_TILELENGTH, &band);
  } else {
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &band);
    if (band > 4096) band = kRgbaBand;
  }
  band = std::clamp<uint32_t>(band, 1, uint32_t(layout_.height));
  // Keep the band buffer (4 bytes a pixel) near 16 MiB for very wide images.
  const qint64 maxRows = std::max<qint64>(1, (qint64(16) << 20) / (qint64(layout_.width) * 4));
  if (band > maxRows) band = uint32_t(maxRows);
  std::vector<uint32_t> buffer(size_t(layout_.width) * band);
  for (qint64 y = 0; y < layout_.height; y += band) {
    const uint32_t rows = uint32_t(std::min<qint64>(band, layout_.height - y));
    img.row_offset = int(y);
    img.col_offset = 0;
    if (!TIFFRGBAImageGet(&img, buffer.data(), uint32_t(layout_.width), rows)) corrupt(tif_.lastError());
    for (uint32_t r = 0; r < rows; ++r) {
      uchar* dst = out_.scanLine(int(y + r));
      const uint32_t* src = buffer.data() + size_t(r) * layout_.width;
      for (int x = 0; x < layout_.width; ++x) {
        const uint32_t p = src[x];
        const int under = 255 - int(TIFFGetA(p));  // alpha is laid over white
        dst[3 * x] = uchar(std::min(255, int(TIFFGetR(p)) + under));
        dst[3 * x + 1] = uchar(std::min(255, int(TIFFGetG(p)) + under));
        dst[3 * x + 2] = uchar(std::min(255, int(TIFFGetB(p)) + under));
      }
    }
    checkProgress(y + rows);
  }
}

}  // namespace qx::imageio
