#pragma once
// The cell editors of GridControl: a drop-down list, an editable list, a text field with an
// ellipsis button, or a plain text field, chosen by the list in force for the cell. Keys
// typed into an editor pass the control's editor key events first (a key set to 0 is
// dropped); every change of the editor's text raises the control's changeEdit.

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;
class QComboBox;

namespace qx {

class GridControl;

class GridEditorDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit GridEditorDelegate(GridControl* grid);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  QWidget* editor() const { return editor_; }
  // Called when the view has closed the editor: later events of its widgets are ignored.
  void forgetEditor() { editor_ = nullptr; }
  QString editorText() const;
  void setEditorText(const QString& text);
  // True once the open editor's text was written into its cell.
  bool committed() const { return committed_; }
  void resetCommitted() { committed_ = false; }

  // Windows virtual key code and character of a key event (0 when it has none).
  static int keyCodeOf(const QKeyEvent* event);
  static int charOf(const QKeyEvent* event);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QLineEdit* lineEditOf(QWidget* editor) const;
  QComboBox* comboOf(QWidget* editor) const;

  GridControl* grid_;
  mutable QPointer<QWidget> editor_;
  mutable int row_ = -1;
  mutable int col_ = -1;
  mutable bool committed_ = false;
};

}  // namespace qx
