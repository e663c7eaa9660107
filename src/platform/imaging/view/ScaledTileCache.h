#pragma once
// Scaled copies of an image for painting below 100 %: tiles of kTileSize x kTileSize
// screen pixels of the zoomed image, kept by (zoom, tile column, tile row) and dropped
// least recently used first once their bytes pass the limit. The cache holds no reference
// to the image: callers pass it to every call and clear() the cache when its pixels,
// palette or size change (a different image is noticed by itself).

#include "platform/imaging/Raster.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <list>
#include <unordered_map>

class QPainter;

namespace qx {

class ScaledTileCache {
 public:
  static constexpr int kTileSize = 256;
  static constexpr qint64 kDefaultMaxBytes = qint64(64) << 20;

  explicit ScaledTileCache(qint64 maxBytes = kDefaultMaxBytes);

  // Tile (tx, ty) of the image zoomed to percent: the zoomed pixels from
  // (tx * kTileSize, ty * kTileSize), cut at the zoomed image's edge. Computed when missing.
  QImage tile(const Raster& image, double percent, int tx, int ty);

  // Draws the part of the zoomed image that falls in viewRect; origin is where the zoomed
  // image's top-left corner lies in the painter's coordinates.
  void paint(QPainter& painter, const Raster& image, double percent, const QPoint& origin, const QRect& viewRect);

  void clear();
  qint64 bytesUsed() const { return bytes_; }
  int tileCount() const { return int(tiles_.size()); }
  qint64 maxBytes() const { return maxBytes_; }
  void setMaxBytes(qint64 bytes);
  // Tiles computed since construction (misses), for tests and measurements.
  qint64 tilesComputed() const { return computed_; }

 private:
  struct Key {
    qint64 zoom;  // percent in millionths
    int tx;
    int ty;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept {
      return std::hash<qint64>()(k.zoom * 1000003 ^ (qint64(k.tx) << 32) ^ qint64(k.ty));
    }
  };
  struct Entry {
    QImage image;
    std::list<Key>::iterator order;
  };

  void checkSource(const Raster& image);
  void evict();

  qint64 maxBytes_;
  qint64 bytes_ = 0;
  qint64 computed_ = 0;
  std::list<Key> order_;  // most recently used first
  std::unordered_map<Key, Entry, KeyHash> tiles_;
  // Identity of the image the tiles were made from.
  const uchar* sourcePixels_ = nullptr;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int sourceBits_ = 0;
  QVector<QRgb> sourcePalette_;
};

}  // namespace qx
