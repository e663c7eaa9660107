/*
 * Turns a sizing option into segment images and their annotations. The option is stored as
 * "position|width|height", and the box texts become inches through targetInches and
 * correctedSizeBox. segmentPieces does the geometry: for a capture size and resolutions, it gives
 * each output's size and a transform from capture pixels. applySegmentSizing builds the rasters
 * from those pieces, and sizeSegmentAnnotations maps annotations through them. Pixels and
 * annotations therefore line up when both are given the same option and capture.
 */
#include "segments/SegmentSizing.h"

#include "platform/core/AppError.h"
#include "platform/imaging/RasterOps.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

constexpr int kMaxTiles = 999;

// Target pixels of a size in inches; the own size when the image states no resolution.
int targetPixels(double inches, double resolution, int own) {
  // A missing resolution, or inches that are not a positive finite number, keeps the capture's own
  // size. 8 in at 200 dpi gives 1600.
  if (resolution <= 0 || !std::isfinite(inches) || inches <= 0) return own;
  const double px = std::round(inches * resolution);
  if (px < 1) return 1;
  // A target above a million pixels is refused before any raster is allocated.
  if (px > 1e6) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("The target size is too large"));
  return int(px);
}

// One-bit images are resampled with Smooth, deeper ones with Best.
int resizeFlags(const Raster& r) { return r.bits() < 2 ? ResizeFlag::Smooth : ResizeFlag::Best; }

Raster resized(const Raster& src, int width, int height, const ProgressFn& progress) {
  // A resize to the same size returns the source without resampling.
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
    // Fit (1) and MultiImage (4) to BottomRight show both boxes; a negative or too large position
    // shows none.
    default: return {position > 0 && position <= Sizing::Last, position > 0 && position <= Sizing::Last};
  }
}

SizingOption parseSizingOption(const QString& stored) {
  SizingOption o;
  const QStringList parts = stored.split(QLatin1Char('|'));
  bool ok = false;
  const int p = strictInteger(parts.value(0), &ok);
  // A first part that is not a number, or is out of range, gives position 0, but the box texts are
  // still taken. A missing part keeps the default 8 or 10.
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
  // Only a positive leading number counts. "0" or "abc" falls back to the image size, e.g. 1600 px
  // / 200 dpi = 8. With no resolution the result is 0, which targetPixels then treats as the
  // capture's own size.
  if (v > 0) return v;
  return resolution > 0 ? pixels / resolution : 0;
}

QString correctedSizeBox(const QString& boxText, const Raster* image, bool widthBox) {
  const double v = leadingNumber(boxText);
  // The valid range is (0, 100]: 100 is kept, 100.5 is refilled.
  if (v > 0 && v <= 100) return QString();
  if (image && !image->isNull()) {
    const double res = widthBox ? image->xRes() : image->yRes();
    const int px = widthBox ? image->width() : image->height();
    // 1650 px at 200 dpi gives "8.25".
    return QString::number(res > 0 ? px / res : 0.0, 'f', 2);
  }
  return widthBox ? QStringLiteral("8") : QStringLiteral("10");
}

QPoint placementOffset(int position, QSize canvas, QSize image) {
  // dx and dy are negative when the image is larger than the canvas: a 2000 px wide image centred
  // on 1600 px gets x = −200.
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

QList<SegmentPiece> segmentPieces(QSize capture, double xRes, double yRes, int position, double widthInches,
                                  double heightInches) {
  if (capture.isEmpty()) return {};
  const int w = capture.width(), h = capture.height();
  // The targets are computed for every position, even when a case below does not use them.
  const int tw = targetPixels(widthInches, xRes, w);
  const int th = targetPixels(heightInches, yRes, h);
  const auto scaled = [&](int width, int height) {
    // The scale factors take capture pixels to piece pixels; a piece of the capture's size gets
    // the identity.
    return SegmentPiece{QSize(width, height), QTransform::fromScale(double(width) / w, double(height) / h)};
  };
  switch (position) {
    case Sizing::None: return {scaled(w, h)};
    case Sizing::Fit: return {scaled(tw, th)};
    case Sizing::FitToWidth: return {scaled(tw, h)};
    case Sizing::FitToHeight: return {scaled(w, th)};
    case Sizing::MultiImage: {
      // When the target height reaches the capture height there is a single piece: the width is
      // scaled and the rows are kept.
      if (th >= h) return {scaled(tw, h)};
      // Tiles of T rows from row 0 on; the last one holds the rest, white below it.
      const qint64 n = (qint64(h) + th - 1) / th;
      if (n > kMaxTiles)
        throw AppError(ErrorCode::UnsupportedFeature,
                       QStringLiteral("The target height gives more than %1 segments").arg(kMaxTiles));
      QList<SegmentPiece> tiles;
      for (qint64 i = 0; i < n; ++i) {
        // The height stays h, so the rows are not scaled. Adding the translation after the scale
        // moves tile i up by i × th, so it shows capture rows i × th onward.
        SegmentPiece tile = scaled(tw, h);
        tile.size = QSize(tw, th);
        tile.toPiece *= QTransform::fromTranslate(0, -double(i * th));
        tiles << tile;
      }
      return tiles;
    }
    default: {
      // A position outside the list gives the capture unchanged.
      if (position < Sizing::Clip || position > Sizing::Last) return {scaled(w, h)};
      // Clip puts the capture at the top left of a canvas of the target size; the other positions
      // place it with placementOffset.
      const QPoint at = position == Sizing::Clip ? QPoint(0, 0) : placementOffset(position, QSize(tw, th), capture);
      return {SegmentPiece{QSize(tw, th), QTransform::fromTranslate(at.x(), at.y())}};
    }
  }
}

QList<Raster> applySegmentSizing(const Raster& capture, int position, double widthInches, double heightInches,
                                 const ProgressFn& progress) {
  if (capture.isNull()) return {};
  const int w = capture.width(), h = capture.height();
  const QList<SegmentPiece> pieces =
      segmentPieces(QSize(w, h), capture.xRes(), capture.yRes(), position, widthInches, heightInches);
  // MultiImage with a single piece takes the resize path further down.
  if (position == Sizing::MultiImage && pieces.size() > 1) {
    // The capture is widened once, at its full height, and then cut into tiles.
    const Raster wide = resized(capture, pieces[0].size.width(), h, progress);
    QList<Raster> tiles;
    for (const SegmentPiece& piece : pieces) {
      Raster tile = canvasFor(wide, piece.size.width(), piece.size.height());
      // The tile's first row is read back from its translation: tile 2 gives 2 × th.
      const int from = int(-piece.toPiece.dy());
      // The last tile copies only the rows that are left, e.g. 500 of 2000 for rows 4000 to 4499;
      // the rest of it stays white.
      copyRect(wide, QRect(0, from, wide.width(), std::min(piece.size.height(), h - from)), tile, 0, 0);
      tiles << tile;
    }
    return tiles;
  }
  const SegmentPiece& piece = pieces.first();
  // Placement positions copy the whole capture onto the canvas at the piece's offset.
  if (position >= Sizing::Clip && position <= Sizing::Last) {
    Raster canvas = canvasFor(capture, piece.size.width(), piece.size.height());
    copyRect(capture, QRect(0, 0, w, h), canvas, int(piece.toPiece.dx()), int(piece.toPiece.dy()));
    return {canvas};
  }
  // None gives back the capture itself.
  if (position == Sizing::None) return {capture};
  return {resized(capture, piece.size.width(), piece.size.height(), progress)};
}

QList<AnnContainer> sizeSegmentAnnotations(const AnnContainer& annotations, const QList<SegmentPiece>& pieces) {
  QList<AnnContainer> out;
  for (const SegmentPiece& piece : pieces) {
    AnnContainer mine;
    const QRectF area(QPointF(0, 0), QSizeF(piece.size));
    for (AnnObject object : annotations.objects()) {
      // The loop variable is a copy, so mapping its points leaves the input container as it was.
      object.points = piece.toPiece.map(object.points);
      // An object with no area (a point, a straight line) is kept when it touches the piece.
      const QRectF b = object.bounds();
      // An object that crosses a tile boundary is added to each tile it reaches.
      if (b.intersects(area) || (area.contains(b.topLeft()) || area.contains(b.bottomRight()))) mine.append(object);
    }
    out << mine;
  }
  return out;
}

}  // namespace qx
