/*
 * Saves a Raster as a single-page TIFF through libtiff. saveTiff maps the format code to a
 * compression, picks the stored depth and the photometric interpretation from the palette, and
 * sets the image, comment and private tags. It then chooses rows per strip and encodes the strips.
 * StripFiller turns rows from a RowConverter into the stored layout and is wrapped as a StripFill.
 * writeStripsInParallel receives a factory that builds a fresh filler on each call, while JPEG and
 * images of few strips are encoded one strip at a time on this thread. The directory is written
 * last, after every strip.
 */
#include "platform/imaging/codecs/TiffWriter.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/FileText.h"
#include "platform/imaging/codecs/RowConverter.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/JpegCodec.h"
#include "platform/imaging/codecs/StripEncoder.h"

#include <QFileInfo>

#include <cstring>
#include <memory>
#include <vector>

namespace qx::imageio {

namespace {
// Uncompressed bytes of a strip: strips of this size decode independently and in parallel.
constexpr qint64 kStripBytes = 256 * 1024;

// Each pair is a CommentFields slot and the ASCII tag that stores it; tiffComments reads the same
// slots.
constexpr std::pair<int, unsigned> kCommentTags[] = {
    {0, TIFFTAG_ARTIST}, {1, TIFFTAG_COPYRIGHT}, {3, TIFFTAG_IMAGEDESCRIPTION}, {7, TIFFTAG_DOCUMENTNAME}};

// Any format code that is not listed is written uncompressed.
uint16_t compressionOf(int format) {
  switch (format) {
    case FileFormat::TiffJpeg: return COMPRESSION_JPEG;
    case FileFormat::TiffDeflate: return COMPRESSION_ADOBE_DEFLATE;
    // Both Group 3 variants share one compression; saveTiff tells them apart through the
    // GROUP3OPTIONS tag.
    case FileFormat::TiffG3_1D:
    case FileFormat::TiffG3_2D: return COMPRESSION_CCITTFAX3;
    case FileFormat::TiffG4: return COMPRESSION_CCITTFAX4;
    case FileFormat::TiffRle: return COMPRESSION_CCITTRLE;
    case FileFormat::TiffPackBits: return COMPRESSION_PACKBITS;
    default: return COMPRESSION_NONE;
  }
}

// Strips from which a save encodes on worker threads.
constexpr qint64 kMinParallelStrips = 4;

// Rows of the image as the file stores them: converted to the written depth, 16-bit
// samples for 12-bit images, indices through a grey lookup table where one is given.
class StripFiller {
 public:
  // lut_ keeps a reference, so the vector passed in must outlive every use of the filler.
  StripFiller(const Raster& image, int outBits, const std::vector<uchar>& lut, tmsize_t scanline)
      : rows_(image, outBits), outBits_(outBits), lut_(lut), scanline_(size_t(scanline)), width_(image.width()) {}

  // Writes n consecutive image rows starting at row top into strip, one row every scanline bytes,
  // which is libtiff's size for one stored row.
  void fill(int top, int n, uchar* strip) {
    const size_t rowBytes = size_t(rows_.rowBytes());
    for (int r = 0; r < n; ++r) {
      uchar* dst = strip + scanline_ * size_t(r);
      const uchar* src = rows_.row(top + r);
      if (outBits_ == 12) {
        auto* o = reinterpret_cast<uint16_t*>(dst);
        auto* i = reinterpret_cast<const uint16_t*>(src);
        // Each 12-bit value is spread over 16 bits: it is shifted left by 4 and its top 4 bits are
        // repeated in the low nibble. For example, 0xFFF becomes 0xFFFF and 0x800 becomes 0x8008.
        for (int x = 0; x < width_; ++x) o[x] = uint16_t((i[x] << 4) | ((i[x] >> 8) & 0x0F));
      } else if (!lut_.empty()) {
        // The lookup maps one index per byte, so it only fits 8-bit rows. saveTiff fills lut only
        // for JPEG, and JPEG at this depth is always 8 bits.
        for (int x = 0; x < width_; ++x) dst[x] = lut_[src[x]];
      } else {
        // Copies the smaller of the converted row and the scanline, so neither buffer is overrun
        // when their sizes differ.
        std::memcpy(dst, src, qMin(rowBytes, scanline_));
      }
    }
  }

 private:
  RowConverter rows_;
  int outBits_;
  const std::vector<uchar>& lut_;
  size_t scanline_;
  int width_;
};

bool isCcitt(uint16_t c) {
  return c == COMPRESSION_CCITTFAX3 || c == COMPRESSION_CCITTFAX4 || c == COMPRESSION_CCITTRLE;
}

// Whether the palette is the grey ramp of its size, rising (black first) or falling.
bool isRamp(const QVector<QRgb>& pal, bool rising) {
  const int n = int(pal.size());
  for (int i = 0; i < n; ++i) {
    // The expected grey of entry i is i*255/(n-1); for example, n=16 gives 0, 17, 34 up to 255. A
    // falling ramp runs the same values in reverse.
    const int v = (rising ? i : n - 1 - i) * 255 / (n - 1);
    if (pal[i] != qRgb(v, v, v)) return false;
  }
  return true;
}

// Depth written for the format: CCITT is bilevel, JPEG grey or colour.
int storedBits(const Raster& image, uint16_t compression, int bits) {
  if (isCcitt(compression)) return 1;
  // JPEG gives 24 when 24 bits are asked for, or when the request is another depth than 8 and the
  // palette is not grey. For example, 4 bits with a colour palette gives 24, and 4 bits with a
  // grey palette gives 8.
  if (compression == COMPRESSION_JPEG) return bits == 24 || (bits != 8 && !image.isGreyPalette()) ? 24 : 8;
  return bits;
}
}  // namespace

void setTiffComments(TIFF* tif, const CommentFields& comments) {
  for (const auto& [field, tag] : kCommentTags) {
    const QByteArray text = textToFile(comments[size_t(field)]);
    if (text.isEmpty())
      TIFFUnsetField(tif, ttag_t(tag));
    else
      TIFFSetField(tif, ttag_t(tag), text.constData());
  }
}

void saveTiff(const Raster& image, const QString& path, int format, int bits, const SaveOptions& options) {
  const uint16_t compression = compressionOf(format);
  const int outBits = storedBits(image, compression, bits);
  RowConverter rows(image, outBits);
  const QVector<QRgb>& pal = rows.palette();

  // How 1, 4 and 8-bit rows are stored: as grey (either way round) when the palette is a
  // ramp, as a colour map otherwise. CCITT and JPEG data cannot carry a colour map: their
  // indices are written as the grey levels of the palette.
  uint16_t photometric = PHOTOMETRIC_RGB;
  std::vector<uchar> lut;  // index -> stored grey level, when indices must be remapped
  if (outBits <= 8) {
    // A rising ramp means the indices already are grey levels, so they are stored unchanged
    // whatever the compression.
    if (isRamp(pal, true)) {
      photometric = PHOTOMETRIC_MINISBLACK;
    } else if (compression == COMPRESSION_JPEG) {
      photometric = PHOTOMETRIC_MINISBLACK;
      lut.resize(256);
      for (int i = 0; i < 256; ++i) lut[size_t(i)] = uchar(greyLevel(pal[i]));
    } else if (isRamp(pal, false)) {
      photometric = PHOTOMETRIC_MINISWHITE;
    } else if (isCcitt(compression)) {
      // CCITT keeps the raw bits and chooses the interpretation by which of entries 0 and 1 is
      // darker.
      photometric = greyLevel(pal[0]) <= greyLevel(pal[1]) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE;
    } else {
      photometric = PHOTOMETRIC_PALETTE;
    }
  } else if (outBits == 12) {
    // 12-bit grey goes out as 16-bit samples, widened by StripFiller.
    photometric = PHOTOMETRIC_MINISBLACK;
  } else if (compression == COMPRESSION_JPEG) {
    // 24-bit JPEG is stored as YCbCr; the JPEGCOLORMODE_RGB setting below lets libtiff accept RGB
    // rows and convert them itself.
    photometric = PHOTOMETRIC_YCBCR;
  }

  TiffHandle tif(path, "w");
  const int w = image.width(), h = image.height();
  // 24-bit colour is 3 samples of 8 bits, 12-bit is one 16-bit sample, and every other depth is
  // one sample of outBits.
  const uint16_t bps = outBits == 24 ? 8 : outBits == 12 ? 16 : uint16_t(outBits);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(outBits == 24 ? 3 : 1));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  // G3 2D sets the 2D-encoding bit, and G3 1D writes the option word as zero explicitly.
  if (format == FileFormat::TiffG3_2D) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, uint32_t(GROUP3OPT_2DENCODING));
  if (format == FileFormat::TiffG3_1D) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, uint32_t(0));
  if (compression == COMPRESSION_JPEG) {
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, jpegQuality(options.quality));
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  if (photometric == PHOTOMETRIC_PALETTE) {
    // The colour map holds 2^outBits entries per channel; for example, 4 bits gives 16.
    const int n = 1 << outBits;
    std::vector<uint16_t> r(static_cast<size_t>(n)), g(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Times 257 maps 0..255 onto the 16-bit range 0..65535; for example, 255 becomes 65535.
      r[size_t(i)] = uint16_t(qRed(pal[i]) * 257);
      g[size_t(i)] = uint16_t(qGreen(pal[i]) * 257);
      b[size_t(i)] = uint16_t(qBlue(pal[i]) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // Resolution is written only when both axes are known, and it is taken as dots per inch.
  if (image.xRes() > 0 && image.yRes() > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.xRes()));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.yRes()));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  setTiffComments(tif, options.comments);
  // The private tags are added only when they carry data.
  if (!options.annotations.isEmpty())
    TIFFSetField(tif, ttag_t(kAnnotationTag), uint32_t(options.annotations.size()), options.annotations.constData());
  if (!options.depthPairs.isEmpty())
    TIFFSetField(tif, ttag_t(kDepthPairsTag), uint32_t(options.depthPairs.size()), options.depthPairs.constData());

  // The scanline size depends on the width, bits and samples set above, so it is asked for only
  // after those tags.
  const tmsize_t scanline = TIFFScanlineSize(tif);
  if (scanline <= 0) tif.fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1").arg(QFileInfo(path).fileName()));
  // Rows per strip aim at kStripBytes of uncompressed data, from 1 up to the height. For example,
  // a 9000-byte RGB row gives 262144/9000 = 29 rows.
  uint32_t rps = uint32_t(qBound<qint64>(1, kStripBytes / scanline, qint64(h)));
  // JPEG strips are rounded up to whole 16-row blocks and capped at the height; for example, 29
  // becomes 32.
  if (compression == COMPRESSION_JPEG) rps = uint32_t(qMin<qint64>(h, (rps + 15) / 16 * 16));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);

  ProgressReporter progress(options.progress, h);
  // A cancel before the start throws before any strip is written.
  if (!progress.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
  // Each call builds a new StripFiller with its own RowConverter, which the returned function
  // keeps alive through the shared_ptr.
  auto makeFill = [&]() -> StripFill {
    auto filler = std::make_shared<StripFiller>(image, outBits, lut, scanline);
    return [filler](int top, int n, uchar* out) { filler->fill(top, n, out); };
  };
  const QString name = QFileInfo(path).fileName();
  // The strip count rounds up; for example, 100 rows at 29 rows per strip gives 4 strips.
  const qint64 strips = (qint64(h) + rps - 1) / rps;
  if (compression != COMPRESSION_JPEG && strips >= kMinParallelStrips) {
    writeStripsInParallel(tif, name, makeFill, progress);
  } else {
    const StripFill fill = makeFill();
    // One full-strip buffer is reused for every strip; the last strip fills and writes only its n
    // rows.
    std::vector<uchar> strip(size_t(scanline) * rps);
    for (int top = 0, s = 0; top < h; top += int(rps), ++s) {
      const int n = qMin(int(rps), h - top);
      fill(top, n, strip.data());
      if (TIFFWriteEncodedStrip(tif, uint32_t(s), strip.data(), tmsize_t(n) * scanline) < 0)
        tif.fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1").arg(name));
      // Progress counts the rows written so far, and false from update means the save was
      // cancelled.
      if (!progress.update(top + n)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
    }
  }
  // The directory is written after the strips so that their offsets and byte counts are recorded
  // in it.
  if (!TIFFWriteDirectory(tif)) tif.fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1").arg(name));
  tif.close();
}

}  // namespace qx::imageio
