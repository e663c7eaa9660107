/*
 * Builds and drives the cell editors of a GridControl. Which editor a cell gets depends on the
 * list text in force for that cell. createEditor records the cell and the open editor in mutable
 * fields, since Qt's delegate methods are const. eventFilter then reads those fields to report
 * keys through the grid's keyDownEdit and keyPressEdit signals before the editor sees them.
 * setModelData marks the edit as committed. Text changes made while editing are forwarded as
 * changeEdit, but setEditorData blocks signals, so loading the cell's text raises nothing.
 */
#include "platform/grid/GridEditorDelegate.h"

#include "platform/grid/GridControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace qx {

namespace {
// Dynamic property set on every editor widget this delegate creates, so the widget can be
// recognised as a grid cell editor.
const char* kEditorProperty = "qxGridEditor";
}

GridEditorDelegate::GridEditorDelegate(GridControl* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* GridEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  // The cell is stored because the event filter and button handler need it later. committed_
  // starts false for each new editor.
  row_ = index.row();
  col_ = index.column();
  committed_ = false;
  const QString list = grid_->grid().listFor(row_, col_);
  QWidget* editor = nullptr;
  // installEventFilter needs a non-const QObject, and this method is const.
  auto* self = const_cast<GridEditorDelegate*>(this);
  switch (GridModel::listKind(list)) {
    case GridModel::ListKind::DropDown:
    case GridModel::ListKind::EditableList: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(GridModel::listKind(list) == GridModel::ListKind::EditableList);
      combo->addItems(GridModel::listItems(list));
      combo->setMaxVisibleItems(20);
      // The lambda captures the grid pointer rather than this, and the grid is the connection's
      // context object.
      connect(combo, &QComboBox::currentTextChanged, grid_, [g = grid_] { emit g->changeEdit(); });
      // Only an editable combo has a line edit. Keys on a drop-down-only combo reach this delegate
      // only through the view's filter on the editor widget itself.
      if (combo->lineEdit()) combo->lineEdit()->installEventFilter(self);
      editor = combo;
      break;
    }
    case GridModel::ListKind::Button: {
      auto* box = new QWidget(parent);
      auto* layout = new QHBoxLayout(box);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      auto* line = new QLineEdit(box);
      line->setFrame(false);
      auto* button = new QToolButton(box);
      button->setText(QStringLiteral("..."));
      // With NoFocus, clicking the button leaves keyboard focus in the text field.
      button->setFocusPolicy(Qt::NoFocus);
      layout->addWidget(line, 1);
      layout->addWidget(button);
      // Focus given to the composite box goes straight to its text field.
      box->setFocusProxy(line);
      box->setAutoFillBackground(true);
      connect(line, &QLineEdit::textChanged, grid_, [g = grid_] { emit g->changeEdit(); });
      // Copied now because row_ and col_ are overwritten when the next editor is created.
      const int r = row_, c = col_;
      connect(button, &QToolButton::clicked, grid_, [g = grid_, r, c] {
        // The editor is closed first so that its text never overwrites what the button's
        // handler puts into the cells.
        g->finishEdit(false);
        emit g->cellButtonClick(r, c);
      });
      line->installEventFilter(self);
      editor = box;
      break;
    }
    case GridModel::ListKind::None: {
      auto* line = new QLineEdit(parent);
      line->setFrame(false);
      connect(line, &QLineEdit::textChanged, grid_, [g = grid_] { emit g->changeEdit(); });
      line->installEventFilter(self);
      editor = line;
      break;
    }
  }
  // The pointer is a QPointer, so it becomes null by itself if the view deletes the widget.
  editor->setProperty(kEditorProperty, true);
  editor_ = editor;
  return editor;
}

QLineEdit* GridEditorDelegate::lineEditOf(QWidget* editor) const {
  if (!editor) return nullptr;
  if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->lineEdit();
  // For the ellipsis composite, this finds the inner text field. A non-editable combo yields
  // nullptr.
  return editor->findChild<QLineEdit*>();
}

QComboBox* GridEditorDelegate::comboOf(QWidget* editor) const { return qobject_cast<QComboBox*>(editor); }

void GridEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  // Blocking signals keeps the loaded text from raising changeEdit as if the user had typed it.
  const QSignalBlocker block(editor);
  if (QComboBox* combo = comboOf(editor)) {
    const QSignalBlocker blockCombo(combo);
    // Qt::MatchFixedString matches case-insensitively. Text not in the list gives -1, which leaves
    // no item selected.
    const int i = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(i);
    if (combo->isEditable()) combo->setEditText(text);
    // The popup opens on the next event-loop pass, after the view has shown the editor. If the
    // editor was closed by then, it stays shut.
    if (!combo->isEditable()) QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible()) combo->showPopup();
      });
    return;
  }
  if (QLineEdit* line = lineEditOf(editor)) {
    const QSignalBlocker blockLine(line);
    line->setText(text);
  }
}

void GridEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (QComboBox* combo = comboOf(editor)) {
    // A drop-down cell takes only an item of its list.
    if (!combo->isEditable() && combo->currentIndex() < 0) return;
    model->setData(index, combo->currentText(), Qt::EditRole);
  } else if (QLineEdit* line = lineEditOf(editor)) {
    model->setData(index, line->text(), Qt::EditRole);
  }
  // Set even when the combo branch returned early, and only for a completed write.
  committed_ = true;
}

void GridEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
  QRect r = option.rect;
  // Only the height grows, to the combo's size hint, so a combo in a short row is not squashed.
  // The width stays the cell's.
  if (comboOf(editor)) r.setHeight(std::max(r.height(), editor->sizeHint().height()));
  editor->setGeometry(r);
}

QString GridEditorDelegate::editorText() const {
  if (!editor_) return QString();
  if (QComboBox* combo = comboOf(editor_)) return combo->currentText();
  if (QLineEdit* line = lineEditOf(editor_)) return line->text();
  return QString();
}

void GridEditorDelegate::setEditorText(const QString& text) {
  if (!editor_) return;
  if (QComboBox* combo = comboOf(editor_)) {
    // Signals are not blocked here, so a change raises changeEdit. On a non-editable combo, text
    // not in the list is ignored.
    const int i = combo->findText(text, Qt::MatchFixedString);
    if (combo->isEditable())
      combo->setEditText(text);
    else if (i >= 0)
      combo->setCurrentIndex(i);
  } else if (QLineEdit* line = lineEditOf(editor_)) {
    line->setText(text);
  }
}

int GridEditorDelegate::keyCodeOf(const QKeyEvent* event) {
  const int k = event->key();
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
  }
  // Qt's codes for digits and A–Z equal their ASCII values, for example Key_A gives 65.
  if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
  // F1 through F12 map to 112 through 123, for example F5 gives 116.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  // Other codes below 0x100 pass through unchanged. Larger Qt codes have no equivalent and give 0,
  // so no keyDownEdit is raised for them.
  return k < 0x100 ? k : 0;
}

int GridEditorDelegate::charOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
  }
  const QString text = event->text();
  // A key typed with Control held counts as having no character.
  if (text.isEmpty() || event->modifiers() & Qt::ControlModifier) return 0;
  const QChar ch = text.at(0);
  return ch.isPrint() ? int(ch.unicode()) : 0;
}

bool GridEditorDelegate::eventFilter(QObject* object, QEvent* event) {
  QWidget* editor = editor_;
  // Once forgetEditor has run, events are ignored entirely. Non-key events still reach the base
  // filter, which commits on focus loss.
  if (!editor || event->type() != QEvent::KeyPress) return editor ? QStyledItemDelegate::eventFilter(editor, event) : false;
  // Keys reach the inner text field of a composite editor first; what it leaves comes on
  // to the editor itself and is not reported twice.
  QLineEdit* inner = lineEditOf(editor);
  if (object == editor && inner && inner != editor) return QStyledItemDelegate::eventFilter(editor, event);
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  int code = keyCodeOf(keyEvent);
  if (code != 0) {
    // Modifier bits: Shift 1, Control 2, Alt 4. For example, Ctrl+Shift gives 3.
    int shift = 0;
    if (keyEvent->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (keyEvent->modifiers() & Qt::ControlModifier) shift |= 2;
    if (keyEvent->modifiers() & Qt::AltModifier) shift |= 4;
    emit grid_->keyDownEdit(row_, col_, code, shift);
    // A code of 0 after the handlers, or an editor closed by them, swallows the key.
    if (code == 0 || !editor_) return true;
  }
  const int original = charOf(keyEvent);
  if (original != 0) {
    int key = original;
    emit grid_->keyPressEdit(row_, col_, key);
    if (key == 0 || !editor_) return true;
    // A handler that swaps the character for another printable one gets it inserted in place of
    // the original, for example 'a' becomes 'A'. A replacement below 32 is not inserted, and the
    // original key goes on.
    if (key != original && key >= 32) {
      if (QLineEdit* line = lineEditOf(editor_)) line->insert(QString(QChar(key)));
      return true;
    }
  }
  // Enter, Tab and Esc end the edit as the item delegate does; everything else goes on.
  const int k = keyEvent->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape)
    return QStyledItemDelegate::eventFilter(editor, event);
  // Returning false lets the editor itself handle the key (typing, cursor moves).
  return false;
}

}  // namespace qx
