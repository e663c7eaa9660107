/*
 * Makes small grey-averaged pictures of image files on a private pool limited to one thread, and
 * delivers each through the loader's ready signal. A shared generation counter ties every task to
 * the request that queued it: a newer request or cancel raises the counter, so older tasks skip
 * decoding and their results are dropped. A shared outstanding counter counts tasks until their
 * result reaches the application's thread, and pending() reports it.
 */
#include "segments/ui/ThumbnailLoader.h"

#include "platform/imaging/codecs/ImageFileIO.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace qx {

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), pool_(new QThreadPool(this)), generation_(std::make_shared<std::atomic<int>>(0)),
      outstanding_(std::make_shared<std::atomic<int>>(0)) {
  pool_->setMaxThreadCount(1);
}

// Cancelling first lets queued tasks skip their work; waiting then ensures no task is still
// running once the loader is gone.
ThumbnailLoader::~ThumbnailLoader() {
  cancel();
  pool_->waitForDone();
}

QImage ThumbnailLoader::makeThumbnail(const QString& path, QSize size, qint64 maxBytes) {
  try {
    const FileInfo info = imageio::queryFileInfo(path);
    // Sizes are read before anything is decoded, so an empty image, or one needing more than
    // maxBytes when maxBytes is positive, is refused early; any exception gives a null picture.
    if (info.width <= 0 || info.height <= 0 || (maxBytes > 0 && info.memoryNeeded > maxBytes)) return {};
    const Raster r = imageio::load(path);
    const double scale = std::min(double(size.width()) / r.width(), double(size.height()) / r.height());
    // The scale is capped at 1, so small images are never enlarged. A 2550 x 120000 image fitted
    // into 100 x 100 gets a scale of 1/1200, giving 2 x 100.
    const int w = std::max(1, int(r.width() * std::min(1.0, scale)));
    const int h = std::max(1, int(r.height() * std::min(1.0, scale)));
    // Each thumbnail pixel averages a grid of up to 4 x 4 samples of its source area, so
    // that the thin lines of a log stay visible as grey instead of vanishing.
    QImage out(w, h, QImage::Format_RGB32);
    const int sx = std::clamp(r.width() / w, 1, 4), sy = std::clamp(r.height() / h, 1, 4);
    for (int y = 0; y < h; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < w; ++x) {
        int red = 0, green = 0, blue = 0;
        for (int j = 0; j < sy; ++j)
          for (int i = 0; i < sx; ++i) {
            // With a source width of 2550, w of 100 and sx of 4, thumbnail column 0 samples source
            // columns 0, 6, 12 and 19.
            const QRgb c = r.pixel(int((qint64(x) * r.width() + qint64(i) * r.width() / sx) / w),
                                   int((qint64(y) * r.height() + qint64(j) * r.height() / sy) / h));
            red += qRed(c), green += qGreen(c), blue += qBlue(c);
          }
        const int n = sx * sy;
        line[x] = qRgb(red / n, green / n, blue / n);
      }
    }
    return out;
  } catch (...) {
    return {};
  }
}

void ThumbnailLoader::request(const QStringList& paths, QSize size, qint64 maxBytes) {
  const int gen = ++*generation_;
  auto generation = generation_;
  auto outstanding = outstanding_;
  QPointer<ThumbnailLoader> self(this);
  for (const QString& path : paths) {
    ++*outstanding;
    // Each task holds its own copies of the shared pointers, so both counters stay alive even if
    // the loader is destroyed; QPointer lets the queued result see that the loader is gone.
    pool_->start([=] {
      QImage picture;
      if (*generation == gen) picture = makeThumbnail(path, size, maxBytes);
      // The result is queued to the application object, so outstanding is decremented on the
      // application's thread even for skipped or failed files, and only non-null pictures of the
      // current generation are emitted.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [=] {
            --*outstanding;
            if (self && *generation == gen && !picture.isNull()) emit self->ready(path, picture);
          },
          Qt::QueuedConnection);
    });
  }
}

void ThumbnailLoader::cancel() { ++*generation_; }

}  // namespace qx
