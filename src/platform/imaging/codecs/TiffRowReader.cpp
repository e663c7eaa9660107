#include "platform/imaging/codecs/TiffRowReader.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/TiffDecoder.h"

#include <algorithm>
#include <cstring>

namespace qx::imageio {

namespace {
// Strips up to this size are decoded whole; larger ones row by row.
constexpr qint64 kMaxStripBytes = 4 << 20;
}  // namespace

std::unique_ptr<TiffRowReader> TiffRowReader::open(const QString& path) {
  std::unique_ptr<TiffRowReader> r(new TiffRowReader(path));
  const TiffLayout& l = r->layout_;
  if (l.kind != TiffLayout::Direct || l.tiled || l.bits != 1 || l.bps != 1 || l.spp != 1) return nullptr;
  if (TIFFScanlineSize(r->tif_) != tmsize_t((qint64(l.width) + 7) / 8)) return nullptr;
  r->palette_ = tiffPalette(r->tif_, l);
  r->scanline_ = TIFFScanlineSize(r->tif_);
  uint32_t rps = 0;
  TIFFGetFieldDefaulted(r->tif_, TIFFTAG_ROWSPERSTRIP, &rps);
  rps = std::clamp<uint32_t>(rps, 1, uint32_t(l.height));
  const qint64 strips = (qint64(l.height) + rps - 1) / rps;
  if (qint64(rps) * r->scanline_ <= kMaxStripBytes && qint64(TIFFNumberOfStrips(r->tif_)) >= strips)
    r->rowsPerStrip_ = rps;
  // Uncompressed strips are read straight from the file for as many bytes as their rows
  // take, whatever byte count the file gives them: a strip shorter than its rows would be
  // filled from whatever follows it. The loader refuses such a file, and so does this.
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(r->tif_, TIFFTAG_COMPRESSION, &compression);
  if (compression == COMPRESSION_NONE && r->rowsPerStrip_ > 0)
    for (qint64 s = 0; s < strips; ++s) {
      const qint64 rows = std::min<qint64>(r->rowsPerStrip_, l.height - s * r->rowsPerStrip_);
      if (qint64(TIFFGetStrileByteCount(r->tif_, uint32_t(s))) < rows * r->scanline_)
        throw TiffDecoder::damagedError(path, QStringLiteral("strip %1 holds fewer bytes than its rows").arg(s));
    }
  r->xRes_ = tiffResolution(r->tif_, TIFFTAG_XRESOLUTION);
  r->yRes_ = tiffResolution(r->tif_, TIFFTAG_YRESOLUTION);
  return r;
}

// The file is read, not mapped: a mapped file would stay resident as it is gone through,
// and the point of reading band by band is to hold only the band.
TiffRowReader::TiffRowReader(const QString& path)
    : path_(path), tif_(path, "rm"), layout_(checkedTiffLayout(tif_, path)) {}

QImage TiffRowReader::rows(int top, int rows) {
  top = std::clamp(top, 0, layout_.height);
  rows = std::clamp(rows, 0, layout_.height - top);
  if (rows == 0) return {};
  QImage band(layout_.width, rows, QImage::Format_Mono);
  if (band.isNull()) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  band.setColorTable(palette_);
  tif_.clearMessages();
  for (int y = 0; y < rows;) {
    const int row = top + y;
    if (rowsPerStrip_ == 0) {
      if (TIFFReadScanline(tif_, band.scanLine(y), uint32_t(row), 0) < 0)
        throw TiffDecoder::damagedError(path_, tif_.lastError());
      ++y;
      continue;
    }
    const qint64 strip = row / rowsPerStrip_;
    const qint64 stripTop = strip * rowsPerStrip_;
    const qint64 stripRows = std::min<qint64>(rowsPerStrip_, layout_.height - stripTop);
    if (strip != stripIndex_) {
      stripIndex_ = -1;
      strip_.resize(size_t(rowsPerStrip_ * scanline_));
      if (TIFFReadEncodedStrip(tif_, uint32_t(strip), strip_.data(), tmsize_t(stripRows * scanline_)) < 0)
        throw TiffDecoder::damagedError(path_, tif_.lastError());
      stripIndex_ = strip;
    }
    for (qint64 r = row - stripTop; r < stripRows && y < rows; ++r, ++y)
      std::memcpy(band.scanLine(y), strip_.data() + r * scanline_, size_t(scanline_));
  }
  // Damage the decoder only reported, while still giving rows, refuses the rows too.
  if (!tif_.damage().isEmpty()) throw TiffDecoder::damagedError(path_, tif_.damage());
  if (xRes_ > 0) band.setDotsPerMeterX(qRound(xRes_ / 0.0254));
  if (yRes_ > 0) band.setDotsPerMeterY(qRound(yRes_ / 0.0254));
  return band;
}

}  // namespace qx::imageio
