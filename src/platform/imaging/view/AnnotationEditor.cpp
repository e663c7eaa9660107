/*
 * Turns mouse and key input on an ImagingControl into edits of its annotation objects. An event
 * filter on the control and on its viewport routes left-button presses, moves, releases and
 * double-clicks, plus Escape and Delete, to handlers, but only while designing() holds; every
 * other event passes on. drag_ records the gesture in progress: drawing, building a polygon,
 * moving the selection or dragging a handle. current_, moveStart_, startPoints_ and dragChanged_
 * hold that gesture's state, and finish() closes it. Edits reach the screen and listeners through
 * forceRepaint and the control's annotationChanged signal.
 */
#include "platform/imaging/view/AnnotationEditor.h"

#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnotationClipboard.h"
#include "platform/imaging/view/AnnotationGeometry.h"
#include "platform/imaging/view/AnnotationTextEditor.h"
#include "platform/imaging/view/ImagingControl.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qx {

namespace {

constexpr double kDragStart = 2.0;  // view pixels before a press becomes a move

}  // namespace

// The viewport is filtered for mouse events and the control for keys and shortcut overrides.
// Parenting to the control ties the editor's lifetime to it.
AnnotationEditor::AnnotationEditor(ImagingControl& control) : QObject(&control), control_(control) {
  control_.viewport()->installEventFilter(this);
  control_.installEventFilter(this);
}

AnnotationEditor::~AnnotationEditor() {
  // Signals to this object are cut before the delete so that no slot of the editor runs during its
  // destruction.
  if (textEdit_) {
    textEdit_->disconnect(this);
    delete textEdit_;
  }
}

void AnnotationEditor::setTool(int code) {
  // A code that maps to no annotation kind is ignored and leaves the current gesture running.
  if (code != 0 && !annKindFromToolCode(code)) return;
  finish();
  tool_ = code;
}

bool AnnotationEditor::busy() const { return drag_ != Drag::None || textEdit_; }

void AnnotationEditor::finish() {
  // The open text is kept, and closeTextEditor completes or drops the object as its rules say.
  if (textEdit_) closeTextEditor(true);
  // drag_ is copied and cleared first; the copy decides what to clean up.
  const Drag drag = drag_;
  drag_ = Drag::None;
  // Draw and Polygon leave a half-built object, which is removed.
  if (drag == Drag::Draw || drag == Drag::Polygon) dropObject(current_);
  // A move or handle drag stays where it is and is reported only if it actually changed something.
  if ((drag == Drag::Move || drag == Drag::Handle) && dragChanged_) changed();
  current_ = -1;
  moveStart_.clear();
}

// --- helpers --------------------------------------------------------------------------

bool AnnotationEditor::designing() const {
  return control_.annUserMode() == 1 && control_.hasImage() && !control_.magGlassActive();
}

bool AnnotationEditor::validIndex(int index) const { return index >= 0 && index < control_.annotations().count(); }

AnnObject* AnnotationEditor::object(int index) {
  return validIndex(index) ? &control_.annotations().objects()[index] : nullptr;
}

QTransform AnnotationEditor::imageToView() const {
  // The zoom is a percentage; for example, 200 maps one image pixel to 2 view pixels, offset by
  // where the image's top-left sits in the view.
  const double z = control_.paintZoomFactor() / 100.0;
  return QTransform(z, 0, 0, z, control_.dstLeft(), control_.dstTop());
}

QPointF AnnotationEditor::toImage(const QPointF& view) const { return control_.viewToImage(view); }

void AnnotationEditor::changed() {
  control_.forceRepaint();
  emit control_.annotationChanged();
}

// --- events ---------------------------------------------------------------------------

bool AnnotationEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_.viewport()) {
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    // Returning false lets the control handle the event as usual.
    if (!mouse || !designing()) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress: return mousePress(e);
      case QEvent::MouseMove: return mouseMove(e);
      case QEvent::MouseButtonRelease: return mouseRelease(e);
      // After the mouse check, only the double-click remains.
      default: return mouseDoubleClick(e);
    }
  }
  if (watched == &control_ && designing()) {
    if (event->type() == QEvent::KeyPress) return keyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::ShortcutOverride) {
      // Delete and Esc belong to the editor while they have something to act on.
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool deleting = (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
                            control_.annotations().selectedCount() > 0;
      if (deleting || (key == Qt::Key_Escape && busy())) {
        // Accepting the override keeps an application shortcut from taking the key, so the key
        // arrives as a KeyPress in keyPress.
        event->accept();
        return true;
      }
    }
  }
  return false;
}

bool AnnotationEditor::mousePress(QMouseEvent* event) {
  // Other buttons return false so they still reach the control.
  if (event->button() != Qt::LeftButton) return false;
  // A click outside an open text editor commits its text first.
  if (textEdit_) closeTextEditor(true);
  // Focus moves to the control so that Delete and Esc reach this filter.
  control_.setFocus(Qt::MouseFocusReason);
  const QPointF view = event->position();
  // While a polygon is open, each press adds a vertex instead of starting a new gesture.
  if (drag_ == Drag::Polygon) {
    addPolygonVertex(view);
    return true;
  }
  if (drag_ != Drag::None) finish();  // a release that never came
  if (tool_ == 0)
    pressSelect(view, event->modifiers() & Qt::ShiftModifier);
  else
    startDrawing(view);
  return true;
}

bool AnnotationEditor::mouseMove(QMouseEvent* event) {
  const QPointF view = event->position();
  switch (drag_) {
    case Drag::None: return false;
    // The polygon's last point follows the pointer with no button held; returning false lets the
    // control see the move too.
    case Drag::Polygon: followDrawing(view); return false;
    default: break;
  }
  if (!(event->buttons() & Qt::LeftButton)) {  // the release went elsewhere
    finish();
    return true;
  }
  if (drag_ == Drag::Draw) {
    followDrawing(view);
    return true;
  }
  // Moves that stay within kDragStart of the press are ignored. Once one move passes that
  // distance, every later move applies.
  if (!dragChanged_ && QLineF(view, pressView_).length() < kDragStart) return true;
  dragChanged_ = true;
  const QPointF at = toImage(view);
  if (drag_ == Drag::Move) {
    // The offset is measured from the press in image pixels and applied to each object's saved
    // points, so rounding does not add up over many moves.
    const QPointF delta = at - pressImage_;
    for (const auto& [index, points] : moveStart_) {
      if (AnnObject* o = object(index)) o->points = points.translated(delta);
    }
  } else if (AnnObject* o = object(current_)) {
    // The reshape always starts from the points saved when the handle was taken.
    o->points = AnnotationGeometry::reshape(*o, startPoints_, handle_, at);
  }
  control_.forceRepaint();
  return true;
}

bool AnnotationEditor::mouseRelease(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  const QPointF view = event->position();
  switch (drag_) {
    case Drag::Draw: endDrawing(view); break;
    case Drag::Move:
    case Drag::Handle: {
      // The gesture state is cleared before the boxes are normalised and the change is reported.
      drag_ = Drag::None;
      current_ = -1;
      moveStart_.clear();
      if (dragChanged_) {
        // A box dragged inside out keeps its corners in order.
        for (AnnObject& o : control_.annotations().objects()) {
          // Every selected box is rewritten from its bounds, not only the dragged one.
          if (o.selected && AnnotationGeometry::isBox(o.kind)) {
            const QRectF b = o.bounds();
            o.points = QPolygonF{b.topLeft(), b.bottomRight()};
          }
        }
        changed();
      }
      break;
    }
    default: break;
  }
  return true;
}

bool AnnotationEditor::mouseDoubleClick(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  if (drag_ == Drag::Polygon) {
    endPolygon();
    return true;
  }
  // Double-clicks while drawing, dragging or editing text are swallowed; only the selection tool
  // opens text for editing.
  if (tool_ != 0 || drag_ != Drag::None || textEdit_) return true;
  const QTransform t = imageToView();
  const auto& objects = control_.annotations().objects();
  // The search runs from the last object, the one drawn on top. The first object hit ends it, so a
  // non-text object on top blocks the text under it.
  for (int i = int(objects.size()) - 1; i >= 0; --i) {
    if (!AnnotationGeometry::hits(objects[i], t, event->position())) continue;
    if (AnnotationGeometry::isText(objects[i].kind)) openTextEditor(i, false);
    break;
  }
  return true;
}

bool AnnotationEditor::keyPress(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape && busy()) {
    if (drag_ == Drag::Move) {  // the objects go back where they were
      for (const auto& [index, points] : moveStart_) {
        if (AnnObject* o = object(index)) o->points = points;
      }
      // The flag is cleared so that finish() reports no change for the undone drag.
      dragChanged_ = false;
    } else if (drag_ == Drag::Handle) {
      if (AnnObject* o = object(current_)) o->points = startPoints_;
      dragChanged_ = false;
    }
    finish();
    control_.forceRepaint();
    return true;
  }
  // Delete does nothing while a drag is in progress.
  if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && drag_ == Drag::None &&
      control_.annotations().selectedCount() > 0) {
    deleteSelected();
    return true;
  }
  return false;
}

// --- selection tool -------------------------------------------------------------------

void AnnotationEditor::pressSelect(const QPointF& view, bool shift) {
  // The press points are kept for the drag threshold and as the base of a move.
  pressView_ = view;
  pressImage_ = toImage(view);
  dragChanged_ = false;
  auto& objects = control_.annotations().objects();
  const QTransform t = imageToView();
  // Without Shift, a handle of a selected object wins over a hit on an object's body, checking the
  // topmost object first.
  if (!shift) {
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
      if (!objects[i].selected) continue;
      const int handle = AnnotationGeometry::handleAt(objects[i], t, view);
      if (handle < 0) continue;
      drag_ = Drag::Handle;
      current_ = i;
      handle_ = handle;
      startPoints_ = objects[i].points;
      return;
    }
  }
  int hit = -1;
  // hit ends up as the topmost object under the pointer.
  for (int i = int(objects.size()) - 1; i >= 0 && hit < 0; --i) {
    if (AnnotationGeometry::hits(objects[i], t, view)) hit = i;
  }
  if (hit < 0) {
    // A click on empty space clears the selection unless Shift is held. Nothing is emitted,
    // because only the selection changed.
    if (!shift) control_.annotations().setAllSelected(false);
    control_.forceRepaint();
    return;
  }
  if (shift) {
    objects[hit].selected = !objects[hit].selected;
  } else if (!objects[hit].selected) {
    control_.annotations().setAllSelected(false);
    objects[hit].selected = true;
  }
  control_.forceRepaint();
  // Shift on a selected object deselects it and starts no move.
  if (!objects[hit].selected) return;
  drag_ = Drag::Move;
  moveStart_.clear();
  // The points of every selected object are saved in index order as the base for the move.
  for (int i = 0; i < int(objects.size()); ++i) {
    if (objects[i].selected) moveStart_.append({i, objects[i].points});
  }
}

void AnnotationEditor::deleteSelected() {
  control_.annotations().removeSelected();
  changed();
}

// --- clipboard ------------------------------------------------------------------------

QByteArray AnnotationEditor::copySelected() const { return selectedAnnotationText(control_.annotations()); }

bool AnnotationEditor::paste(const QByteArray& text) {
  AnnContainer pasted;
  try {
    // Damaged text throws AppError, which becomes false with nothing changed.
    pasted = AnnContainer::fromText(text);
  } catch (const AppError&) {
    return false;
  }
  if (pasted.isEmpty()) return false;
  // Any gesture in progress is ended before the new objects arrive.
  finish();
  addPastedAnnotations(control_.annotations(), pasted.objects());
  changed();
  return true;
}

}  // namespace qx
