/*
 * Turns an image file into PNG bytes whose sides are at most maxSide pixels. The file is first
 * read through QImageReader, which decodes it already scaled when it can report its size. If that
 * fails, the program's codecs are tried, but only for sources of at most kMaxSourcePixels. Any
 * image still too large is scaled down smoothly before it is encoded, and the final size is
 * reported through the optional pointer.
 */
#include "platform/imaging/view/AnnotationPicture.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace qx {

namespace {

QImage readWithQt(const QString& path, int maxSide) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // The limit is in megabytes; Qt refuses to decode an image that would need more, and the read
  // then returns a null image.
  reader.setAllocationLimit(256);  // MB
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
    reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  return reader.read();
}

QImage readWithCodecs(const QString& path) {
  try {
    const FileInfo info = imageio::queryFileInfo(path);
    // The product is taken in 64 bits so large dimensions cannot overflow int before the
    // comparison.
    if (info.width <= 0 || info.height <= 0 || qint64(info.width) * info.height > AnnotationPicture::kMaxSourcePixels)
      return {};
    return imageio::load(path).toImage();
  } catch (const AppError&) {
    return {};
  }
}

}  // namespace

QByteArray AnnotationPicture::fromFile(const QString& path, int maxSide, QSize* size) {
  // A maxSide of zero or less becomes 1, so scaling always has a positive target.
  maxSide = std::max(1, maxSide);
  QImage image = readWithQt(path, maxSide);
  if (image.isNull()) image = readWithCodecs(path);
  if (image.isNull()) return {};
  // Images from the codecs, or from Qt readers that ignored the scaled size, still arrive at full
  // size and are scaled here.
  if (image.width() > maxSide || image.height() > maxSide)
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  // The size is written only when bytes are returned.
  if (size) *size = image.size();
  return bytes;
}

}  // namespace qx
