/*
 * Burns annotation objects into a Raster band by band. burnInAnnotations copies the objects,
 * reduced to black and white for 1-bit images, and lists each object under every band its reach
 * overlaps. For each listed band, burnBand paints an RGB32 copy and compares it with the unpainted
 * copy. PixelStore writes each changed pixel at the raster's own depth. One PixelStore serves all
 * bands, so its palette-lookup cache carries over. The container is emptied only after the last
 * band.
 */
#include "platform/imaging/annotations/AnnotationBurnIn.h"

#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnObjectPainter.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qx {

namespace {

constexpr int kMaxBandRows = 512;
// 4 Mi pixels per band. A width of 2000 gives 2097 rows, clamped to 512; a width of 100000 gives
// 41; very wide images get at least 16 rows.
constexpr qint64 kMaxBandPixels = qint64(4) << 20;

AppError cancelled() { return AppError(ErrorCode::Cancelled, QStringLiteral("Burning in annotations was cancelled")); }

int bandRowsFor(int width) {
  return int(std::clamp<qint64>(kMaxBandPixels / std::max(1, width), 16, kMaxBandRows));
}

// Rows an object may paint: its bounds widened by half the pen, arrow heads (four pen
// widths or 12 pixels) and anti-aliasing.
QRectF reachOf(const AnnObject& o) {
  // penWidth 2 gives m = 24, so the reach is the bounds widened by 24 pixels on every side.
  const double m = 4 * o.penWidth + 16;
  return o.bounds().adjusted(-m, -m, m, m);
}

QColor blackOrWhite(const QColor& c) {
  if (c.alpha() == 0) return c;
  // Grey below 128 becomes black, else white; a transparent colour stays transparent, so "no fill"
  // stays no fill.
  return qGray(c.rgb()) < 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// What a 1-bit image can show of an object.
AnnObject forOneBit(AnnObject o) {
  if (o.kind == AnnKind::Highlighter) {
    o.kind = AnnKind::Rectangle;
    o.pen = Qt::black;
    o.fill = Qt::transparent;
    // The outline is at least one pixel wide, even for a highlighter stored with a thinner pen.
    o.penWidth = std::max(1.0, o.penWidth);
    return o;
  }
  o.pen = blackOrWhite(o.pen);
  o.fill = blackOrWhite(o.fill);
  return o;
}

// Writes the painted colour of one changed pixel into a band in the raster's own format.
class PixelStore {
 public:
  explicit PixelStore(const Raster& image) : bits_(image.bits()), palette_(image.palette()) {
    if (bits_ == 1 && palette_.size() >= 2) {
      // The index with the lower palette grey is dark, with ties going to 0. With fewer than two
      // palette entries, 0 stays dark and 1 light.
      const bool firstDark = qGray(palette_[0]) <= qGray(palette_[1]);
      dark_ = firstDark ? 0 : 1;
      light_ = 1 - dark_;
    }
  }

  void store(QImage& band, int x, int y, QRgb painted) {
    uchar* line = band.scanLine(y);
    switch (bits_) {
      case 1: {
        // Bits run from the high bit first: x = 10 is byte 1, mask 0x20.
        const int bit = 0x80 >> (x & 7);
        const uint index = (line[x >> 3] & bit) ? 1u : 0u;
        const int grey = qGray(painted);
        uint next = index;
        // A light pixel turns dark below grey 192, and a dark pixel turns light above 64: a
        // quarter of the way across 0..255.
        if (index == light_ && grey < 192) next = dark_;
        if (index == dark_ && grey > 64) next = light_;
        if (next)
          line[x >> 3] |= uchar(bit);
        else
          line[x >> 3] &= uchar(~bit);
        break;
      }
      case 4:
      case 8: line[x] = nearest(painted); break;
      case 12: {
        // Maps 0..255 to 0..4095 with rounding: 128 gives 2056. The shift repeats the top four
        // bits in the low nibble, so 4095 is stored as 0xFFFF.
        const quint16 v = quint16((qGray(painted) * 4095 + 127) / 255);
        reinterpret_cast<quint16*>(line)[x] = quint16((v << 4) | (v >> 8));
        break;
      }
      // Any other depth is taken as three bytes per pixel in red, green, blue order.
      default:
        line[3 * x] = uchar(qRed(painted));
        line[3 * x + 1] = uchar(qGreen(painted));
        line[3 * x + 2] = uchar(qBlue(painted));
    }
  }

 private:
  uchar nearest(QRgb colour) {
    // Alpha is forced to opaque, so colours that differ only in alpha share one cache entry.
    const QRgb key = colour | 0xFF000000u;
    if (auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < int(palette_.size()); ++i) {
      const qint64 dr = qRed(palette_[i]) - qRed(key);
      const qint64 dg = qGreen(palette_[i]) - qGreen(key);
      const qint64 db = qBlue(palette_[i]) - qBlue(key);
      const qint64 d = dr * dr + dg * dg + db * db;
      // The squared RGB distance is used, and ties keep the lowest index.
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    cache_.insert(key, uchar(best));
    return uchar(best);
  }

  int bits_;
  QVector<QRgb> palette_;
  uint dark_ = 0;
  uint light_ = 1;
  QHash<QRgb, uchar> cache_;
};

// Paints the objects over rows top.. of the image and writes back the changed pixels.
void burnBand(Raster& image, int top, int rows, const QList<const AnnObject*>& objects, PixelStore& store) {
  // The vertical resolution sizes text, as dpi does in AnnObjectPainter::imageFont.
  const double dpi = image.yRes();
  QImage band = image.toImage(top, rows);
  QImage canvas = band.convertToFormat(QImage::Format_RGB32);
  // The copy is the reference for the comparison below; a null image here means an allocation
  // failed.
  const QImage before = canvas.copy();
  if (canvas.isNull() || before.isNull()) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
  {
    QPainter painter(&canvas);
    // Image row `top` maps to band row 0.
    const QTransform toBand = QTransform::fromTranslate(0, -top);
    for (const AnnObject* object : objects) AnnObjectPainter::paint(painter, *object, toBand, dpi);
  }
  bool changed = false;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* now = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      // Untouched pixels keep their stored value, even a palette index that is not the nearest
      // one.
      if (now[x] == was[x]) continue;
      store.store(band, x, y, now[x]);
      changed = true;
    }
  }
  // A band whose pixels all stayed the same is not written back.
  if (changed) image.setRows(top, band);
}

}  // namespace

void burnInAnnotations(Raster& image, AnnContainer& objects, const ProgressFn& progress) {
  // Even with nothing to draw, the container is emptied.
  if (image.isNull() || objects.isEmpty()) {
    objects.clear();
    return;
  }
  const bool oneBit = image.bits() == 1;
  QList<AnnObject> drawn;
  drawn.reserve(objects.count());
  for (const AnnObject& o : objects.objects()) {
    AnnObject copy = oneBit ? forOneBit(o) : o;
    copy.selected = false;
    drawn.append(copy);
  }

  // The bands that some object reaches, and the objects of each.
  const int height = image.height();
  const int bandRows = bandRowsFor(image.width());
  const int bandCount = (height + bandRows - 1) / bandRows;
  // The per-band lists point into drawn, which is not changed after this, so the pointers stay
  // valid.
  QList<QList<const AnnObject*>> perBand(bandCount);
  for (const AnnObject& o : drawn) {
    if (o.points.isEmpty()) continue;
    // The reach is clipped to the image, and objects wholly outside it touch no band.
    const QRectF reach = reachOf(o).intersected(QRectF(0, 0, image.width(), height));
    if (reach.isEmpty()) continue;
    const int first = std::clamp(int(std::floor(reach.top())) / bandRows, 0, bandCount - 1);
    // A reach over rows 500..530 with 512-row bands gives first 0 and last 1.
    const int last = std::clamp(int(std::ceil(reach.bottom())) / bandRows, 0, bandCount - 1);
    for (int b = first; b <= last; ++b) perBand[b].append(&o);
  }
  // The number of listed bands is the progress total.
  const auto touched = std::count_if(perBand.cbegin(), perBand.cend(), [](const auto& l) { return !l.isEmpty(); });

  PixelStore store(image);
  ProgressReporter reporter(progress, touched);
  if (!reporter.start()) throw cancelled();
  qint64 done = 0;
  for (int b = 0; b < bandCount; ++b) {
    if (perBand[b].isEmpty()) continue;
    const int top = b * bandRows;
    // The last band may be shorter: with a height of 1000 and 512-row bands, the second band has
    // 488 rows.
    burnBand(image, top, std::min(bandRows, height - top), perBand[b], store);
    ++done;
    // A stop request after the last band is ignored, so a finished burn still empties the
    // container.
    if (!reporter.update(done) && done < touched) throw cancelled();
  }
  objects.clear();
}

}  // namespace qx
