#pragma once
// Help context ids on windows: F1 on any control opens the topic of the nearest window
// (or control) that carries an id.

#include <QObject>

class QWidget;

namespace qx {

class HelpContext : public QObject {
  Q_OBJECT

 public:
  // Gives the widget and, through it, every control inside it the context id. A control
  // may carry an id of its own, which then wins for it and its children.
  static void setHelpContext(QWidget* widget, int contextId);
  // The widget (and its children) take the id that `source` has at the time F1 is pressed,
  // wherever the widget stands.
  static void setHelpContextSource(QWidget* widget, QWidget* source);
  // The id of the widget or of its nearest parent that has one; 0 when none has.
  static int contextIdOf(const QWidget* widget);
  // Installs the application-wide F1 handler (once; later calls do nothing).
  static void installF1Handler();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace qx
