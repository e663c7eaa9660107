#pragma once
// Scaled copies of an image for painting below 100 %: tiles of kTileSize x kTileSize
// screen pixels of the zoomed image, kept by (zoom, tile column, tile row) and dropped
// least recently used first once their bytes pass the limit. The cache holds no reference
// to the image between calls: callers pass it to every call and clear() the cache when its
// pixels, palette or size change (a different image is noticed by itself).
//
// Tiles can also be made off the user-interface thread (enableBackground): paintQuick()
// draws the tiles it holds, draws the missing ones at once with the quick sampled scaling,
// and hands the missing ones to a worker thread. Each paintQuick() replaces what the
// worker still has to do, so the newest view wins. Finished tiles wait in an inbox until
// the next call on the owning thread takes them in; the worker reports them through
// tilesArrived, called on the context object's thread.
//
// Sharing the image with the worker: while tiles are queued or being made, the worker
// holds a copy of the Raster handle, which shares the pixels. A Raster written through
// scanLine() while shared detaches, that is copies the whole image, so before anyone
// writes into the image the owner calls releaseImage(): it drops the queued tiles, waits
// for the tile being made and leaves the worker holding nothing. The worker lets go of
// the handle by itself as soon as its queue runs empty. clear() (the image changed or was
// replaced) drops the queue without waiting; results of requests made before a clear()
// are thrown away (generation counter), and so are results for another zoom or image.

#include "platform/imaging/Raster.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

class QObject;
class QPainter;

namespace qx {

class ScaledTileCache {
 public:
  static constexpr int kTileSize = 256;
  static constexpr qint64 kDefaultMaxBytes = qint64(64) << 20;

  explicit ScaledTileCache(qint64 maxBytes = kDefaultMaxBytes);
  ~ScaledTileCache();
  ScaledTileCache(const ScaledTileCache&) = delete;
  ScaledTileCache& operator=(const ScaledTileCache&) = delete;

  // Tile (tx, ty) of the image zoomed to percent: the zoomed pixels from
  // (tx * kTileSize, ty * kTileSize), cut at the zoomed image's edge. Computed when missing.
  QImage tile(const Raster& image, double percent, int tx, int ty);

  // Draws the part of the zoomed image that falls in viewRect; origin is where the zoomed
  // image's top-left corner lies in the painter's coordinates. Missing tiles are made here.
  void paint(QPainter& painter, const Raster& image, double percent, const QPoint& origin, const QRect& viewRect);

  // --- tiles made in the background ----------------------------------------------------
  // Starts using a worker thread (made on first need). tilesArrived runs on context's
  // thread after new tiles came in, never after the cache is gone. context must outlive
  // the cache (usually it owns the cache); a null context switches the worker off.
  void enableBackground(QObject* context, std::function<void()> tilesArrived);
  // Like paint(), but missing tiles are drawn with the quick scaling and queued on the
  // worker. wantedRect (painter coordinates, usually the whole visible area) says which
  // tiles to queue: a paint of a small part still asks for all the view needs. When
  // queue is false nothing is handed to the worker. Returns true when every tile drawn was
  // exact. Without a worker (or when the wanted tiles do not fit in the byte limit) the
  // tiles are made here as in paint().
  bool paintQuick(QPainter& painter, const Raster& image, double percent, const QPoint& origin,
                  const QRect& viewRect, const QRect& wantedRect, bool queue = true);
  // Waits until the worker has made every queued tile and takes them in.
  void flush();
  // Drops the queued tiles, waits for the one being made and leaves the worker without a
  // handle to the image: call before writing into the image's pixels.
  void releaseImage();
  // Tiles queued, being made or made and not yet taken in (for tests and measurements).
  bool hasPendingTiles() const;
  // The worker is making a tile now (for tests).
  bool makingTile() const;

  void clear();
  qint64 bytesUsed() const { return bytes_; }
  int tileCount() const { return int(tiles_.size()); }
  qint64 maxBytes() const { return maxBytes_; }
  void setMaxBytes(qint64 bytes);
  // Tiles computed since construction (misses, here or on the worker), for tests and
  // measurements.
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
  class Worker;

  static Key keyOf(double percent, int tx, int ty);
  // The zoomed pixels of tile (tx, ty); empty past the zoomed image.
  static QRect tileRect(const Raster& image, double percent, int tx, int ty);
  // The tiles under area (zoomed-image coordinates), left to right, top to bottom.
  static QRect tileRange(const QRect& area);
  void checkSource(const Raster& image);
  const QImage* find(const Key& key);
  void insert(const Key& key, const QImage& image);
  // Takes the worker's finished tiles of the current image into the cache.
  void collect();
  void evict();

  qint64 maxBytes_;
  qint64 bytes_ = 0;
  qint64 computed_ = 0;
  std::list<Key> order_;  // most recently used first
  std::unordered_map<Key, Entry, KeyHash> tiles_;
  std::unique_ptr<Worker> worker_;
  // Identity of the image the tiles were made from.
  const uchar* sourcePixels_ = nullptr;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int sourceBits_ = 0;
  QVector<QRgb> sourcePalette_;
};

}  // namespace qx
