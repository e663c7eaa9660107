#pragma once
// Annotation objects on the clipboard: the annotation text of the selected objects under
// the program's own mime type, so that objects copied from one image can be pasted into
// another (or the same) image.

#include "platform/imaging/annotations/AnnContainer.h"

#include <QByteArray>
#include <QPointF>

class QMimeData;

namespace qx {

inline constexpr char kAnnotationMimeType[] = "application/x-quorlex-annotations";

// The annotation text of the selected objects only; empty when none is selected.
QByteArray selectedAnnotationText(const AnnContainer& objects);

// Puts the selected objects on the mime data; false (and the data untouched) when none
// is selected.
bool putSelectedAnnotations(QMimeData& data, const AnnContainer& objects);

// True when the mime data carries annotation objects (it may still turn out damaged).
bool hasAnnotations(const QMimeData* data);

// The objects carried by the mime data; empty when it carries none or the text is damaged.
AnnContainer annotationsFromMimeData(const QMimeData* data);

// Adds pasted objects to a container, selected, and deselects the others. Objects that
// would lie exactly on equal objects already there (pasted back into the image they were
// copied from) move 10 pixels right and down, as often as needed to lie apart. Returns
// that offset.
QPointF addPastedAnnotations(AnnContainer& target, QList<AnnObject> pasted);

}  // namespace qx
