#pragma once
// The in-place editor of a text or note annotation: a plain text box over the object.
// Enter (without Shift) or leaving the box keeps the text, Shift+Enter starts a new line,
// Esc drops the edit. It reports once, then waits to be deleted.

#include <QPlainTextEdit>

namespace qx {

class AnnotationTextEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  AnnotationTextEditor(const QString& text, QWidget* parent);

  // Reports done() as Enter would (keep) or Esc would (drop); nothing when already done.
  void end(bool keep);

 signals:
  void done(bool keep);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool ended_ = false;
};

}  // namespace qx
