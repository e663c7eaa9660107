/*
 * Lays images side by side in one canvas and writes the batch result to a file. sideBySideLayout
 * places each image by its display top and sums the widths. combineSideBySide allocates the canvas
 * at the common depth and copies each image row to its place. Packed 1- and 4-bit rows go through
 * bit-level copies, so no row is widened to bytes. Rows of a paletted image whose palette differs
 * are first remapped into one reused row buffer. combineFilesToFile loads the files, evens out
 * their depths, combines them at aligned tops and saves the canvas.
 */
#include "workspace/SideBySide.h"

#include "platform/core/AppError.h"
#include "platform/imaging/ColorReduction.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QFileInfo>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace qx {

namespace {

// Overwrites bits [off, off + nbits) of dst (most significant bit first) with the first
// nbits bits of src. src holds at least (nbits + 7) / 8 bytes.
void blitBits(const uchar* src, qint64 nbits, uchar* dst, qint64 off) {
  if (nbits <= 0) return;
  // s is the bit offset within the first destination byte; d0 and d1 are the first and last
  // destination bytes touched. For example, off = 3 and nbits = 10 give s = 3, d0 = 0, endBit = 13
  // and d1 = 1.
  const int s = int(off & 7);
  const qint64 d0 = off >> 3;
  const qint64 endBit = off + nbits;
  const qint64 d1 = (endBit - 1) >> 3;
  const qint64 srcBytes = (nbits + 7) / 8;
  // At the two edge bytes the shifted fetch reaches one byte before src or one past its end; those
  // read as 0, and the mask in put keeps them out anyway.
  auto srcByte = [&](qint64 i) -> uint { return i >= 0 && i < srcBytes ? src[i] : 0u; };
  // The 8 source bits that land in destination byte d.
  auto fetch = [&](qint64 d) -> uint {
    if (s == 0) return srcByte(d - d0);
    const qint64 i = d - d0;  // source byte that ends in this destination byte
    // The low s bits of the previous source byte and the high 8 - s bits of this one. In the
    // example, byte 1 gets (src[0] << 5) | (src[1] >> 3).
    return ((srcByte(i - 1) << (8 - s)) | (srcByte(i) >> s)) & 0xFFu;
  };
  auto put = [&](qint64 d) {
    const qint64 lo = qMax(off, d * 8) - d * 8, hi = qMin(endBit, d * 8 + 8) - d * 8;
    // Keeps only bits lo .. hi - 1 of the byte. In the example, byte 0 gets m = 0x1F (bits 3..7)
    // and byte 1 gets m = 0xF8 (bits 8..12), leaving the other destination bits as they were.
    const uint m = (0xFFu >> lo) & (0xFFu << (8 - hi)) & 0xFFu;
    dst[d] = uchar((dst[d] & ~m) | (fetch(d) & m));
  };
  put(d0);
  if (d1 == d0) return;
  // Whole bytes in between take no masks.
  if (s == 0) {
    // Byte-aligned: the bytes strictly between d0 and d1 are copied straight from src[1] on.
    if (d1 - 1 > d0) std::memcpy(dst + d0 + 1, src + 1, size_t(d1 - 1 - d0));
  } else {
    for (qint64 d = d0 + 1; d < d1; ++d) {
      const qint64 i = d - d0;
      dst[d] = uchar((src[i - 1] << (8 - s)) | (src[i] >> s));
    }
  }
  put(d1);
}

// Copies one row of `bits` (already in the canvas's palette) into the canvas row at x.
void placeRow(const uchar* src, int width, int bits, uchar* dst, int x) {
  switch (bits) {
    case 1: blitBits(src, width, dst, x); break;
    case 4:
      // An even x starts on a byte boundary, so the whole run is one bit copy. An odd x writes
      // each nibble into the low or high half of its destination byte.
      if ((x & 1) == 0) {
        blitBits(src, qint64(width) * 4, dst, qint64(x) * 4);
      } else {
        for (int i = 0; i < width; ++i) {
          const uchar v = (i & 1) ? (src[i >> 1] & 0x0F) : (src[i >> 1] >> 4);
          const int p = x + i;
          dst[p >> 1] = (p & 1) ? uchar((dst[p >> 1] & 0xF0) | v) : uchar((dst[p >> 1] & 0x0F) | (v << 4));
        }
      }
      break;
    default: {
      // Deeper pixels are whole bytes, so the row is one copy at x times the bytes per pixel.
      const int bytes = Raster::storageBits(bits) / 8;
      std::memcpy(dst + qint64(x) * bytes, src, size_t(width) * bytes);
    }
  }
}

// One row with its palette indices mapped through lut (1, 4 and 8 bits).
void mapRow(const uchar* src, int width, int bits, const QVector<int>& lut, uchar* out) {
  if (bits == 8) {
    for (int x = 0; x < width; ++x) out[x] = uchar(lut[src[x]]);
    return;
  }
  // A two-entry lut that swaps 0 and 1 just inverts whole bytes. The padding bits past width are
  // inverted too, but placeRow copies only width bits.
  if (bits == 1 && lut.size() == 2 && lut[0] == 1 && lut[1] == 0) {
    for (int i = 0, n = (width + 7) / 8; i < n; ++i) out[i] = uchar(~src[i]);
    return;
  }
  // Zeroed first because the mapped indices are ORed into place.
  std::memset(out, 0, size_t((qint64(width) * bits + 7) / 8));
  for (int x = 0; x < width; ++x) {
    int v = bits == 1 ? (src[x >> 3] >> (7 - (x & 7))) & 1 : ((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
    v = lut[v];
    if (bits == 1)
      out[x >> 3] |= uchar(v << (7 - (x & 7)));
    else
      out[x >> 1] |= (x & 1) ? uchar(v) : uchar(v << 4);
  }
}

// An empty lut also counts as identity.
bool isIdentity(const QVector<int>& lut) {
  for (int i = 0; i < lut.size(); ++i)
    if (lut[i] != i) return false;
  return true;
}

int outputFormat(const QString& path, int bits, QString* error) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
    return bits == 1 ? FileFormat::TiffG4 : FileFormat::TiffPackBits;
  // A 24-bit image is saved as colour JPEG; every other depth as grey.
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return bits == 24 ? FileFormat::JpegColor : FileFormat::JpegGrey;
  if (ext == QLatin1String("bmp")) return FileFormat::BmpWindows;
  *error = QStringLiteral("the output must be a .tif, .jpg or .bmp file: ") + path;
  // Unknown tells the caller to stop; *error names the file.
  return FileFormat::Unknown;
}

}  // namespace

SideBySideLayout sideBySideLayout(const QVector<QSize>& sizes, const QVector<int>& displayTops, int gap) {
  SideBySideLayout layout;
  qint64 total = 0;
  int topMost = 0, m = 0, bottomMost = 0;
  for (int i = 0; i < sizes.size(); ++i) {
    const int top = displayTops.value(i);
    total += qint64(sizes[i].width()) + gap;
    // m is the pane with the largest absolute top, the first one on a tie. Every y is measured
    // from its top.
    if (std::abs(top) > topMost) topMost = std::abs(top), m = i;
    bottomMost = qMax(bottomMost, top + sizes[i].height());
  }
  // Checked in 64 bits before the sums are narrowed to int, so the canvas is refused before it is
  // allocated.
  if (total > INT_MAX || qint64(bottomMost) + topMost > INT_MAX)
    throw AppError(ErrorCode::OutOfMemory, QStringLiteral("The combined image would be too large"));
  layout.width = int(total);
  // Example: tops 0 and -30 with heights 100 give topMost = 30 and bottomMost = 100, so the height
  // is 130. Image 0 lands at y = 30 and image 1 at y = 0. With positive tops some y values come
  // out negative; combineSideBySide skips those rows.
  layout.height = bottomMost + topMost;
  int x = 0;
  for (int i = 0; i < sizes.size(); ++i) {
    layout.positions.append(QPoint(x, displayTops.value(i) - displayTops.value(m)));
    x += sizes[i].width() + gap;
  }
  return layout;
}

Raster combineSideBySide(const QVector<const Raster*>& images, const QVector<int>& displayTops, int gap, int bits,
                         const QVector<QRgb>& palette, const ProgressFn& progress) {
  QVector<QSize> sizes;
  qint64 rowsTotal = 0;
  for (const Raster* r : images) {
    // Null images and depth mismatches throw before the empty check, so an empty list alone
    // returns a null Raster.
    if (!r || r->isNull() || r->bits() != bits)
      throw AppError(ErrorCode::InvalidFormat, QStringLiteral("Every image must be of the combined image's depth"));
    sizes.append(QSize(r->width(), r->height()));
    rowsTotal += r->height();
  }
  if (images.isEmpty()) return {};
  const SideBySideLayout layout = sideBySideLayout(sizes, displayTops, qMax(0, gap));
  // Refused here, before anything is allocated, when it would not fit.
  Raster canvas(layout.width, layout.height, bits);
  // Without a palette given, the first image's palette is the canvas's.
  if (bits <= 8) canvas.setPalette(palette.isEmpty() ? images[0]->palette() : palette);
  canvas.fill(qRgb(255, 255, 255));
  copyResolution(*images[0], canvas);

  ProgressReporter reporter(progress, rowsTotal);
  if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Operation cancelled"));
  qint64 done = 0;
  std::vector<uchar> mapped;
  for (int i = 0; i < images.size(); ++i) {
    const Raster& img = *images[i];
    QVector<int> lut;
    // A lut that maps every index to itself is dropped, and such rows are copied unmapped.
    if (bits <= 8 && img.palette() != canvas.palette()) {
      lut = paletteMapping(img.palette(), canvas.palette());
      if (isIdentity(lut)) lut.clear();
    }
    mapped.resize(size_t(img.bytesPerLine()));
    const QPoint at = layout.positions[i];
    for (int y = 0; y < img.height(); ++y) {
      const int cy = at.y() + y;
      // Rows above or below the canvas are skipped and not counted. The final update still reports
      // rowsTotal.
      if (cy < 0 || cy >= canvas.height()) continue;
      const uchar* row = img.constScanLine(y);
      if (!lut.isEmpty()) {
        mapRow(row, img.width(), bits, lut, mapped.data());
        row = mapped.data();
      }
      placeRow(row, img.width(), bits, canvas.scanLine(cy), at.x());
      // The callback is asked once every 4096 copied rows. A false answer cancels the whole
      // combine.
      if ((++done & 4095) == 0 && !reporter.update(done))
        throw AppError(ErrorCode::Cancelled, QStringLiteral("Operation cancelled"));
    }
  }
  reporter.update(rowsTotal);
  return canvas;
}

int combineFilesToFile(const QStringList& files, double gapInches, const QString& outPath, int defBits, QTextStream& out,
                       QTextStream& err) {
  try {
    if (files.isEmpty()) throw AppError(ErrorCode::FileNotFound, QStringLiteral("no files to combine"));
    // Written as !(gapInches >= 0) so that a NaN gap is refused as well.
    if (!(gapInches >= 0) || gapInches > 1000) throw AppError(ErrorCode::InvalidFormat, QStringLiteral("the gap must be 0 to 1000 inches"));
    QVector<Raster> images;
    for (const QString& f : files) {
      try {
        images.append(imageio::load(f));
      } catch (const AppError& e) {
        // The failing file's path is put before the loader's message; the error number stays.
        throw AppError(e.number(), f + QStringLiteral(": ") + e.text());
      }
    }
    int bits = images[0].bits();
    bool differ = false;
    for (const Raster& r : images) differ |= r.bits() != bits;
    if (differ) {
      // An unsupported defBits falls back to 8 bits.
      if (!Raster::isSupportedDepth(defBits)) defBits = 8;
      out << "The images differ in colour depth: all are reduced to " << defBits << " bits per pixel.\n";
      for (Raster& r : images)
        if (r.bits() != defBits) r = colorRes(r, defBits);
      bits = defBits;
    }
    for (const Raster& r : images)
      if (r.xRes() != images[0].xRes() || r.yRes() != images[0].yRes()) {
        out << "The images differ in resolution: the combined image takes that of the first.\n";
        // The note is printed at most once, however many images differ.
        break;
      }
    QString error;
    const int format = outputFormat(outPath, bits, &error);
    if (format == FileFormat::Unknown) throw AppError(ErrorCode::WriteFailed, error);
    // Example: 0.5 inches at a horizontal resolution of 200 gives a gap of 100 pixels.
    const int gap = int(std::lround(gapInches * images[0].xRes()));
    QVector<const Raster*> inputs;
    for (const Raster& r : images) inputs.append(&r);
    const Raster canvas = combineSideBySide(inputs, QVector<int>(images.size(), 0), gap, bits, {});
    // Only the canvas is held while the file is encoded.
    images.clear();  // the inputs go before the file is encoded
    inputs.clear();
    imageio::save(canvas, outPath, format, 0);
    out << outPath << ": " << canvas.width() << " x " << canvas.height() << ", " << canvas.bits() << " bits per pixel\n";
    return 0;
  } catch (const AppError& e) {
    err << "quorlex: cannot combine: " << e.text() << " (# " << e.number() << ")\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "quorlex: cannot combine: out of memory\n";
    return 1;
  }
}

}  // namespace qx
