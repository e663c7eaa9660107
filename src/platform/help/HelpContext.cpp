#include "platform/help/HelpContext.h"

#include "platform/help/HelpViewer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace qx {

namespace {
const char* kProperty = "qxHelpContextId";
const char* kSourceProperty = "qxHelpContextSource";
}

void HelpContext::setHelpContext(QWidget* widget, int contextId) {
  if (widget) widget->setProperty(kProperty, contextId);
}

void HelpContext::setHelpContextSource(QWidget* widget, QWidget* source) {
  if (widget && source && widget != source) widget->setProperty(kSourceProperty, QVariant::fromValue(QPointer<QWidget>(source)));
}

namespace {
int contextIdFrom(const QWidget* widget, int hops) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant id = w->property(kProperty);
    if (id.isValid()) return id.toInt();
    const QVariant source = w->property(kSourceProperty);
    if (!source.isValid()) continue;
    // A few hops from source to source at most, so that a loop of sources ends.
    const QPointer<QWidget> from = source.value<QPointer<QWidget>>();
    if (from && hops < 8) return contextIdFrom(from, hops + 1);
  }
  return 0;
}
}  // namespace

int HelpContext::contextIdOf(const QWidget* widget) { return contextIdFrom(widget, 0); }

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
