/*
 * Copies the selected annotation objects onto clipboard mime data as annotation text under the
 * program's own mime type, and reads them back into a container. On paste, addPastedAnnotations
 * moves the objects right and down until they no longer lie exactly on equal objects already in
 * the target. It then appends them as the only selected objects.
 */
#include "platform/imaging/annotations/AnnotationClipboard.h"

#include "platform/core/AppError.h"

#include <QMimeData>
#include <algorithm>

namespace qx {

QByteArray selectedAnnotationText(const AnnContainer& objects) {
  AnnContainer selected;
  for (const AnnObject& o : objects.objects()) {
    if (!o.selected) continue;
    AnnObject copy = o;
    // The text carries no selection state, because addPastedAnnotations sets the selection itself
    // when the objects are pasted.
    copy.selected = false;
    selected.append(copy);
  }
  return selected.isEmpty() ? QByteArray() : selected.toText();
}

bool putSelectedAnnotations(QMimeData& data, const AnnContainer& objects) {
  const QByteArray text = selectedAnnotationText(objects);
  if (text.isEmpty()) return false;
  data.setData(QString::fromLatin1(kAnnotationMimeType), text);
  return true;
}

bool hasAnnotations(const QMimeData* data) {
  return data && data->hasFormat(QString::fromLatin1(kAnnotationMimeType));
}

AnnContainer annotationsFromMimeData(const QMimeData* data) {
  if (!hasAnnotations(data)) return {};
  try {
    // fromText throws AppError on damaged text, and that error is turned into an empty container
    // here.
    return AnnContainer::fromText(data->data(QString::fromLatin1(kAnnotationMimeType)));
  } catch (const AppError&) {
    return {};
  }
}

QPointF addPastedAnnotations(AnnContainer& target, QList<AnnObject> pasted) {
  constexpr double kStep = 10.0;  // image pixels
  constexpr int kMaxSteps = 1000;
  const QList<AnnObject>& existing = target.objects();
  QPointF offset;
  // Offsets are tried at 0, (10,10), (20,20) and so on. For example, a paste that equals an
  // existing object only at offset 0 ends at (10,10). After kMaxSteps tries, the last offset
  // reached is kept even if objects still cover each other.
  for (int step = 0; step < kMaxSteps; ++step) {
    // The lambda takes each object by value, so the trial translation leaves the pasted list
    // unmoved.
    const bool covers = std::any_of(pasted.cbegin(), pasted.cend(), [&](AnnObject o) {
      o.points.translate(offset);
      return existing.contains(o);
    });
    if (!covers) break;
    offset += QPointF(kStep, kStep);
  }
  // The old selection is cleared first, so that afterwards only the pasted objects are selected.
  target.setAllSelected(false);
  for (AnnObject& o : pasted) {
    o.points.translate(offset);
    o.selected = true;
    target.append(o);
  }
  return offset;
}

}  // namespace qx
