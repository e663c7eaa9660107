/*
 * Reads and writes WMF and EMF files that carry one bitmap. Loading maps the file and walks its
 * records to the first one that holds a DIB. The DIB header, colour table and pixel pointers go to
 * decodeDib, and metafileInfo takes size, depth and resolution from the same record. Saving writes
 * a header from wmfHead or emfHead, then the DIB header, then the rows through RowConverter and
 * writeDibBits, then an end record. The sizes and offsets in the headers are computed before any
 * pixels are written, so they must match the bytes that follow.
 */
#include "platform/imaging/codecs/MetafileCodec.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/DibCodec.h"
#include "platform/imaging/codecs/FormatProbe.h"
#include "platform/imaging/codecs/MappedFile.h"
#include "platform/imaging/codecs/RowConverter.h"

#include <QFile>

#include <cerrno>
#include <QFileInfo>

#include <cmath>

namespace qx::imageio {

namespace {
// First four bytes of a placeable WMF, which has a 22-byte header in front of the metafile header.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7u;
constexpr quint16 kMetaEof = 0x0000, kMetaStretchDib = 0x0F43, kMetaDibStretchBlt = 0x0B41, kMetaDibBitBlt = 0x0940;
constexpr quint16 kMetaSetWindowOrg = 0x020B, kMetaSetWindowExt = 0x020C;
constexpr quint32 kEmrHeader = 1, kEmrEof = 14, kEmrBitBlt = 76, kEmrStretchBlt = 77, kEmrSetDiBitsToDevice = 80,
                  kEmrStretchDiBits = 81;
constexpr quint32 kSrcCopy = 0x00CC0020;

// Pointers into the mapped file. The avail counts are the bytes actually present, which may be
// fewer than the header claims.
struct BitmapRecord {
  DibHeader header;
  const uchar* palette = nullptr;
  qint64 paletteAvail = 0;
  const uchar* bits = nullptr;
  qint64 bitsAvail = 0;
  double xRes = 0;  // from the metafile's own scale, when the bitmap states none
  double yRes = 0;
};

[[noreturn]] void noBitmap(const QString& name) {
  throw AppError(ErrorCode::UnsupportedFeature,
                 QStringLiteral("%1 is a metafile without a bitmap: only metafiles holding an image can be read").arg(name));
}

// A packed DIB (header, colour table, rows) of avail bytes at p.
BitmapRecord packedDib(const uchar* p, qint64 avail, const QString& name) {
  BitmapRecord r;
  r.header = parseDibHeader(p, avail, name);
  // The colour table follows the header and masks, and the pixels start at packedBitsOffset().
  const qint64 paletteStart = r.header.headerSize + r.header.masksSize;
  const qint64 bitsStart = r.header.packedBitsOffset();
  // The palette pointer is clamped to the end of the record, and paletteAvail is 0 when the table
  // would not fit.
  r.palette = p + qMin(paletteStart, avail);
  r.paletteAvail = qMax<qint64>(0, qMin(bitsStart, avail) - paletteStart);
  // The pixel pointer is null when the pixels would start past the bytes available.
  r.bits = bitsStart <= avail ? p + bitsStart : nullptr;
  r.bitsAvail = qMax<qint64>(0, avail - bitsStart);
  return r;
}

BitmapRecord findWmfBitmap(const MappedFile& f, const QString& name) {
  qint64 pos = 0;
  double unitsPerInch = 0, boxWidth = 0, boxHeight = 0;
  // Bounding box fields at offsets 6..13 and units per inch at 14; their ratio gives the
  // resolution below.
  if (f.size() >= 22 && le32(f.data()) == kPlaceableKey) {
    const uchar* ph = f.data();
    boxWidth = std::abs(les16(ph + 10) - les16(ph + 6));
    boxHeight = std::abs(les16(ph + 12) - les16(ph + 8));
    unitsPerInch = le16(ph + 14);
    pos = 22;
  }
  // The 18-byte metafile header states its own size in 16-bit words at offset 2; the walk skips
  // that many.
  const uchar* mh = f.at(pos, 18);
  if (!mh) throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1 is not a readable metafile").arg(name));
  pos += qint64(le16(mh + 2)) * 2;
  while (const uchar* rec = f.at(pos, 6)) {
    // Record sizes are counted in 16-bit words. A size under 6 bytes could not hold the size and
    // function fields and would stop the walk advancing.
    const qint64 bytes = qint64(le32(rec)) * 2;
    const quint16 fn = le16(rec + 4);
    if (bytes < 6) throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is damaged").arg(name));
    if (fn == kMetaEof) break;
    qint64 dib = 0;
    // The offset of the DIB inside the record depends on the function. DibStretchBlt records of
    // exactly 28 bytes and DibBitBlt records of exactly 24 bytes are passed over as holding none.
    if (fn == kMetaStretchDib) dib = 28;
    if (fn == kMetaDibStretchBlt && bytes != 28) dib = 26;
    if (fn == kMetaDibBitBlt && bytes != 24) dib = 22;
    if (dib) {
      // Clipped to the end of the file, so a truncated last record reads only what is there.
      const qint64 avail = qMin(bytes, f.size() - pos) - dib;
      BitmapRecord r = packedDib(f.at(pos + dib, 0), avail, name);
      if (boxWidth > 0 && boxHeight > 0 && unitsPerInch > 0) {
        // Pixels per inch of the box: an 800-pixel bitmap across a 2880-unit box at 1440 units per
        // inch spans 2 inches, giving 400 dpi before plausibleDpi.
        r.xRes = plausibleDpi(r.header.width * unitsPerInch / boxWidth);
        r.yRes = plausibleDpi(r.header.height * unitsPerInch / boxHeight);
      }
      return r;
    }
    pos += bytes;
  }
  noBitmap(name);
}

BitmapRecord findEmfBitmap(const MappedFile& f, const QString& name) {
  qint64 pos = 0;
  // Each EMF record starts with a 32-bit type and a 32-bit byte size, and the first record must be
  // the header.
  while (const uchar* rec = f.at(pos, 8)) {
    const quint32 type = le32(rec);
    const qint64 size = le32(rec + 4);
    if (size < 8 || (pos == 0 && type != kEmrHeader))
      throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is damaged").arg(name));
    if (type == kEmrEof) break;
    qint64 fields = 0;  // where offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc begin
    if (type == kEmrStretchDiBits || type == kEmrSetDiBitsToDevice) fields = 48;
    // BitBlt and StretchBlt records shorter than 100 bytes carry no source bitmap and are passed
    // over.
    if ((type == kEmrBitBlt || type == kEmrStretchBlt) && size >= 100) fields = 84;
    if (fields) {
      const uchar* off = f.at(pos + fields, 16);
      if (!off) throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is damaged or truncated").arg(name));
      // Both offsets are relative to the start of the record.
      const qint64 offBmi = le32(off), cbBmi = le32(off + 4), offBits = le32(off + 8), cbBits = le32(off + 12);
      // A record with no bitmap info is passed over, and the walk goes on.
      if (cbBmi > 0) {
        // Clipped to the end of the file, and to zero when the offset lies beyond it.
        const qint64 bmiAvail = qMax<qint64>(0, qMin(cbBmi, f.size() - pos - offBmi));
        BitmapRecord r;
        r.header = parseDibHeader(f.at(pos + offBmi, 0), bmiAvail, name);
        const qint64 paletteStart = r.header.headerSize + r.header.masksSize;
        // Pixels that start inside the record or its bitmap header would show those bytes.
        if (offBits < offBmi + paletteStart)
          throw AppError(ErrorCode::CorruptFile,
                         QStringLiteral("%1 is damaged: its pixel data would start inside its header").arg(name));
        r.palette = f.at(pos + offBmi + paletteStart, 0);
        r.paletteAvail = qMax<qint64>(0, bmiAvail - paletteStart);
        // Null when the pixel offset lies past the file, and bitsAvail is then 0.
        r.bits = f.at(pos + offBits, 0);
        r.bitsAvail = r.bits ? qMax<qint64>(0, qMin(cbBits, f.size() - pos - offBits)) : 0;
        return r;
      }
    }
    pos += size;
  }
  noBitmap(name);
}

BitmapRecord findBitmap(const MappedFile& f, Container kind, const QString& name) {
  return kind == Container::Emf ? findEmfBitmap(f, name) : findWmfBitmap(f, name);
}

// Builds little-endian records in memory.
class LeWriter {
 public:
  void u16(quint32 v) { bytes_.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
  void u32(quint32 v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Negative values are stored as 16-bit two's complement.
  void s16(int v) { u16(quint32(quint16(qint16(v)))); }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

// errno is cleared first, so the value read after a short write comes from that write.
void writeAll(QFile& f, const QByteArray& b) {
  errno = 0;
  if (f.write(b) != b.size()) {
    const int systemError = errno;
    throw AppError(ErrorCode::WriteFailed,
                   QStringLiteral("Cannot write %1: %2").arg(f.fileName(), writeFailureText(f, systemError)));
  }
}

// Placeable header, metafile header, window origin and extent, one META_STRETCHDIB and the
// end record. WMF coordinates are 16-bit: a larger image is drawn in units of several pixels.
QByteArray wmfHead(const Raster& image, qint64 dibBytes) {
  const int w = image.width(), h = image.height();
  // A 50000-pixel side gives scale ceil(50000 / 32767) = 2 and an extent of 25000 units.
  const int scale = int(std::ceil(qMax(w, h) / 32767.0));
  const int extW = (w + scale - 1) / scale, extH = (h + scale - 1) / scale;
  // 96 dpi is used when the image has no plausible resolution.
  const double dpi = plausibleDpi(image.xRes()) > 0 ? image.xRes() : 96;
  // The fixed 28-byte part of META_STRETCHDIB plus the DIB, counted in words.
  const quint32 stretchWords = quint32((28 + dibBytes) / 2);
  // Nine words of metafile header, two 5-word window records, the stretch record and the 3-word
  // end record.
  const quint32 totalWords = 9 + 5 + 5 + stretchWords + 3;
  LeWriter o;
  o.u32(kPlaceableKey);
  o.u16(0);
  o.s16(0);
  o.s16(0);
  o.s16(extW);
  o.s16(extH);
  // Units per inch shrink with the scale, so the box still spans the image's size in inches: 300
  // dpi at scale 2 gives 150.
  o.u16(quint32(qBound(1, qRound(dpi / scale), 65535)));
  o.u32(0);
  quint16 sum = 0;
  // The checksum XORs the ten 16-bit words written before it.
  for (int i = 0; i < 20; i += 2) sum ^= quint16(uchar(o.bytes()[i]) | (uchar(o.bytes()[i + 1]) << 8));
  o.u16(sum);
  o.u16(1);  // memory metafile
  o.u16(9);
  o.u16(0x0300);
  o.u32(totalWords);
  o.u16(0);
  o.u32(stretchWords);
  o.u16(0);
  o.u32(5);
  o.u16(kMetaSetWindowOrg);
  o.s16(0);
  o.s16(0);
  o.u32(5);
  o.u16(kMetaSetWindowExt);
  // The parameters are stored in reverse, height before width, as are the sizes and positions of
  // the stretch record below.
  o.s16(extH);
  o.s16(extW);
  o.u32(stretchWords);
  o.u16(kMetaStretchDib);
  o.u32(kSrcCopy);
  o.u16(0);  // colours in the DIB are RGB values
  o.s16(qMin(h, 32767));
  o.s16(qMin(w, 32767));
  o.s16(0);
  o.s16(0);
  o.s16(extH);
  o.s16(extW);
  o.s16(0);
  o.s16(0);
  return o.bytes();
}

// Header record, one EMR_STRETCHDIBITS; the end record follows the pixels.
QByteArray emfHead(const Raster& image, qint64 bmiBytes, qint64 bitsBytes, quint32 totalBytes) {
  const int w = image.width(), h = image.height();
  const double dpiX = plausibleDpi(image.xRes()) > 0 ? image.xRes() : 96;
  const double dpiY = plausibleDpi(image.yRes()) > 0 ? image.yRes() : dpiX;
  LeWriter o;
  o.u32(kEmrHeader);
  o.u32(108);
  for (int v : {0, 0, w - 1, h - 1}) o.u32(quint32(v));  // bounds in device pixels
  // Hundredths of a millimetre, 2540 per inch: 600 pixels at 300 dpi give a frame of 5080.
  for (double v : {0.0, 0.0, w * 2540.0 / dpiX, h * 2540.0 / dpiY}) o.u32(quint32(qRound64(v)));  // frame, 0.01 mm
  o.u32(0x464D4520);  // " EMF"
  o.u32(0x10000);
  o.u32(totalBytes);
  o.u32(3);  // records
  o.u16(1);  // handles
  o.u16(0);
  o.u32(0);  // description
  o.u32(0);
  o.u32(0);  // palette entries
  o.u32(quint32(qRound(dpiX * 10)));  // reference device: 10 inches at the image's resolution
  o.u32(quint32(qRound(dpiY * 10)));
  // 254 mm, the 10 inches of the reference device above.
  o.u32(254);
  o.u32(254);
  o.u32(0);  // pixel format
  o.u32(0);
  o.u32(0);  // no OpenGL
  o.u32(254000);  // device size in micrometres
  o.u32(254000);
  o.u32(kEmrStretchDiBits);
  // An 80-byte fixed part, then the bitmap info at offset 80 and the pixels right after it, in the
  // order saveMetafile writes them.
  o.u32(quint32(80 + bmiBytes + bitsBytes));
  for (int v : {0, 0, w - 1, h - 1}) o.u32(quint32(v));
  for (int v : {0, 0, 0, 0, w, h}) o.u32(quint32(v));  // xDest, yDest, xSrc, ySrc, cxSrc, cySrc
  o.u32(80);
  o.u32(quint32(bmiBytes));
  o.u32(quint32(80 + bmiBytes));
  o.u32(quint32(bitsBytes));
  o.u32(0);  // DIB_RGB_COLORS
  o.u32(kSrcCopy);
  o.u32(quint32(w));
  o.u32(quint32(h));
  return o.bytes();
}
}  // namespace

FileInfo metafileInfo(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // Any container other than EMF is read as WMF.
  const Container kind = probeContainer(path);
  const MappedFile f(path);
  const BitmapRecord r = findBitmap(f, kind, name);
  FileInfo info;
  info.format = kind == Container::Emf ? FileFormat::Emf : FileFormat::Wmf;
  info.width = r.header.width;
  info.height = r.header.height;
  info.bits = r.header.rasterBits();
  // The DIB's own resolution is preferred over the one derived from the metafile's box.
  info.xRes = r.header.xRes > 0 ? r.header.xRes : r.xRes;
  info.yRes = r.header.yRes > 0 ? r.header.yRes : r.yRes;
  info.sizeOnDisk = f.size();
  info.memoryNeeded = Raster::memoryNeeded(info.width, info.height, info.bits);
  return info;
}

Raster loadMetafile(const QString& path, const ProgressFn& progress) {
  const QString name = QFileInfo(path).fileName();
  const MappedFile f(path);
  const BitmapRecord r = findBitmap(f, probeContainer(path), name);
  Raster image = decodeDib(r.header, r.palette, r.paletteAvail, r.bits, r.bitsAvail, progress, name);
  // The box-derived resolution is applied only when the DIB stated none.
  if (image.xRes() <= 0) image.setResolution(r.xRes, r.yRes);
  return image;
}

void saveMetafile(const Raster& image, const QString& path, int format, int bits, const ProgressFn& progress) {
  RowConverter rows(image, dibBits(bits));
  const QByteArray dib = dibHeaderBytes(image, rows);
  const qint64 bitsBytes = dibBitsSize(image.width(), image.height(), rows.bits());
  const bool emf = format == FileFormat::Emf;
  // EMF: 108-byte header, 80-byte record, DIB and 20-byte end record. WMF: 22-byte placeable
  // header, the 22 fixed words of wmfHead's total, the 28-byte stretch part, DIB and pixels.
  const qint64 total = emf ? 108 + 80 + dib.size() + bitsBytes + 20 : 22 + 2 * (9 + 5 + 5 + 3) + 28 + dib.size() + bitsBytes;
  // EMF sizes are 32-bit fields.
  if (total > 0xFFFFFFFFLL) throw AppError(ErrorCode::UnsupportedFeature, QStringLiteral("The image is too large for a metafile"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
  writeAll(f, emf ? emfHead(image, dib.size(), bitsBytes, quint32(total)) : wmfHead(image, dib.size() + bitsBytes));
  writeAll(f, dib);
  writeDibBits(f, rows, image.height(), progress);
  LeWriter end;
  if (emf) {
    // EMR_EOF: type, size 20, no palette entries, palette offset 16 and the size repeated at the
    // end.
    for (quint32 v : {kEmrEof, 20u, 0u, 16u, 20u}) end.u32(v);
  } else {
    // META_EOF: a 3-word record with function 0.
    end.u32(3);
    end.u16(kMetaEof);
  }
  writeAll(f, end.bytes());
  // Buffered bytes may only fail to write at flush, and that failure is reported with errno as for
  // a short write.
  errno = 0;
  if (!f.flush()) {
    const int systemError = errno;
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, writeFailureText(f, systemError)));
  }
}

}  // namespace qx::imageio
