/*
 * Holds a list of annotation objects, each with its own selection flag, and offers counting,
 * selecting and removing by that flag. The list goes to and from text through AnnTextFormat.
 * Painting draws every object, then the handles of the selected ones.
 */
#include "platform/imaging/annotations/AnnContainer.h"

#include "platform/imaging/annotations/AnnObjectPainter.h"
#include "platform/imaging/annotations/AnnTextFormat.h"

#include <QPainter>
#include <algorithm>

namespace qx {

int AnnContainer::selectedCount() const {
  return int(std::count_if(objects_.cbegin(), objects_.cend(), [](const AnnObject& o) { return o.selected; }));
}

void AnnContainer::setAllSelected(bool selected) {
  for (auto& object : objects_) object.selected = selected;
}

void AnnContainer::removeSelected() {
  objects_.removeIf([](const AnnObject& o) { return o.selected; });
}

QByteArray AnnContainer::toText() const { return AnnTextFormat::write(objects_); }

// The container is built only from the parsed text; selection starts as the reader sets it.
AnnContainer AnnContainer::fromText(const QByteArray& text) {
  AnnContainer container;
  container.objects_ = AnnTextFormat::read(text);
  return container;
}

void AnnContainer::paint(QPainter& painter, const QTransform& imageToView, double imageDpi) const {
  for (const auto& object : objects_) AnnObjectPainter::paint(painter, object, imageToView, imageDpi);
  // Handles are drawn in a second pass so that no later object can cover them.
  for (const auto& object : objects_) {
    if (object.selected) AnnObjectPainter::paintHandles(painter, object, imageToView);
  }
}

}  // namespace qx
