/*
 * Builds a modal list of printer names with a hint label and OK and Cancel buttons, and keeps the
 * answer in result_. choose creates the window on the stack, runs it with exec and returns result:
 * the highlighted name after OK or a double-click, and an empty string otherwise, since result_
 * starts empty and Cancel clears it.
 */
#include "printing/ui/PrinterSelectWindow.h"

#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "printing/PrintFieldRules.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

PrinterSelectWindow::PrinterSelectWindow(const QStringList& names, const QString& current, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Printer Selection"));
  setModal(true);
  if (parent) setWindowIcon(parent->windowIcon());
  auto* layout = new QVBoxLayout(this);
  pLst_ = new QListWidget(this);
  pLst_->setObjectName(QStringLiteral("pLst"));
  // Names are added last to first. The row matching current is then selected; when a name repeats,
  // the last matching row wins.
  for (auto it = names.crbegin(); it != names.crend(); ++it) pLst_->addItem(*it);
  for (int i = 0; i < pLst_->count(); ++i)
    if (pLst_->item(i)->text() == current) pLst_->setCurrentRow(i);
  pLab_ = new QLabel(PrintRules::printerHint(), this);
  pLab_->setObjectName(QStringLiteral("pLab"));
  pLab_->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  auto* okButton = new QPushButton(QStringLiteral("OK"), this);
  auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  okButton->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  layout->addWidget(pLst_);
  layout->addWidget(pLab_);
  layout->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, &PrinterSelectWindow::ok);
  connect(cancelButton, &QPushButton::clicked, this, &PrinterSelectWindow::cancel);
  connect(pLst_, &QListWidget::itemDoubleClicked, this, &PrinterSelectWindow::ok);
  HelpContext::setHelpContext(this, HelpId::PrinterSelection);
  resize(420, 300);
  // The position is taken after the fixed 420×300 size is set, because the centre comes from
  // rect().
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void PrinterSelectWindow::ok() {
  // OK with no row highlighted gives an empty name, the same answer as Cancel.
  result_ = pLst_->currentItem() ? pLst_->currentItem()->text() : QString();
  accept();
}

void PrinterSelectWindow::cancel() {
  result_.clear();
  reject();
}

QString PrinterSelectWindow::choose(const QStringList& names, const QString& current, QWidget* parent) {
  PrinterSelectWindow w(names, current, parent);
  w.exec();
  return w.result();
}

}  // namespace qx
