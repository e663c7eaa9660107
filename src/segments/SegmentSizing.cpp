#include "segments/SegmentSizing.h"

#include "platform/core/AppError.h"
#include "platform/imaging/RasterOps.h"
#include "platform/settings/SettingsStore.h"

#include <cmath>

namespace qx {

namespace {

constexpr int kMaxTiles = 999;

// Target pixels of a size in inches; the own size when the image states no resolution.
int targetPixels(double inches, double resolution, int own) {
  if (resolution <= 0 || !std::isfinite(inches) || inches <= 0) return own;
  const double px = std::round(inches * resolution);
  if (px < 1) return 1;
  if (px > 1e6) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("The target size is too large"));
  return int(px);
}

int resizeFlags(const Raster& r) { return r.bits() < 2 ? ResizeFlag::Smooth : ResizeFlag::Best; }

Raster resized(const Raster& src, int width, int height, const ProgressFn& progress) {
  if (width == src.width() && height == src.height()) return src;
  Raster out = resample(src, width, height, resizeFlags(src), progress);
  copyResolution(src, out);
  return out;
}

// A white canvas of the size with src's depth, resolution and (same depth) palette.
Raster canvasFor(const Raster& src, int width, int height) {
  Raster canvas(width, height, src.bits());
  copyResolution(src, canvas);
  copyPalette(src, canvas);
  return canvas;
}

}  // namespace

QStringList segmentSizingTexts() {
  return {QStringLiteral("<None>"),        QStringLiteral("Fit"),          QStringLiteral("Fit to Width"),
          QStringLiteral("Fit To Height"), QStringLiteral("Multi-Image (Fit to Width)"),
          QStringLiteral("Clip"),          QStringLiteral("Centered "),    QStringLiteral("Top Left"),
          QStringLiteral("Top Center"),    QStringLiteral("Top Right"),    QStringLiteral("Middle Left"),
          QStringLiteral("Middle Right"),  QStringLiteral("Bottom Left"),  QStringLiteral("Bottom Center"),
          QStringLiteral("Bottom Right")};
}

SizeBoxes sizeBoxesShown(int position) {
  switch (position) {
    case Sizing::None: return {false, false};
    case Sizing::FitToWidth: return {true, false};
    case Sizing::FitToHeight: return {false, true};
    default: return {position > 0 && position <= Sizing::Last, position > 0 && position <= Sizing::Last};
  }
}

SizingOption parseSizingOption(const QString& stored) {
  SizingOption o;
  const QStringList parts = stored.split(QLatin1Char('|'));
  bool ok = false;
  const int p = strictInteger(parts.value(0), &ok);
  o.position = ok && p >= 0 && p <= Sizing::Last ? p : 0;
  if (parts.size() > 1) o.width = parts[1].trimmed();
  if (parts.size() > 2) o.height = parts[2].trimmed();
  return o;
}

QString sizingOptionText(int position, const QString& width, const QString& height) {
  return QString::number(position) + QLatin1Char('|') + width + QLatin1Char('|') + height;
}

double targetInches(const QString& boxText, int pixels, double resolution) {
  const double v = leadingNumber(boxText);
  if (v > 0) return v;
  return resolution > 0 ? pixels / resolution : 0;
}

QString correctedSizeBox(const QString& boxText, const Raster* image, bool widthBox) {
  const double v = leadingNumber(boxText);
  if (v > 0 && v <= 100) return QString();
  if (image && !image->isNull()) {
    const double res = widthBox ? image->xRes() : image->yRes();
    const int px = widthBox ? image->width() : image->height();
    return QString::number(res > 0 ? px / res : 0.0, 'f', 2);
  }
  return widthBox ? QStringLiteral("8") : QStringLiteral("10");
}

QPoint placementOffset(int position, QSize canvas, QSize image) {
  const int dx = canvas.width() - image.width();
  const int dy = canvas.height() - image.height();
  switch (position) {
    case 6: return {dx / 2, dy / 2};
    case 7: return {0, 0};
    case 8: return {dx / 2, 0};
    case 9: return {dx, 0};
    case 10: return {0, dy / 2};
    case 11: return {dx, dy / 2};
    case 12: return {0, dy};
    case 13: return {dx / 2, dy};
    case 14: return {dx, dy};
    default: return {0, 0};
  }
}

QList<Raster> applySegmentSizing(const Raster& capture, int position, double widthInches, double heightInches,
                                 const ProgressFn& progress) {
  if (capture.isNull()) return {};
  const int w = capture.width(), h = capture.height();
  const int tw = targetPixels(widthInches, capture.xRes(), w);
  const int th = targetPixels(heightInches, capture.yRes(), h);
  switch (position) {
    case Sizing::None: return {capture};
    case Sizing::Fit: return {resized(capture, tw, th, progress)};
    case Sizing::FitToWidth: return {resized(capture, tw, h, progress)};
    case Sizing::FitToHeight: return {resized(capture, w, th, progress)};
    case Sizing::MultiImage: {
      const Raster wide = resized(capture, tw, h, progress);
      const int hp = wide.height();
      if (th > hp) return {wide};
      const qint64 n = qint64(hp / th) + 1;
      if (n > kMaxTiles)
        throw AppError(ErrorCode::UnsupportedFeature,
                       QStringLiteral("The target height gives more than %1 segments").arg(kMaxTiles));
      QList<Raster> tiles;
      for (int i = 1; i <= n; ++i) {
        Raster tile = canvasFor(wide, wide.width(), th);
        // Tile i takes the rows from (i - 1) * T + 1 on, as many as fit.
        const int from = int((i - 1) * qint64(th) + 1);
        if (from < hp) copyRect(wide, QRect(0, from, wide.width(), std::min(th, hp - from)), tile, 0, 0);
        tiles << tile;
      }
      return tiles;
    }
    default: {
      if (position < Sizing::Clip || position > Sizing::Last) return {capture};
      Raster canvas = canvasFor(capture, tw, th);
      const QPoint at = position == Sizing::Clip ? QPoint(0, 0) : placementOffset(position, QSize(canvas.width(), canvas.height()), QSize(w, h));
      copyRect(capture, QRect(0, 0, w, h), canvas, at.x(), at.y());
      return {canvas};
    }
  }
}

}  // namespace qx
