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
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
      if (const int id = contextIdOf(static_cast<QWidget*>(watched))) {
        HelpViewer::instance()->showTopic(id);
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qx
