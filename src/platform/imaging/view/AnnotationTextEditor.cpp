/*
 * Edits an annotation's text in a plain text box that reports its end exactly once. Keys and focus
 * loss both go through end, and ended_ stops any later done.
 */
#include "platform/imaging/view/AnnotationTextEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace qx {

AnnotationTextEditor::AnnotationTextEditor(const QString& text, QWidget* parent) : QPlainTextEdit(parent) {
  setPlainText(text);
  // The whole old text is selected, so typing replaces it.
  selectAll();
}

void AnnotationTextEditor::end(bool keep) {
  if (ended_) return;
  ended_ = true;
  emit done(keep);
}

void AnnotationTextEditor::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Shift+Enter falls through to QPlainTextEdit, which inserts a line break.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
    end(true);
    return;
  }
  if (key == Qt::Key_Escape) {
    end(false);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void AnnotationTextEditor::focusOutEvent(QFocusEvent* event) {
  // The base handler runs first, so the box has lost focus before done is emitted.
  QPlainTextEdit::focusOutEvent(event);
  // A context menu of the box or another application taking the focus is no end.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) end(true);
}

}  // namespace qx
