/*
 * Converts an image to another bit depth one row at a time. The constructor picks a mode from the
 * source and target depths and sets up the palette and two scratch buffers. Each row() call then
 * rebuilds the one output row, through colours() for every mode but Same and Widen, so the pointer
 * it returns is overwritten by the next call.
 */
#include "platform/imaging/codecs/RowConverter.h"

#include "platform/core/AppError.h"

#include <cstring>

namespace qx::imageio {

RowConverter::RowConverter(const Raster& src, int bits) : src_(src), bits_(bits ? bits : src.bits()) {
  if (!Raster::isSupportedDepth(bits_))
    throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("Unsupported bits per pixel: %1").arg(bits_));
  // A bits of 0 keeps the source depth. A palette going to a deeper palette depth keeps its
  // indices, padded with black up to 2^bits entries: 4 to 8 bits gives 16 colours plus 240 blacks.
  // Any other 1-bit target thresholds, other targets up to 8 bits become grey, and the rest become
  // 12-bit grey or 24-bit colour.
  const int from = src.bits();
  if (bits_ == from) {
    mode_ = Mode::Same;
    palette_ = src.palette();
  } else if (from <= 8 && bits_ <= 8 && bits_ > from) {
    mode_ = Mode::Widen;
    palette_ = src.palette();
    while (palette_.size() < (1 << bits_)) palette_.append(qRgb(0, 0, 0));
  } else if (bits_ == 1) {
    mode_ = Mode::ToMono;
    palette_ = Raster::defaultPalette(1);
  } else if (bits_ <= 8) {
    mode_ = Mode::ToGrey;
    palette_ = Raster::defaultPalette(bits_);
  } else {
    mode_ = bits_ == 12 ? Mode::To12 : Mode::To24;
  }
  // Rounded up to whole bytes: a width of 10 at 4 bits gives 5.
  rowBytes_ = qsizetype((qint64(src.width()) * Raster::storageBits(bits_) + 7) / 8);
  // In Same mode row() hands out source scanlines, so no buffers are needed.
  if (mode_ != Mode::Same) {
    rgb_.resize(size_t(src.width()));
    out_.assign(size_t(Raster::memoryNeeded(src.width(), 1, bits_)), 0);
  }
}

// The colours of row y of the source.
void RowConverter::colours(int y) {
  const uchar* s = src_.constScanLine(y);
  const int w = src_.width();
  const QVector<QRgb>& pal = src_.palette();
  // Indices past the end of the palette read as black.
  auto entry = [&](uint i) { return i < uint(pal.size()) ? pal[int(i)] : qRgb(0, 0, 0); };
  switch (src_.bits()) {
    case 1:
      // The leftmost pixel is the most significant bit; at 4 bits it is the high nibble.
      for (int x = 0; x < w; ++x) rgb_[size_t(x)] = entry((s[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < w; ++x) rgb_[size_t(x)] = entry((x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4));
      break;
    case 8:
      for (int x = 0; x < w; ++x) rgb_[size_t(x)] = entry(s[x]);
      break;
    case 12: {
      auto* p = reinterpret_cast<const quint16*>(s);
      for (int x = 0; x < w; ++x) {
        // The top 8 of the 12 bits are the grey: 4095 gives 255.
        const int g = (p[x] >> 4) & 0xFF;
        rgb_[size_t(x)] = qRgb(g, g, g);
      }
      break;
    }
    default:
      for (int x = 0; x < w; ++x) rgb_[size_t(x)] = qRgb(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
  }
}

const uchar* RowConverter::row(int y) {
  if (mode_ == Mode::Same) return src_.constScanLine(y);
  const int w = src_.width();
  uchar* d = out_.data();
  // The buffer is cleared because packed 1- and 4-bit pixels are ORed in.
  std::memset(d, 0, out_.size());
  if (mode_ == Mode::Widen) {
    for (int x = 0; x < w; ++x) {
      const uint i = src_.pixelIndex(x, y);
      if (bits_ == 8)
        d[x] = uchar(i);
      else
        d[x >> 1] |= uchar((x & 1) ? i : i << 4);
    }
    return d;
  }
  // Every other conversion goes through the colours of the row.
  colours(y);
  switch (mode_) {
    case Mode::ToMono:
      // Grey 128 and above sets the bit. Pure red has greyLevel (255*11)/32 = 87, so its bit stays
      // clear.
      for (int x = 0; x < w; ++x)
        if (greyLevel(rgb_[size_t(x)]) >= 128) d[x >> 3] |= uchar(0x80 >> (x & 7));
      break;
    case Mode::ToGrey:
      for (int x = 0; x < w; ++x) {
        const int g = greyLevel(rgb_[size_t(x)]);
        if (bits_ == 8)
          d[x] = uchar(g);
        else
          d[x >> 1] |= uchar((x & 1) ? (g >> 4) : (g & 0xF0));
      }
      break;
    case Mode::To12: {
      auto* p = reinterpret_cast<quint16*>(d);
      // Scales 0..255 to 0..4095: 255 gives 4095 and 128 gives 2055.
      for (int x = 0; x < w; ++x) p[x] = quint16(greyLevel(rgb_[size_t(x)]) * 4095 / 255);
      break;
    }
    default:
      for (int x = 0; x < w; ++x) {
        const QRgb c = rgb_[size_t(x)];
        d[3 * x] = uchar(qRed(c));
        d[3 * x + 1] = uchar(qGreen(c));
        d[3 * x + 2] = uchar(qBlue(c));
      }
  }
  return d;
}

}  // namespace qx::imageio
