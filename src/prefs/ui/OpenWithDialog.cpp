/*
 * A modal Open With window lists the applications offered for a link and records the user's pick
 * in choice_, which choose returns after exec. A pick's list index is its index in apps, since the
 * items are added in the same order. Cancel and closing the window leave choice_ at its default,
 * Cancelled, while chooseOther fills it with the first file picked in the file dialog.
 */
#include "prefs/ui/OpenWithDialog.h"

#include "platform/core/Prompts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

namespace {
QIcon appIcon(const QString& icon) {
  // No icon name gives the generic executable icon; an absolute path is loaded as a file, and any
  // other name is looked up in the icon theme with the generic icon as fallback.
  if (icon.isEmpty()) return QIcon::fromTheme(QStringLiteral("application-x-executable"));
  if (icon.startsWith(u'/')) return QIcon(icon);
  return QIcon::fromTheme(icon, QIcon::fromTheme(QStringLiteral("application-x-executable")));
}
}  // namespace

OpenWithDialog::OpenWithDialog(const QUrl& url, const QList<DesktopApp>& apps, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Open With"));
  auto* layout = new QVBoxLayout(this);
  const QString link = DesktopApps::linkArgument(url);
  auto* text = new QLabel(apps.isEmpty() ? QStringLiteral("No program on this computer is registered to open\n%1\n\n"
                                                          "Choose another program, or Cancel.")
                                               .arg(link)
                                         : QStringLiteral("Choose the program to open\n%1").arg(link),
                          this);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setWordWrap(true);
  layout->addWidget(text);
  list_ = new QListWidget(this);
  for (const DesktopApp& app : apps) new QListWidgetItem(appIcon(app.icon), app.name, list_);
  // With no applications the list is hidden, there is no Open button, and "Other program..."
  // becomes the default button.
  list_->setVisible(!apps.isEmpty());
  if (!apps.isEmpty()) list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  // Open is there only with programs to choose from, and usable while one is selected.
  if (!apps.isEmpty()) {
    open_ = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    open_->setObjectName(QStringLiteral("openButton"));
    connect(open_, &QPushButton::clicked, this, &OpenWithDialog::acceptApplication);
    // Open follows the current row and is disabled while none is selected.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { open_->setEnabled(row >= 0); });
    open_->setEnabled(list_->currentRow() >= 0);
  }
  QPushButton* other = buttons->addButton(QStringLiteral("Other program..."), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(other, &QPushButton::clicked, this, &OpenWithDialog::chooseOther);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click picks the item as Open does.
  connect(list_, &QListWidget::itemDoubleClicked, this, &OpenWithDialog::acceptApplication);
  if (apps.isEmpty()) other->setDefault(true);
  resize(420, apps.isEmpty() ? 160 : 360);
}

void OpenWithDialog::acceptApplication() {
  // Guards both the button and a double click against an empty selection.
  if (list_->currentRow() < 0) return;
  choice_ = {ProgramChoice::Kind::Application, list_->currentRow(), {}};
  accept();
}

void OpenWithDialog::chooseOther() {
  FileDialogRequest request;
  request.title = QStringLiteral("Choose a Program");
  request.filter = QStringLiteral("Programs|*");
  request.initialFolder = QStringLiteral("/usr/bin");
  const FileDialogResult result = prompts().openFiles(request);
  // A cancelled file dialog keeps this window open for another choice, and only the first path is
  // taken. The path is not checked here; openWithChoice tests whether it can run.
  if (!result.accepted || result.paths.isEmpty()) return;  // the choice stays open
  choice_ = {ProgramChoice::Kind::OtherProgram, -1, result.paths.first()};
  accept();
}

ProgramChoice OpenWithDialog::choose(const QUrl& url, const QList<DesktopApp>& apps, QWidget* parent) {
  OpenWithDialog dialog(url, apps, parent);
  // Anything but Accepted gives the default choice, Cancelled.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.choice();
}

}  // namespace qx
