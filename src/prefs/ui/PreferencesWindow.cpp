#include "prefs/ui/PreferencesWindow.h"

#include "platform/grid/GridControl.h"
#include "platform/help/HelpContext.h"
#include "prefs/Preferences.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

namespace {
constexpr int kHelpContext = 1042;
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
  layout->addLayout(buttons);

  HelpContext::setHelpContext(this, kHelpContext);

  GridModel& model = prd_->grid();
  setupPrd(model, settings_);
  prd_->setAutoSizeMode(0);
  prd_->autoSize(0, 1);
  prd_->setAutoSizeMode(1);
  prd_->autoSize(0, 1);
  prd_->setAutoSizeMode(0);
  prd_->autoSize(0, 1);

  connect(prd_, &GridControl::beforeEdit, this, [this](int row, int col, bool&) {
    if (col == 1) prd_->grid().setEditList(preferenceList(row));
  });
  connect(prd_, &GridControl::keyPressEdit, this, [this](int row, int col, int& key) {
    if (col == 1) key = filterPreferenceKey(row, prd_->editText(), key);
  });
  connect(prd_, &GridControl::keyDownEdit, this, [this](int row, int col, int& keyCode, int shift) {
    if (keyCode == Qt::Key_Escape) {
      prd_->setEditText(prd_->text(row, col));
    } else if ((keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) && (shift & 2)) {
      QApplication::beep();
      keyCode = 0;
    }
  });
  connect(prd_, &GridControl::afterEdit, this, [this](int, int) { showCompressSizeRow(prd_->grid()); });
  // The check box changes without an editor.
  connect(&model, &GridModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    if (from.row() <= PrefRow::Compress && to.row() >= PrefRow::Compress) showCompressSizeRow(prd_->grid());
  });

  resize(qMax(420, prd_->colWidth(0) + prd_->colWidth(1) + 40), 360);
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void PreferencesWindow::ok() {
  if (prd_->isEditing()) prd_->finishEdit(true);
  savePRD(prd_->grid(), settings_);
  accept();
}

void PreferencesWindow::cancel() { reject(); }

}  // namespace qx
