/*
 * Reads and writes JPEG through libjpeg. Its fatal errors become a longjmp back to the setjmp of
 * the running step, and from there an AppError. For reading, headerOf opens a FILE or attaches an
 * open device; readHeader installs the error handlers and the source and picks the output colour
 * space; decode then fills a Raster row by row. For writing, saveJpeg opens the FILE, encode
 * writes the header, the comment markers and the converted rows, and saveJpeg then closes the file
 * itself so that a failed flush or close is reported. Decompressor and Compressor release the
 * libjpeg state and the FILE in their destructors.
 */
#include "platform/imaging/codecs/JpegCodec.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/FileText.h"
#include "platform/imaging/codecs/FormatProbe.h"
#include "platform/imaging/codecs/RowConverter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <QFileInfo>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace qx::imageio {

namespace {
// libjpeg reports fatal errors through error_exit, which must not return: it jumps back
// to the setjmp of the step that was running. Warnings about damaged data are fatal too,
// so that a truncated file is refused instead of shown half grey.
struct ErrorManager {
  // Must be the first member: cinfo->err points at pub, and errorExit casts that pointer back to
  // the whole ErrorManager.
  jpeg_error_mgr pub;
  jmp_buf jump;
  // Filled by errorExit before the jump, and read by callers once setjmp has returned nonzero.
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // longjmp runs no destructors in the frames it skips, which is why the steps below keep no such
  // objects between setjmp and the libjpeg calls.
  longjmp(err->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level) {
  // In libjpeg, levels of 0 and above are trace messages; only warnings (negative levels) are
  // looked at.
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    // Warnings that mean the data is damaged or ends early are raised as errors; errorExit does
    // not return.
    case JWRN_NOT_SEQUENTIAL: errorExit(cinfo);
    // Other warnings are only counted and decoding goes on.
    default: cinfo->err->num_warnings++;
  }
}

// libjpeg reading from a file already open as a QIODevice, as jpeg_stdio_src reads from
// a FILE: an empty file is an error, a file that ends early ends in a made-up EOI marker
// after the JWRN_JPEG_EOF warning (which emitMessage makes fatal).
struct DeviceSource {
  jpeg_source_mgr pub{};
  QIODevice* device = nullptr;
  bool startOfFile = true;
  JOCTET buffer[4096];
};

// Reset on each init so that a device with no bytes at all is caught on the first fill.
void initDeviceSource(j_decompress_ptr cinfo) { reinterpret_cast<DeviceSource*>(cinfo->src)->startOfFile = true; }

boolean fillDeviceInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<DeviceSource*>(cinfo->src);
  qint64 n = src->device->read(reinterpret_cast<char*>(src->buffer), qint64(sizeof src->buffer));
  if (n <= 0) {
    // ERREXIT calls error_exit, which longjmps, so nothing below runs for an empty input.
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // With emitMessage installed this warning longjmps out; the two-byte EOI below lets the
    // decoder end normally if a warning handler returns instead.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = JOCTET(0xFF);
    src->buffer[1] = JOCTET(JPEG_EOI);
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = size_t(n);
  src->startOfFile = false;
  return TRUE;
}

void skipDeviceInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* src = reinterpret_cast<DeviceSource*>(cinfo->src);
  // Skips across buffer refills; at the end of the data each refill supplies only the two-byte
  // EOI, or jumps out on the warning.
  while (count > long(src->pub.bytes_in_buffer)) {
    count -= long(src->pub.bytes_in_buffer);
    fillDeviceInput(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= size_t(count);
}

// Nothing to release here: the device is owned by the caller.
void termDeviceSource(j_decompress_ptr) {}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  FILE* file = nullptr;
  DeviceSource source;  // used instead of file when reading from a device
  // True once jpeg_create_decompress has run, so the destructor destroys only a struct that was
  // created.
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
    if (file) std::fclose(file);
  }
};

struct Compressor {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  FILE* file = nullptr;
  bool created = false;
  ~Compressor() {
    if (created) jpeg_destroy_compress(&cinfo);
    if (file) std::fclose(file);
  }
};

// The steps below hold no object with a destructor between setjmp and the libjpeg calls.
bool readHeader(Decompressor& d) {
  d.cinfo.err = jpeg_std_error(&d.err.pub);
  d.err.pub.error_exit = errorExit;
  d.err.pub.emit_message = emitMessage;
  // Nonzero when errorExit jumps from any libjpeg call later in this function; the error handlers
  // must be set before this point.
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  if (d.source.device) {
    d.source.pub.init_source = initDeviceSource;
    d.source.pub.fill_input_buffer = fillDeviceInput;
    d.source.pub.skip_input_data = skipDeviceInput;
    d.source.pub.resync_to_restart = jpeg_resync_to_restart;
    d.source.pub.term_source = termDeviceSource;
    d.cinfo.src = &d.source.pub;
  } else {
    jpeg_stdio_src(&d.cinfo, d.file);
  }
  // Comment markers up to 0xFFFF bytes each are kept for headerOf to collect.
  jpeg_save_markers(&d.cinfo, JPEG_COM, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);
  // CMYK and YCCK come out as CMYK and are turned into RGB in decode; other one-component images
  // come out as grey, and everything else as RGB.
  if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK)
    d.cinfo.out_color_space = JCS_CMYK;
  else if (d.cinfo.num_components == 1)
    d.cinfo.out_color_space = JCS_GRAYSCALE;
  else
    d.cinfo.out_color_space = JCS_RGB;
  return true;
}

// Decodes into out; sets cancelled and stops when the progress callback says so.
bool decode(Decompressor& d, Raster& out, ProgressReporter& progress, std::vector<uchar>& cmyk, bool& cancelled) {
  // A fresh setjmp is needed because the jump buffer set in readHeader points into a frame that
  // has already returned.
  if (setjmp(d.err.jump)) return false;
  jpeg_start_decompress(&d.cinfo);
  const bool isCmyk = d.cinfo.out_color_space == JCS_CMYK;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int y = int(d.cinfo.output_scanline);
    uchar* row = out.scanLine(y);
    // CMYK rows are decoded into the 4-byte-per-pixel cmyk buffer and then written into the 24-bit
    // row of out.
    JSAMPROW rows[1] = {isCmyk ? cmyk.data() : row};
    jpeg_read_scanlines(&d.cinfo, rows, 1);
    if (isCmyk) {
      // Adobe writes CMYK inverted: each byte is 255 minus the ink.
      for (JDIMENSION x = 0; x < d.cinfo.output_width; ++x) {
        const int k = cmyk[4 * x + 3];
        // Example: a stored channel of 200 with K 255 gives 200*255/255 = 200; with K 128 it gives
        // 200*128/255 = 100 after integer division.
        for (int c = 0; c < 3; ++c) row[3 * x + c] = uchar(cmyk[4 * x + c] * k / 255);
      }
    }
    // Progress is checked after rows 255, 511, 767 and so on.
    if ((y & 255) == 255 && !progress.update(y)) {
      cancelled = true;
      // Abort ends this decompression; the destructor still destroys the struct.
      jpeg_abort_decompress(&d.cinfo);
      return true;
    }
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

struct Header {
  int width = 0, height = 0, bits = 8;
  double xRes = 0, yRes = 0;
  QByteArray comment;
};

// Reads from device when given (from its start), else opens path.
Header headerOf(Decompressor& d, const QString& path, QIODevice* device = nullptr) {
  // The probe has already read past the start, so the device is rewound first.
  if (device) {
    if (!device->seek(0)) throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot read %1").arg(path));
    d.source.device = device;
  } else {
    d.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!d.file) throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot open %1").arg(path));
  }
  if (!readHeader(d))
    throw AppError(ErrorCode::InvalidFormat,
                   QStringLiteral("%1 is not a readable JPEG file: %2").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(d.err.message)));
  Header h;
  h.width = int(d.cinfo.image_width);
  h.height = int(d.cinfo.image_height);
  // RGB and CMYK output are both reported as 24 bits, because CMYK is stored as RGB.
  h.bits = d.cinfo.out_color_space == JCS_GRAYSCALE ? 8 : 24;
  // Unit 1 is dots per inch, and unit 2 is dots per cm scaled by 2.54 (118 becomes 299.72). Unit 0
  // gives only an aspect ratio, so the resolution stays 0.
  if (d.cinfo.saw_JFIF_marker && d.cinfo.density_unit != 0) {
    const double scale = d.cinfo.density_unit == 2 ? 2.54 : 1.0;
    h.xRes = d.cinfo.X_density * scale;
    h.yRes = d.cinfo.Y_density * scale;
  }
  // Several comment markers are joined in file order.
  for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_COM) h.comment.append(reinterpret_cast<const char*>(m->data), int(m->data_length));
  return h;
}

bool encode(Compressor& c, RowConverter& rows, const Raster& image, int quality, const QByteArray& comment,
            ProgressReporter& progress, std::vector<uchar>& grey, bool& cancelled) {
  // The error handlers were installed by saveJpeg before this call.
  if (setjmp(c.err.jump)) return false;
  jpeg_create_compress(&c.cinfo);
  c.created = true;
  jpeg_stdio_dest(&c.cinfo, c.file);
  const bool isGrey = rows.bits() == 8;
  c.cinfo.image_width = JDIMENSION(image.width());
  c.cinfo.image_height = JDIMENSION(image.height());
  c.cinfo.input_components = isGrey ? 1 : 3;
  c.cinfo.in_color_space = isGrey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c.cinfo);
  // TRUE keeps the quantization values within the baseline range.
  jpeg_set_quality(&c.cinfo, quality, TRUE);
  if (image.xRes() > 0 && image.yRes() > 0) {
    c.cinfo.write_JFIF_header = TRUE;
    // Unit 1 is dots per inch; each resolution is rounded and clamped to 1..65535 to fit the
    // 16-bit fields.
    c.cinfo.density_unit = 1;
    c.cinfo.X_density = UINT16(qBound(1, qRound(image.xRes()), 65535));
    c.cinfo.Y_density = UINT16(qBound(1, qRound(image.yRes()), 65535));
  }
  jpeg_start_compress(&c.cinfo, TRUE);
  // One COM marker holds at most 65533 data bytes, so a longer comment is split: 70000 bytes
  // become markers of 65533 and 4467.
  for (qsizetype off = 0; off < comment.size(); off += 65533) {
    const auto n = unsigned(qMin<qsizetype>(65533, comment.size() - off));
    jpeg_write_marker(&c.cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.constData() + off), n);
  }
  // Grey rows are palette indices: they go through the palette's grey levels.
  uchar lut[256];
  // Indices beyond the palette's size map to black.
  for (int i = 0; i < 256; ++i) lut[i] = uchar(i < rows.palette().size() ? greyLevel(rows.palette()[i]) : 0);
  for (int y = 0; y < image.height(); ++y) {
    const uchar* src = rows.row(y);
    JSAMPROW row[1] = {const_cast<uchar*>(src)};
    if (isGrey) {
      for (int x = 0; x < image.width(); ++x) grey[size_t(x)] = lut[src[x]];
      row[0] = grey.data();
    }
    jpeg_write_scanlines(&c.cinfo, row, 1);
    if ((y & 255) == 255 && !progress.update(y)) {
      cancelled = true;
      // Returns without jpeg_finish_compress; saveJpeg then throws Cancelled before it checks or
      // closes the file.
      return true;
    }
  }
  jpeg_finish_compress(&c.cinfo);
  return true;
}
}  // namespace

int jpegQuality(int qualityFactor) {
  // Maps factor 2..255 linearly onto libjpeg quality 100..1: 2 gives 100, 255 gives 1, and 128
  // gives round(100 - 126*99/253) = 51.
  const int f = qBound(2, qualityFactor, 255);
  return qBound(1, qRound(100.0 - (f - 2) * 99.0 / 253.0), 100);
}

FileInfo jpegFileInfo(const QString& path, QString* comment) { return jpegFileInfo(nullptr, path, comment); }

// With a device, the header is read from it; path still gives the error messages and the size on
// disk.
FileInfo jpegFileInfo(QIODevice* file, const QString& path, QString* comment) {
  Decompressor d;
  const Header h = headerOf(d, path, file);
  if (comment) *comment = textFromFile(h.comment);
  FileInfo info;
  info.format = h.bits == 8 ? FileFormat::JpegGrey : FileFormat::JpegColor;
  info.width = h.width;
  info.height = h.height;
  info.bits = h.bits;
  info.xRes = h.xRes;
  info.yRes = h.yRes;
  info.sizeOnDisk = fileSizeOnDisk(path);
  info.memoryNeeded = Raster::memoryNeeded(h.width, h.height, h.bits);
  return info;
}

QString readJpegComment(const QString& path) {
  Decompressor d;
  return textFromFile(headerOf(d, path).comment);
}

Raster loadJpeg(const QString& path, const ProgressFn& progress) {
  Decompressor d;
  const Header h = headerOf(d, path);
  Raster image(h.width, h.height, h.bits);  // throws OutOfMemory before any decoding
  image.setResolution(h.xRes, h.yRes);
  ProgressReporter reporter(progress, h.height);
  // start returning false means the user stopped before any decoding.
  if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
  // Sized at 4 bytes per pixel for one row; it is used only when the output is CMYK.
  std::vector<uchar> cmyk(size_t(h.width) * 4);
  bool cancelled = false;
  if (!decode(d, image, reporter, cmyk, cancelled))
    throw AppError(ErrorCode::CorruptFile, QStringLiteral("%1 is damaged or truncated: %2")
                                               .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(d.err.message)));
  // The final update is asked as well, so a refusal there counts as a cancel even after a complete
  // decode.
  if (cancelled || !reporter.update(h.height)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Loading was cancelled"));
  return image;
}

void saveJpeg(const Raster& image, const QString& path, int bits, int qualityFactor, const QString& comment,
              const ProgressFn& progress) {
  // Any depth but 8 is converted to 24-bit rows.
  RowConverter rows(image, bits == 8 ? 8 : 24);
  Compressor c;
  c.cinfo.err = jpeg_std_error(&c.err.pub);
  c.err.pub.error_exit = errorExit;
  c.err.pub.emit_message = emitMessage;
  c.file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!c.file) throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot write %1").arg(path));
  ProgressReporter reporter(progress, image.height());
  if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
  std::vector<uchar> grey(size_t(image.width()));
  bool cancelled = false;
  // Cleared so that a nonzero errno after a failed encode comes from the failed write.
  errno = 0;
  if (!encode(c, rows, image, jpegQuality(qualityFactor), textToFile(comment), reporter, grey, cancelled)) {
    // A write the system refused is said in its words ("No space left on device"), not
    // in libjpeg's guess.
    const int systemError = errno;
    // The system's text is used only when the FILE's error flag is set and errno was recorded;
    // otherwise libjpeg's message is used.
    const QString cause = std::ferror(c.file) && systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                                                                   : QString::fromLocal8Bit(c.err.message);
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, cause));
  }
  if (cancelled) throw AppError(ErrorCode::Cancelled, QStringLiteral("Saving was cancelled"));
  // The error flag and errno are taken before fclose, which may change errno.
  const bool failed = std::ferror(c.file) != 0;
  const int writeError = errno;
  errno = 0;
  const int closed = std::fclose(c.file);
  const int closeError = errno;
  // Cleared so that the Compressor destructor does not close the file a second time.
  c.file = nullptr;
  if (failed || closed != 0) {
    // An error from the close comes first: if buffered data fails to flush when the file is
    // closed, that failure's text is the one reported.
    const int e = closed != 0 && closeError != 0 ? closeError : writeError;
    throw AppError(ErrorCode::WriteFailed,
                   e != 0 ? QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e)))
                          : QStringLiteral("Cannot write %1").arg(path));
  }
}

}  // namespace qx::imageio
