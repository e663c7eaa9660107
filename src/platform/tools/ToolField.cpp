#include "platform/tools/ToolField.h"

#include <QComboBox>
#include <QMenu>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>

namespace qx {

namespace {

const QString kCaptionName = QStringLiteral("caption");
// The version of the item list a combo box shows, so that a list is compared by its
// version and copied only when it changed.
const char* const kItemsVersion = "qxItemsVersion";

// The character code of a typed key, as field key filters see it: 8 Backspace, 9 Tab,
// 13 Enter, 27 Esc, 127 Delete, else the typed character; 0 for keys that type nothing
// (arrows, Home, End, shortcuts), which reach the field unfiltered.
int typedKey(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 127;
    default: break;
  }
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  const QString text = event->text();
  if (text.isEmpty() || text.at(0).unicode() < 32) return 0;
  return text.at(0).unicode();
}

}  // namespace

ToolField::ToolField(const ToolSpec& spec, QObject* parent)
    : QWidgetAction(parent), kind_(spec.kind), width_(spec.width), text_(spec.text), items_(spec.items) {
  connect(this, &QAction::changed, this, &ToolField::refreshDecor);
}

QString ToolField::fieldText() const { return kind_ == ToolKind::Label ? QAction::text() : text_; }

void ToolField::setFieldText(const QString& text) {
  if (kind_ == ToolKind::Label) {
    QAction::setText(text);
    return;
  }
  text_ = text;
  syncAll();
}

void ToolField::setSelectedIndex(int index) {
  if (index < -1 || index >= items_.size()) return;
  index_ = index;
  if (index >= 0) text_ = items_.at(index);
  syncAll();
}

void ToolField::addItem(const QString& item) {
  items_.append(item);
  ++itemsVersion_;
  // Only the new item goes to the widgets, so that filling a list one item at a time
  // stays linear.
  for (QWidget* w : createdWidgets()) {
    auto* combo = w->findChild<QComboBox*>();
    if (!combo || combo->property(kItemsVersion).toLongLong() != itemsVersion_ - 1) {
      syncWidget(w);
      continue;
    }
    syncing_ = true;
    {
      const QSignalBlocker block(combo);
      combo->addItem(item);
      combo->setProperty(kItemsVersion, itemsVersion_);
      // An empty list selects its first item when it gets one: the field keeps its own.
      if (combo->currentIndex() != index_) combo->setCurrentIndex(index_);
      if (combo->currentText() != text_) combo->setEditText(text_);
    }
    syncing_ = false;
  }
}

void ToolField::setItems(const QStringList& items) {
  items_ = items;
  ++itemsVersion_;
  index_ = -1;
  syncAll();
}

void ToolField::clearItems() { setItems({}); }

void ToolField::setCaptionIn(QWidget* container, const QString& caption) {
  captionIn_.insert(container, caption);
  refreshDecor();
}

QString ToolField::captionIn(QWidget* container) const { return captionIn_.value(container, QAction::text()); }

void ToolField::clearCaptionOverrides() {
  captionIn_.clear();
  refreshDecor();
}

QWidget* ToolField::createWidget(QWidget* parent) {
  if (kind_ == ToolKind::Label) {
    auto* label = new QLabel(parent);
    label->setObjectName(kCaptionName);
    label->setContentsMargins(4, 0, 4, 0);
    syncWidget(label);
    return label;
  }

  auto* box = new QWidget(parent);
  // As wide as caption and field: a toolbar row with room to spare does not pull the
  // caption away from its field.
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(4, 0, 4, 0);
  auto* caption = new QLabel(box);
  caption->setObjectName(kCaptionName);
  layout->addWidget(caption);

  QLineEdit* edit = nullptr;
  QWidget* focusTarget = nullptr;
  if (kind_ == ToolKind::Combo) {
    auto* combo = new QComboBox(box);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // the text is exactly what was typed
    combo->setFixedWidth(width_);
    // Sized by the field width, never by measuring every item of a long list.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    // Every row of the drop-down list is one line of text: it opens without measuring
    // each row of a long list.
    if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
    layout->addWidget(combo);
    edit = combo->lineEdit();
    focusTarget = combo;
    combo->installEventFilter(this);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) { takeIndexFrom(combo, index); });
    connect(combo, &QComboBox::activated, this, [this](int index) { emit selected(index); });
  } else {
    edit = new QLineEdit(box);
    edit->setFixedWidth(width_);
    layout->addWidget(edit);
    focusTarget = edit;
  }
  caption->setBuddy(focusTarget);
  edit->installEventFilter(this);
  focusTarget->setProperty("qxFieldFocus", true);

  connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& text) {
    text_ = text;
    syncAll(box);
    emit edited(text);
  });
  connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& text) {
    if (text_ == text || syncing_) return;
    text_ = text;
    syncAll(box);
  });

  syncWidget(box);
  return box;
}

void ToolField::takeIndexFrom(QComboBox* source, int index) {
  if (syncing_) return;
  index_ = index;
  text_ = source->currentText();
  syncAll(source->parentWidget());
}

bool ToolField::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  if (event->type() == QEvent::FocusOut && widget->property("qxFieldFocus").toBool()) {
    emit left();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;

  QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
  if (!edit) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    edit = combo ? combo->lineEdit() : nullptr;
  }
  if (!edit) return false;
  const int key = typedKey(static_cast<QKeyEvent*>(event));
  if (key == 0) return false;
  const int result = filter_ ? filter_(edit->text(), key) : key;
  if (result == 0) return true;
  emit keyTyped(result);
  if (result == 13 || result == 27) {
    // In a menu, Enter confirms the field and Esc leaves it: either closes the menu, which
    // would otherwise take Enter as the choice of an entry.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
      if (auto* menu = qobject_cast<QMenu*>(w)) {
        menu->hide();
        return true;
      }
    }
  }
  if (result == key) return false;
  // The filter replaced the key: type the replacement instead.
  if (result >= 32) edit->insert(QString(QChar(result)));
  return true;
}

void ToolField::syncAll(QWidget* except) {
  for (QWidget* w : createdWidgets()) {
    if (w != except) syncWidget(w);
  }
}

void ToolField::syncWidget(QWidget* w) {
  syncing_ = true;
  if (auto* combo = w->findChild<QComboBox*>()) {
    const QSignalBlocker block(combo);
    if (combo->property(kItemsVersion).toLongLong() != itemsVersion_) {
      combo->clear();
      combo->addItems(items_);
      combo->setProperty(kItemsVersion, itemsVersion_);
    }
    if (combo->currentIndex() != index_) combo->setCurrentIndex(index_);
    if (combo->currentText() != text_) combo->setEditText(text_);
  } else if (auto* edit = w->findChild<QLineEdit*>()) {
    if (edit->text() != text_) edit->setText(text_);
  }
  syncing_ = false;
  // Caption, tooltip and availability follow the action.
  auto* caption = qobject_cast<QLabel*>(w);
  if (!caption) caption = w->findChild<QLabel*>(kCaptionName);
  if (caption) {
    const QString shown = captionIn(w->parentWidget());
    caption->setText(shown);
    if (kind_ != ToolKind::Label) caption->setVisible(!shown.isEmpty());
  }
  w->setToolTip(toolTip());
  w->setEnabled(isEnabled());
}

void ToolField::refreshDecor() {
  for (QWidget* w : createdWidgets()) {
    syncWidget(w);
    // A menu leaves the widget of an action it no longer shows where it stood: hide it.
    if (qobject_cast<QMenu*>(w->parentWidget())) w->setVisible(isVisible());
  }
}

}  // namespace qx
