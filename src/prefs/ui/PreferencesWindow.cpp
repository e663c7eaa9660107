/*
 * A modal dialog shows the preferences table in a GridControl and writes it back on OK. The
 * model's size is set and row 8 hidden in the view before setupPrd fills the table. After each
 * edit, and each change covering row 7, showCompressSizeRow brings the view, the table and the
 * note under it in line with the check box. Editing column 1 follows the table's rules: the row's
 * drop-down list is set before editing, and each typed key passes the key filter.
 */
#include "prefs/ui/PreferencesWindow.h"

#include "platform/grid/GridControl.h"
#include "platform/help/HelpContext.h"
#include "prefs/Preferences.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

namespace {
constexpr int kPreferencesHelpContext = 1042;
}

PreferencesWindow::PreferencesWindow(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("prefs"));
  setWindowTitle(QStringLiteral("Preferences"));
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());

  prd_ = new GridControl(this);
  prd_->setObjectName(QStringLiteral("prd"));
  auto* okButton = new QPushButton(QStringLiteral("&OK"), this);
  auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  okButton->setAutoDefault(false);
  cancelButton->setAutoDefault(false);
  connect(okButton, &QPushButton::clicked, this, &PreferencesWindow::ok);
  connect(cancelButton, &QPushButton::clicked, this, &PreferencesWindow::cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prd_, 1);
  note_ = new QLabel(qx::compressionNote(), this);
  note_->setWordWrap(true);
  note_->setVisible(false);
  layout->addWidget(note_);
  layout->addLayout(buttons);

  HelpContext::setHelpContext(this, kPreferencesHelpContext);

  // The rows are made first, so that the view can hide row 8 before the table does:
  // the view then finds itself in step with the table and has nothing to change.
  GridModel& model = prd_->grid();
  model.setCols(2);
  model.setRows(PrefRow::Count);
  // Row 8 starts hidden in the view unless the stored "compress1bit" is Yes.
  prd_->QTableView::setRowHidden(PrefRow::CompressSize, !compressSettingOn(settings_));
  setupPrd(model, settings_);
  // The note is shown exactly while row 8 is, as setupPrd left it.
  note_->setVisible(!compressSizeRowHidden(model));
  prd_->setAutoSizeMode(0);
  prd_->autoSize(0, 1);
  prd_->setAutoSizeMode(1);
  prd_->autoSize(0, 1);
  prd_->setAutoSizeMode(0);
  prd_->autoSize(0, 1);

  connect(prd_, &GridControl::beforeEdit, this, [this](int row, int col, bool&) {
    // Only column 1 gets these rules; a row without a list gets an empty list, which makes its
    // cell a text cell.
    if (col == 1) prd_->grid().setEditList(preferenceList(row));
  });
  connect(prd_, &GridControl::keyPressEdit, this, [this](int row, int col, int& key) {
    // A returned key of 0 drops the typed key.
    if (col == 1) key = filterPreferenceKey(row, prd_->editText(), key);
  });
  connect(prd_, &GridControl::keyDownEdit, this, [this](int row, int col, int& keyCode, int shift) {
    if (keyCode == 27) {  // Esc
      // Esc puts the cell's stored text back into the editor, undoing the typing.
      prd_->setEditText(prd_->text(row, col));
    } else if (keyCode == 13 && (shift & 2)) {  // Ctrl+Enter
      QApplication::beep();
      // Ctrl+Enter beeps and is dropped by setting the key code to 0.
      keyCode = 0;
    }
  });
  connect(prd_, &GridControl::afterEdit, this, [this](int, int) { showCompressSizeRow(); });
  // The check box changes without an editor.
  connect(&model, &GridModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // Only a change range that covers row 7 re-evaluates row 8: a change of rows 7 to 7 does, one
    // of row 6 alone does not.
    if (from.row() <= PrefRow::Compress && to.row() >= PrefRow::Compress) showCompressSizeRow();
  });

  // The width is the two columns plus a margin, at least 420 pixels; the window is centred on the
  // parent's screen, else the primary screen.
  resize(qMax(420, prd_->colWidth(0) + prd_->colWidth(1) + 40), 360);
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void PreferencesWindow::showCompressSizeRow() {
  // The view takes the table's hidden state for row 8 first, then the table sets row 8 from the
  // check box, and the note follows the result.
  prd_->QTableView::setRowHidden(PrefRow::CompressSize, compressSizeRowHidden(prd_->grid()));
  qx::showCompressSizeRow(prd_->grid());
  note_->setVisible(!compressSizeRowHidden(prd_->grid()));
}

void PreferencesWindow::ok() {
  if (prd_->isEditing()) prd_->finishEdit(true);
  // An open cell edit is committed first so that its text is saved too.
  savePRD(prd_->grid(), settings_);
  accept();
}

// Nothing is written, so the settings keep their stored values.
void PreferencesWindow::cancel() { reject(); }

}  // namespace qx
