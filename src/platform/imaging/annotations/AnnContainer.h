#pragma once
// The annotation objects of one image, kept in image coordinates (pixels of the image),
// stored in the project's own versioned annotation text.

#include "platform/imaging/annotations/AnnObject.h"

#include <QByteArray>
#include <QList>
#include <QTransform>

class QPainter;

namespace qx {

class AnnContainer {
 public:
  bool isEmpty() const { return objects_.isEmpty(); }
  int count() const { return int(objects_.size()); }
  void clear() { objects_.clear(); }
  const QList<AnnObject>& objects() const { return objects_; }
  QList<AnnObject>& objects() { return objects_; }
  void append(const AnnObject& object) { objects_.append(object); }

  // The annotation text of these objects (current version of the format).
  QByteArray toText() const;
  // Parses an annotation text of any known version. Throws AppError(InvalidFormat) for
  // text that is not an annotation text, is damaged, or has an unknown version.
  static AnnContainer fromText(const QByteArray& text);

  // Draws every object; imageToView maps image pixels to the painter's coordinates.
  void paint(QPainter& painter, const QTransform& imageToView) const;

 private:
  QList<AnnObject> objects_;
};

}  // namespace qx
