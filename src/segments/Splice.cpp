#include "segments/Splice.h"

#include "platform/core/AppError.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace qx {

namespace {

// The canvas palette entry nearest to each entry of the segment's palette.
QVector<uint> paletteMap(const QVector<QRgb>& from, const QVector<QRgb>& to) {
  QVector<uint> map(from.size());
  for (int i = 0; i < from.size(); ++i) {
    long best = -1;
    for (int j = 0; j < to.size(); ++j) {
      const long dr = qRed(from[i]) - qRed(to[j]), dg = qGreen(from[i]) - qGreen(to[j]),
                 db = qBlue(from[i]) - qBlue(to[j]);
      const long d = dr * dr + dg * dg + db * db;
      if (best < 0 || d < best) {
        best = d;
        map[i] = uint(j);
      }
    }
  }
  return map;
}

bool isIdentity(const QVector<uint>& map) {
  for (int i = 0; i < map.size(); ++i)
    if (map[i] != uint(i)) return false;
  return true;
}

// Copies the first `width` pixels of a row to the start of a canvas row, leaving the
// canvas bits right of them as they are.
void copyRowStart(const uchar* src, uchar* dst, int width, int storageBits) {
  const qint64 bitsTotal = qint64(width) * storageBits;
  const size_t full = size_t(bitsTotal / 8);
  std::memcpy(dst, src, full);
  const int rest = int(bitsTotal % 8);
  if (rest) {
    const uchar mask = uchar(0xFF << (8 - rest));
    dst[full] = uchar((src[full] & mask) | (dst[full] & ~mask));
  }
}

// Writes one row of a paletted segment through the map (indices of the canvas palette).
void mapRow(const uchar* src, uchar* dst, int width, int bits, const QVector<uint>& map) {
  if (bits == 8) {
    for (int x = 0; x < width; ++x) dst[x] = uchar(map[src[x]]);
    return;
  }
  if (bits == 1 && map.size() == 2 && map[0] == 1 && map[1] == 0) {
    // The usual case of min-is-white files on a black-first canvas: every bit inverted.
    const int full = width / 8;
    for (int i = 0; i < full; ++i) dst[i] = uchar(~src[i]);
    const int rest = width % 8;
    if (rest) {
      const uchar mask = uchar(0xFF << (8 - rest));
      dst[full] = uchar((~src[full] & mask) | (dst[full] & ~mask));
    }
    return;
  }
  const int perByte = 8 / bits;
  const uint top = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - bits * (x % perByte + 1);
    const uint v = (src[x / perByte] >> shift) & top;
    uchar& d = dst[x / perByte];
    d = uchar((d & ~(top << shift)) | ((map.value(int(v)) & top) << shift));
  }
}

// Rows top..end-1 of the canvas set to white (the nearest entry of its palette).
void whiteRows(Raster& canvas, int top, int end) {
  if (end <= top) return;
  Raster row(canvas.width(), 1, canvas.bits());
  if (canvas.bits() <= 8) row.setPalette(canvas.palette());
  row.fill(qRgb(255, 255, 255));
  const size_t bytes = size_t(std::min(row.bytesPerLine(), canvas.bytesPerLine()));
  for (int y = top; y < end; ++y) std::memcpy(canvas.scanLine(y), row.constScanLine(0), bytes);
}

}  // namespace

SplicePlan planSplice(const QList<SpliceSegment>& segments, double gapInches) {
  SplicePlan plan;
  if (segments.isEmpty()) return plan;
  if (!std::isfinite(gapInches) || gapInches < 0) gapInches = 0;
  plan.bits = segments.first().bits;
  plan.dpiX = segments.first().dpiX;
  plan.dpiY = segments.first().dpiY;
  // A height past INT_MAX (huge gaps at absurd resolutions) stays INT_MAX: no canvas can
  // be that high, and the canvas refuses it.
  const auto whole = [](double v) { return v >= double(INT_MAX) ? INT_MAX : int(v); };
  double height = 0;
  for (const SpliceSegment& s : segments) {
    plan.width = std::max(plan.width, s.width);
    if (s.bits != plan.bits) plan.depthsDiffer = true;
    plan.tops << whole(height);
    height = std::round(height + s.height + gapInches * s.dpiY);
  }
  plan.height = whole(height);
  return plan;
}

QList<SpliceSegment> spliceSegmentsOf(const QStringList& files) {
  QList<SpliceSegment> out;
  for (const QString& f : files) {
    try {
      if (!QFileInfo(f).isFile()) throw AppError(ErrorCode::FileNotFound, QStringLiteral("File not found"));
      const FileInfo info = imageio::queryFileInfo(f);
      out << SpliceSegment{f, info.width, info.height, info.bits, info.xRes, info.yRes};
    } catch (const AppError& e) {
      throw SpliceFailure{e.number(), e.text(), f};
    }
  }
  return out;
}

Raster combineFilesEndToEnd(const QList<SpliceSegment>& segments, const SplicePlan& plan, int bits, bool fixedPalette,
                            const SpliceHooks& hooks) {
  if (segments.isEmpty()) throw SpliceStopped{};
  QString current;
  try {
    // The canvas's pixels are not touched before the rows of a segment are read: each
    // segment's band turns white once the segment has loaded, so a file whose header
    // claims a vast size fails before the canvas costs time or memory.
    Raster canvas(plan.width, plan.height, bits);
    canvas.setResolution(plan.dpiX, plan.dpiY);
    bool paletteChosen = false;
    long long rowsDone = 0;
    long long rowsTotal = 0;
    for (const SpliceSegment& s : segments) rowsTotal += s.height;
    ProgressReporter reporter(hooks.progress, rowsTotal);
    for (int k = 0; k < segments.size(); ++k) {
      current = segments[k].path;
      if (hooks.acceptFile && !hooks.acceptFile(current)) throw SpliceStopped{};
      Raster seg = imageio::load(current);
      if (hooks.stopRequested && hooks.stopRequested()) throw SpliceStopped{};
      if (seg.bits() != bits) seg = convertDepth(seg, bits);
      if (!paletteChosen) {
        // The first segment's palette serves the canvas unless the fixed one is asked for.
        if (!fixedPalette && bits <= 8 && seg.bits() == bits) canvas.setPalette(seg.palette());
        paletteChosen = true;
      }
      const int top = plan.tops.value(k);
      const int bandEnd = k + 1 < segments.size() ? plan.tops.value(k + 1) : canvas.height();
      whiteRows(canvas, std::min(top, canvas.height()), std::min(bandEnd, canvas.height()));
      const bool paletted = bits <= 8;
      QVector<uint> map;
      if (paletted) map = paletteMap(seg.palette(), canvas.palette());
      const bool verbatim = !paletted || isIdentity(map);
      const int width = std::min(seg.width(), canvas.width());
      const int rows = std::min(seg.height(), canvas.height() - top);
      const int sb = Raster::storageBits(bits);
      for (int y = 0; y < rows; ++y) {
        if (verbatim)
          copyRowStart(seg.constScanLine(y), canvas.scanLine(top + y), width, sb);
        else
          mapRow(seg.constScanLine(y), canvas.scanLine(top + y), width, bits, map);
        if ((y & 1023) == 0 && !reporter.update(rowsDone + y)) throw SpliceStopped{};
      }
      rowsDone += seg.height();
    }
    reporter.update(rowsTotal);
    return canvas;
  } catch (const AppError& e) {
    if (e.number() == ErrorCode::Cancelled) throw SpliceStopped{};
    throw SpliceFailure{e.number(), e.text(), current};
  } catch (const std::bad_alloc&) {
    throw SpliceFailure{ErrorCode::OutOfMemory, QStringLiteral("Out of memory"), current};
  }
}

int spliceFilesToTiff(const QStringList& files, double gapInches, const QString& out, int defBits, QString& err) {
  const QString ext = QFileInfo(out).suffix().toLower();
  if (ext != QLatin1String("tif") && ext != QLatin1String("tiff")) {
    err = out + QStringLiteral(": the splice is written as a TIFF file, so the name must end in .tif or .tiff");
    return 1;
  }
  for (const QString& f : files)
    if (isSameFile(out, f)) {
      err = out + QStringLiteral(" is one of the input files; the output must be another file");
      return 1;
    }
  try {
    const QList<SpliceSegment> segments = spliceSegmentsOf(files);
    const SplicePlan plan = planSplice(segments, gapInches);
    const int bits = plan.depthsDiffer ? defBits : plan.bits;
    if (!Raster::isSupportedDepth(bits)) {
      err = QStringLiteral("DEF_BITS %1 is not a colour depth an image can have").arg(defBits);
      return 1;
    }
    // The memory test the window makes before it loads each segment, and that of the canvas.
    const qint64 available = Raster::machineMemoryLimit();
    for (const SpliceSegment& s : segments)
      if (Raster::memoryNeeded(s.width, s.height, s.bits) > available)
        throw SpliceFailure{ErrorCode::OutOfMemory,
                            QStringLiteral("Not enough memory to load the image (%1 x %2 pixels)").arg(s.width).arg(s.height),
                            s.path};
    if (plan.height >= INT_MAX || Raster::memoryNeeded(plan.width, plan.height, bits) > available) {
      err = QStringLiteral("Not enough memory for the spliced image (%1 x %2 pixels)").arg(plan.width).arg(plan.height);
      return 1;
    }
    const Raster image = combineFilesEndToEnd(segments, plan, bits, false);
    try {
      imageio::save(image, out, 87, 0);
    } catch (const AppError& e) {
      err = out + QStringLiteral(": ") + e.text() + QStringLiteral(", # ") + QString::number(e.number());
      return 1;
    }
    return 0;
  } catch (const SpliceFailure& f) {
    err = (f.path.isEmpty() ? QStringLiteral("the spliced image") : f.path) + QStringLiteral(": ") + f.text +
          QStringLiteral(", # ") + QString::number(f.number);
  } catch (const SpliceStopped&) {
    err = QStringLiteral("the splice stopped");
  }
  return 1;
}

}  // namespace qx
