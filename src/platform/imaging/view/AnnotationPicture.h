#pragma once
// The picture of a picture annotation, read from an image file and kept as PNG bytes no
// larger than a given number of pixels a side (pictures are stamps, not images of their
// own). Files Qt reads directly are decoded already scaled; other formats the program
// reads (TIFF, for one) go through its own codecs when they are small enough.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace qx {

class AnnotationPicture {
 public:
  static constexpr qint64 kMaxSourcePixels = 16LL << 20;  // through the program's codecs

  // PNG bytes of the picture and its size after scaling; empty bytes when the file
  // cannot be read as a picture.
  static QByteArray fromFile(const QString& path, int maxSide, QSize* size = nullptr);
};

}  // namespace qx
