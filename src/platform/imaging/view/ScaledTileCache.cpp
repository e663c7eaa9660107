#include "platform/imaging/view/ScaledTileCache.h"

#include "platform/imaging/view/TileScaler.h"

#include <QPainter>
#include <cmath>

namespace qx {

ScaledTileCache::ScaledTileCache(qint64 maxBytes) : maxBytes_(qMax<qint64>(maxBytes, 0)) {}

void ScaledTileCache::setMaxBytes(qint64 bytes) {
  maxBytes_ = qMax<qint64>(bytes, 0);
  evict();
}

void ScaledTileCache::clear() {
  tiles_.clear();
  order_.clear();
  bytes_ = 0;
}

void ScaledTileCache::checkSource(const Raster& image) {
  const uchar* pixels = image.isNull() ? nullptr : image.constScanLine(0);
  if (pixels == sourcePixels_ && image.width() == sourceWidth_ && image.height() == sourceHeight_ &&
      image.bits() == sourceBits_ && image.palette() == sourcePalette_)
    return;
  clear();
  sourcePixels_ = pixels;
  sourceWidth_ = image.width();
  sourceHeight_ = image.height();
  sourceBits_ = image.bits();
  sourcePalette_ = image.palette();
}

void ScaledTileCache::evict() {
  // The most recent tile always stays, so that a limit below one tile still paints.
  while (bytes_ > maxBytes_ && order_.size() > 1) {
    auto it = tiles_.find(order_.back());
    bytes_ -= it->second.image.sizeInBytes();
    tiles_.erase(it);
    order_.pop_back();
  }
}

QImage ScaledTileCache::tile(const Raster& image, double percent, int tx, int ty) {
  checkSource(image);
  if (image.isNull() || tx < 0 || ty < 0) return {};
  const Key key{qint64(std::llround(percent * 1e6)), tx, ty};
  auto found = tiles_.find(key);
  if (found != tiles_.end()) {
    order_.splice(order_.begin(), order_, found->second.order);
    return found->second.image;
  }
  const int zw = TileScaler::zoomedLength(image.width(), percent);
  const int zh = TileScaler::zoomedLength(image.height(), percent);
  const QRect rect = QRect(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize).intersected(QRect(0, 0, zw, zh));
  if (rect.isEmpty()) return {};
  QImage img = TileScaler::scaleDown(image, percent, rect);
  ++computed_;
  order_.push_front(key);
  tiles_.emplace(key, Entry{img, order_.begin()});
  bytes_ += img.sizeInBytes();
  evict();
  return img;
}

void ScaledTileCache::paint(QPainter& painter, const Raster& image, double percent, const QPoint& origin,
                            const QRect& viewRect) {
  if (image.isNull()) return;
  const QRect zoomed(0, 0, TileScaler::zoomedLength(image.width(), percent),
                     TileScaler::zoomedLength(image.height(), percent));
  const QRect area = viewRect.translated(-origin).intersected(zoomed);
  if (area.isEmpty()) return;
  for (int ty = area.top() / kTileSize; ty <= area.bottom() / kTileSize; ++ty) {
    for (int tx = area.left() / kTileSize; tx <= area.right() / kTileSize; ++tx) {
      const QImage t = tile(image, percent, tx, ty);
      if (t.isNull()) continue;
      const QRect tileRect(tx * kTileSize, ty * kTileSize, t.width(), t.height());
      const QRect part = tileRect.intersected(area);
      painter.drawImage(part.topLeft() + origin, t, part.translated(-tileRect.topLeft()));
    }
  }
}

}  // namespace qx
