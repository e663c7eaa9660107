#include "platform/help/HelpContext.h"

#include "platform/help/HelpViewer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace qx {

namespace {
const char* kProperty = "qxHelpContextId";
}

void HelpContext::setHelpContext(QWidget* widget, int contextId) {
  if (widget) widget->setProperty(kProperty, contextId);
}

int HelpContext::contextIdOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant id = w->property(kProperty);
    if (id.isValid()) return id.toInt();
  }
  return 0;
}

void HelpContext::installF1Handler() {
  static HelpContext* handler = nullptr;
  if (handler || !QCoreApplication::instance()) return;
  handler = new HelpContext(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(handler);
}

bool HelpContext::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
    return QObject::eventFilter(watched, event);
  const int id = contextIdOf(static_cast<QWidget*>(watched));
  if (id == 0) return QObject::eventFilter(watched, event);
  if (type == QEvent::ShortcutOverride) {
    // The focused window's topic wins over any F1 shortcut: the key is claimed here so
    // that it arrives as a key press instead of triggering the shortcut.
    event->accept();
    return true;
  }
  HelpViewer::instance()->showTopic(id);
  return true;
}

}  // namespace qx
