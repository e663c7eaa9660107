#pragma once
// The annotation objects of one image, kept in image coordinates (pixels of the image),
// stored in the project's own versioned annotation text (see AnnTextFormat).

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

  // Selection of objects (design mode).
  int selectedCount() const;
  void setAllSelected(bool selected);
  void removeSelected();

  // The same objects with the same stored fields, in the same order.
  bool operator==(const AnnContainer& other) const { return objects_ == other.objects_; }

  // The annotation text of these objects (current version of the format).
  QByteArray toText() const;
  // Parses an annotation text of any known version. Throws AppError(InvalidFormat) for
  // text that is not an annotation text, is damaged, or has an unknown version.
  static AnnContainer fromText(const QByteArray& text);

  // Draws every object as it looks in run mode, then the handles of the selected ones;
  // imageToView maps image pixels to the painter's coordinates; imageDpi is the image's
  // resolution, which sizes text (AnnObjectPainter::imageFont).
  void paint(QPainter& painter, const QTransform& imageToView, double imageDpi) const;

 private:
  QList<AnnObject> objects_;
};

}  // namespace qx
