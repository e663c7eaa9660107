#pragma once
// Thumbnails of segment files made on worker threads, one file at a time, newest list
// first: each finished picture is reported on the owner's thread as it arrives, so that
// a long list fills progressively while the window stays usable.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <atomic>
#include <memory>

class QThreadPool;

namespace qx {

class ThumbnailLoader : public QObject {
  Q_OBJECT

 public:
  explicit ThumbnailLoader(QObject* parent = nullptr);
  ~ThumbnailLoader() override;

  // Starts thumbnails of the files, fitted into the size; files whose decoded image would
  // take more than maxBytes are skipped. Earlier requests are dropped.
  void request(const QStringList& paths, QSize size, qint64 maxBytes);
  void cancel();
  bool pending() const { return *outstanding_ > 0; }

  // A picture of a whole image scaled into the size, sampled row by row so that a large
  // 1-bit image is never expanded whole. Null when the file cannot be read.
  static QImage makeThumbnail(const QString& path, QSize size, qint64 maxBytes);

 signals:
  void ready(const QString& path, const QImage& picture);

 private:
  QThreadPool* pool_;
  std::shared_ptr<std::atomic<int>> generation_;
  std::shared_ptr<std::atomic<int>> outstanding_;
};

}  // namespace qx
