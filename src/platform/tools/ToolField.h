#pragma once
// A field tool of a catalogue: an edit box, a combo box or a label. The tool keeps its
// text, list and selection itself; every menu or toolbar it is placed on gets a widget of
// its own, and all of them follow the tool.

#include "platform/tools/ToolDefinitions.h"

#include <QHash>
#include <QWidgetAction>
#include <functional>

class QComboBox;

namespace qx {

// Decides about a typed key of a field: the result is the key to use, 0 drops it.
// `text` is the field's text before the key.
using ToolKeyFilter = std::function<int(const QString& text, int key)>;

class ToolField : public QWidgetAction {
  Q_OBJECT

 public:
  ToolField(const ToolSpec& spec, QObject* parent);

  ToolKind kind() const { return kind_; }

  // Edit and combo boxes: the text; labels show their caption.
  QString fieldText() const;
  void setFieldText(const QString& text);

  QStringList items() const { return items_; }
  int selectedIndex() const { return index_; }
  // Selects the item (its text becomes the field's text); -1 selects nothing.
  void setSelectedIndex(int index);
  void addItem(const QString& item);
  // Replaces the whole list at once (nothing selected); each widget is filled once.
  void setItems(const QStringList& items);
  void clearItems();

  // The caption shown in one container (a menu) only; the others keep the tool's caption.
  void setCaptionIn(QWidget* container, const QString& caption);
  QString captionIn(QWidget* container) const;
  void clearCaptionOverrides();

  void setKeyFilter(ToolKeyFilter filter) { filter_ = std::move(filter); }

 signals:
  void edited(const QString& text);   // the user changed the text
  void keyTyped(int key);             // a key reached the field (after the key filter)
  void selected(int index);           // the user chose an item
  void left();                        // the field lost the keyboard focus

 protected:
  QWidget* createWidget(QWidget* parent) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncAll(QWidget* except = nullptr);
  void syncWidget(QWidget* w);
  void refreshDecor();
  void takeIndexFrom(QComboBox* source, int index);

  ToolKind kind_;
  int width_;
  QString text_;
  QStringList items_;
  int index_ = -1;
  qint64 itemsVersion_ = 1;  // changes with every change of items_
  bool syncing_ = false;
  QHash<QWidget*, QString> captionIn_;
  ToolKeyFilter filter_;
};

}  // namespace qx
