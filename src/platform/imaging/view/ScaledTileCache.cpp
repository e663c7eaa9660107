#include "platform/imaging/view/ScaledTileCache.h"

#include "platform/imaging/view/TileScaler.h"

#include <QMetaObject>
#include <QObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace qx {

namespace {

// Tiles are made at a lower priority than painting, so that a scroll that goes on while
// they are made still gets the processor first.
void lowerThreadPriority() {
#ifdef Q_OS_LINUX
  ::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
#endif
}

// Runs fn on context's thread from its event loop, unless the owner of token is gone.
void postCall(QObject* context, const std::shared_ptr<std::function<void()>>& token) {
  std::weak_ptr<std::function<void()>> weak = token;
  QMetaObject::invokeMethod(
      context,
      [weak] {
        if (auto fn = weak.lock(); fn && *fn) (*fn)();
      },
      Qt::QueuedConnection);
}

}  // namespace

// The thread that makes tiles for one cache. Everything below the mutex is shared with it.
// A request is held back until the owning thread is back in its event loop: the paint that
// asked, and those of the other panes painted with it, finish before tiles are made.
class ScaledTileCache::Worker {
 public:
  struct Job {
    Key key;
    QRect rect;
  };
  struct Done {
    Key key;
    QImage image;
  };

  Worker(QObject* context, std::function<void()> arrived)
      : context_(context),
        notice_(std::make_shared<std::function<void()>>(std::move(arrived))),
        starter_(std::make_shared<std::function<void()>>([this] { release(); })) {}

  ~Worker() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      queue_.clear();
      image_ = Raster();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // The tiles still to make, in order, replacing those queued before. Tiles being made
  // or finished and not yet taken are not asked for again.
  void request(const Raster& image, double percent, const std::vector<Job>& jobs) {
    std::lock_guard lock(m_);
    queue_.clear();
    for (const Job& job : jobs) {
      if (busy_ && busyGeneration_ == generation_ && busyKey_ == job.key) continue;
      if (std::any_of(inbox_.begin(), inbox_.end(), [&job](const Done& d) { return d.key == job.key; })) continue;
      queue_.push_back(job);
    }
    image_ = queue_.empty() ? Raster() : image;
    percent_ = percent;
    if (queue_.empty()) return;
    if (!thread_.joinable()) {
      thread_ = std::thread([this] {
        lowerThreadPriority();
        run();
      });
    }
    held_ = true;
    if (!startPosted_) {
      startPosted_ = true;
      postCall(context_, starter_);
    }
  }

  // Lets the worker go on with the queue.
  void release() {
    {
      std::lock_guard lock(m_);
      held_ = false;
      startPosted_ = false;
    }
    wake_.notify_one();
  }

  // Forgets the queue, the finished tiles and the tile being made (its result is thrown
  // away); with wait, returns only once the worker holds no handle to the image.
  void drop(bool wait) {
    std::unique_lock lock(m_);
    queue_.clear();
    inbox_.clear();
    image_ = Raster();
    ++generation_;
    if (wait) idle_.wait(lock, [this] { return !busy_; });
  }

  void flush() {
    std::unique_lock lock(m_);
    held_ = false;
    wake_.notify_one();
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

  std::vector<Done> take() {
    std::lock_guard lock(m_);
    notified_ = false;
    return std::exchange(inbox_, {});
  }

  bool pending() const {
    std::lock_guard lock(m_);
    return !queue_.empty() || busy_ || !inbox_.empty();
  }

  bool busy() const {
    std::lock_guard lock(m_);
    return busy_;
  }

 private:
  void run() {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && !held_); });
      if (stop_) return;
      const Job job = queue_.front();
      queue_.pop_front();
      Raster image = image_;
      const double percent = percent_;
      const quint64 generation = generation_;
      if (queue_.empty()) image_ = Raster();
      busy_ = true;
      busyKey_ = job.key;
      busyGeneration_ = generation;
      lock.unlock();
      QImage out;
      try {
        out = TileScaler::scaleDown(image, percent, job.rect);
      } catch (...) {
        // Out of memory: the tile stays missing and its quick stand-in is drawn instead.
      }
      image = Raster();  // let go of the pixels before saying so under the lock
      lock.lock();
      busy_ = false;
      if (generation == generation_ && !out.isNull()) {
        inbox_.push_back({job.key, std::move(out)});
        if (!notified_) {
          notified_ = true;
          postCall(context_, notice_);
        }
      }
      idle_.notify_all();
    }
  }

  QObject* const context_;  // outlives the cache that owns this worker
  // Shared with the posted calls, so that none runs once the worker is gone.
  const std::shared_ptr<std::function<void()>> notice_;   // tiles arrived
  const std::shared_ptr<std::function<void()>> starter_;  // release()
  mutable std::mutex m_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::thread thread_;
  bool stop_ = false;
  Raster image_;  // held only while tiles are queued
  double percent_ = 100.0;
  quint64 generation_ = 0;
  std::deque<Job> queue_;
  bool busy_ = false;
  Key busyKey_{};
  quint64 busyGeneration_ = 0;
  std::vector<Done> inbox_;
  bool held_ = false;         // the queue waits for release()
  bool startPosted_ = false;  // a call of release() is on its way
  bool notified_ = false;     // a call of notice_ is on its way
};

ScaledTileCache::ScaledTileCache(qint64 maxBytes) : maxBytes_(qMax<qint64>(maxBytes, 0)) {}

ScaledTileCache::~ScaledTileCache() = default;

void ScaledTileCache::setMaxBytes(qint64 bytes) {
  maxBytes_ = qMax<qint64>(bytes, 0);
  evict();
}

void ScaledTileCache::clear() {
  tiles_.clear();
  order_.clear();
  bytes_ = 0;
  if (worker_) worker_->drop(false);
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

ScaledTileCache::Key ScaledTileCache::keyOf(double percent, int tx, int ty) {
  return {qint64(std::llround(percent * 1e6)), tx, ty};
}

QRect ScaledTileCache::tileRect(const Raster& image, double percent, int tx, int ty) {
  if (image.isNull() || tx < 0 || ty < 0) return {};
  const int zw = TileScaler::zoomedLength(image.width(), percent);
  const int zh = TileScaler::zoomedLength(image.height(), percent);
  return QRect(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize).intersected(QRect(0, 0, zw, zh));
}

QRect ScaledTileCache::tileRange(const QRect& area) {
  return QRect(QPoint(area.left() / kTileSize, area.top() / kTileSize),
               QPoint(area.right() / kTileSize, area.bottom() / kTileSize));
}

const QImage* ScaledTileCache::find(const Key& key) {
  auto found = tiles_.find(key);
  if (found == tiles_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second.order);
  return &found->second.image;
}

void ScaledTileCache::insert(const Key& key, const QImage& image) {
  order_.push_front(key);
  tiles_.emplace(key, Entry{image, order_.begin()});
  bytes_ += image.sizeInBytes();
  ++computed_;
  evict();
}

void ScaledTileCache::collect() {
  if (!worker_) return;
  for (Worker::Done& done : worker_->take())
    if (!tiles_.contains(done.key)) insert(done.key, done.image);
}

QImage ScaledTileCache::tile(const Raster& image, double percent, int tx, int ty) {
  checkSource(image);
  collect();
  const Key key = keyOf(percent, tx, ty);
  if (const QImage* held = find(key)) return *held;
  const QRect rect = tileRect(image, percent, tx, ty);
  if (rect.isEmpty()) return {};
  QImage img = TileScaler::scaleDown(image, percent, rect);
  insert(key, img);
  return img;
}

void ScaledTileCache::paint(QPainter& painter, const Raster& image, double percent, const QPoint& origin,
                            const QRect& viewRect) {
  if (image.isNull()) return;
  const QRect zoomed(0, 0, TileScaler::zoomedLength(image.width(), percent),
                     TileScaler::zoomedLength(image.height(), percent));
  const QRect area = viewRect.translated(-origin).intersected(zoomed);
  if (area.isEmpty()) return;
  const QRect range = tileRange(area);
  for (int ty = range.top(); ty <= range.bottom(); ++ty) {
    for (int tx = range.left(); tx <= range.right(); ++tx) {
      const QImage t = tile(image, percent, tx, ty);
      if (t.isNull()) continue;
      const QRect tileRect(tx * kTileSize, ty * kTileSize, t.width(), t.height());
      const QRect part = tileRect.intersected(area);
      painter.drawImage(part.topLeft() + origin, t, part.translated(-tileRect.topLeft()));
    }
  }
}

// --- tiles made in the background ---------------------------------------------------------

void ScaledTileCache::enableBackground(QObject* context, std::function<void()> tilesArrived) {
  worker_.reset();
  if (context) worker_ = std::make_unique<Worker>(context, std::move(tilesArrived));
}

bool ScaledTileCache::paintQuick(QPainter& painter, const Raster& image, double percent, const QPoint& origin,
                                 const QRect& viewRect, const QRect& wantedRect, bool queue) {
  if (image.isNull()) return true;
  checkSource(image);
  collect();
  const QRect zoomed(0, 0, TileScaler::zoomedLength(image.width(), percent),
                     TileScaler::zoomedLength(image.height(), percent));
  const QRect area = viewRect.translated(-origin).intersected(zoomed);
  const QRect wanted = wantedRect.translated(-origin).intersected(zoomed).united(area);
  if (wanted.isEmpty()) return true;
  const QRect range = tileRange(wanted);
  const qint64 tileBytes = qint64(kTileSize) * kTileSize * 4;
  if (!worker_ || qint64(range.width()) * range.height() * tileBytes > maxBytes_) {
    paint(painter, image, percent, origin, viewRect);
    return true;
  }
  // Tiles of the painted part go first in the queue, then the rest of the view.
  std::vector<Worker::Job> jobs, later;
  bool exact = true;
  for (int ty = range.top(); ty <= range.bottom(); ++ty) {
    for (int tx = range.left(); tx <= range.right(); ++tx) {
      const Key key = keyOf(percent, tx, ty);
      const QRect rect = tileRect(image, percent, tx, ty);
      const QImage* held = find(key);
      const QRect part = rect.intersected(area);
      if (!held) (part.isEmpty() ? later : jobs).push_back({key, rect});
      if (part.isEmpty()) continue;
      if (held) {
        painter.drawImage(part.topLeft() + origin, *held, part.translated(-rect.topLeft()));
      } else {
        painter.drawImage(part.topLeft() + origin, TileScaler::scaleQuick(image, percent, part));
        exact = false;
      }
    }
  }
  if (queue) {
    jobs.insert(jobs.end(), later.begin(), later.end());
    worker_->request(image, percent, jobs);
  }
  return exact;
}

void ScaledTileCache::flush() {
  if (!worker_) return;
  worker_->flush();
  collect();
}

void ScaledTileCache::releaseImage() {
  if (worker_) worker_->drop(true);
}

bool ScaledTileCache::hasPendingTiles() const { return worker_ && worker_->pending(); }
bool ScaledTileCache::makingTile() const { return worker_ && worker_->busy(); }

}  // namespace qx
