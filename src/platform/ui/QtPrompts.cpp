/*
 * Shows the program's prompts with Qt widgets: message boxes, file dialogs, and the colour and
 * font choosers, each run modally until the user answers. Every prompt first picks its owner
 * window through ownerOf. The message box and file dialogs also copy the owner's stay-on-top flag,
 * so they do not open beneath it. Requests arrive as the request structs of the Prompts interface
 * and go back as an Answer or a FileDialogResult. When a request names a help topic above zero and
 * a showHelp callback exists, a Help button calls that callback with the topic.
 */
#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qx {

// Each name and pattern pair becomes one Qt filter, with semicolons turned into blanks: the pair
// "Images" and "*.png;*.jpg" gives "Images (*.png *.jpg)".
QStringList qtNameFilters(const QString& filter) {
  QStringList out;
  for (const auto& [name, pattern] : splitFilter(filter)) {
    QString p = pattern;
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << name + QStringLiteral(" (") + p + QLatin1Char(')');
  }
  return out;
}

QtPrompts::QtPrompts(std::function<QWidget*()> parent, std::function<void(int)> showHelp)
    : parent_(std::move(parent)), showHelp_(std::move(showHelp)) {}

QWidget* QtPrompts::ownerOf(QWidget* asking) const {
  // A widget that asks gets its top-level window, even when that window is not the active one.
  if (asking) return asking->window();
  // The window the user is working in asked (a tool window, a modal dialog); when none of
  // the program's windows is active, the main window.
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  // With no asking widget and no visible active window, the parent callback decides; without one,
  // the dialog has no owner.
  return parent_ ? parent_() : nullptr;
}

namespace {
// A dialog of a window that stays above all others stays above it too: otherwise it opens
// beneath its own window, out of sight, and the program seems to hang.
void keepAboveOwner(QWidget* dialog, const QWidget* owner) {
  if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint))
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
}  // namespace

Answer QtPrompts::message(const MessageRequest& r) {
  QWidget* owner = ownerOf(r.owner);
  QMessageBox box(owner);
  keepAboveOwner(&box, owner);
  box.setWindowTitle(r.title);
  QString text = r.text;
  // Windows line ends are replaced before lone carriage returns; in the other order, "a\r\nb"
  // would come out as two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(text);
  switch (r.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
  }
  // Maps each button the box created to the answer it stands for, so the clicked button can be
  // turned back into an Answer.
  QMap<QAbstractButton*, Answer> answers;
  auto add = [&](QMessageBox::StandardButton b, Answer a) { answers[box.addButton(b)] = a; };
  switch (r.buttons) {
    case Buttons::Ok: add(QMessageBox::Ok, Answer::Ok); break;
    case Buttons::OkCancel: add(QMessageBox::Ok, Answer::Ok), add(QMessageBox::Cancel, Answer::Cancel); break;
    case Buttons::YesNo: add(QMessageBox::Yes, Answer::Yes), add(QMessageBox::No, Answer::No); break;
    case Buttons::YesNoCancel:
      add(QMessageBox::Yes, Answer::Yes), add(QMessageBox::No, Answer::No), add(QMessageBox::Cancel, Answer::Cancel);
      break;
    case Buttons::YesNoHelp: add(QMessageBox::Yes, Answer::Yes), add(QMessageBox::No, Answer::No); break;
    case Buttons::RetryCancel: add(QMessageBox::Retry, Answer::Retry), add(QMessageBox::Cancel, Answer::Cancel); break;
  }
  // Only a button whose answer equals defaultAnswer becomes the default; a default answer missing
  // from the button set leaves the box's own choice.
  for (auto it = answers.begin(); it != answers.end(); ++it)
    if (it.value() == r.defaultAnswer) box.setDefaultButton(qobject_cast<QPushButton*>(it.key()));
  if (r.helpTopic > 0 && showHelp_) {
    // Help opens the topic and leaves the question open.
    QPushButton* help = box.addButton(QMessageBox::Help);
    // Removing every connection of the button drops the box's own handling of the click, which
    // would close it; the connect below must come after this.
    help->disconnect();
    const int topic = r.helpTopic;
    QObject::connect(help, &QPushButton::clicked, &box, [this, topic] { showHelp_(topic); });
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (answers.contains(clicked)) return answers[clicked];
  // Closed with Esc or the close box: the cancelling answer.
  switch (r.buttons) {
    // Ok alone has no cancelling button, so any close counts as Ok; YesNo closed without a choice
    // gives No.
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoHelp: return Answer::No;
    default: return Answer::Cancel;
  }
}

FileDialogResult QtPrompts::runFileDialog(const FileDialogRequest& r, bool save) {
  QWidget* owner = ownerOf(r.owner);
  QFileDialog dialog(owner, r.title);
  keepAboveOwner(&dialog, owner);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : (r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  if (save && !r.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Only the Qt-drawn dialog has a widget tree, and the search for its button box below depends on
  // that tree.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QStringList filters = qtNameFilters(r.filter);
  dialog.setNameFilters(filters);
  // filterIndex counts from 1: a value of 2 with three filters selects filters[1], and a value out
  // of range keeps the dialog's first filter.
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dialog.selectNameFilter(filters[r.filterIndex - 1]);
  if (!r.initialFolder.isEmpty()) dialog.setDirectory(r.initialFolder);
  if (!r.initialName.isEmpty()) dialog.selectFile(r.initialName);
  if (r.helpTopic > 0 && showHelp_) {
    // When no button box is found, the dialog simply opens without a Help button.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
      const int topic = r.helpTopic;
      QObject::connect(help, &QPushButton::clicked, &dialog, [this, topic] { showHelp_(topic); });
    }
  }
  FileDialogResult result;
  if (dialog.exec() != QDialog::Accepted) return result;
  result.accepted = true;
  result.paths = dialog.selectedFiles();
  // indexOf gives -1 for a filter not in the list, so the result is then 0; otherwise it counts
  // from 1, like the request.
  result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return result;
}

FileDialogResult QtPrompts::openFiles(const FileDialogRequest& r) { return runFileDialog(r, false); }

FileDialogResult QtPrompts::saveFile(const FileDialogRequest& r) { return runFileDialog(r, true); }

bool QtPrompts::chooseColor(QColor& color, const QString& title) {
  // A cancelled colour dialog returns an invalid colour, so the caller's colour stays as it was.
  const QColor c = QColorDialog::getColor(color, ownerOf(nullptr), title);
  if (!c.isValid()) return false;
  color = c;
  return true;
}

bool QtPrompts::chooseFont(QFont& font, const QString& title) {
  bool ok = false;
  // The caller's font is changed only when the user confirmed the dialog.
  const QFont f = QFontDialog::getFont(&ok, font, ownerOf(nullptr), title);
  if (ok) font = f;
  return ok;
}

}  // namespace qx
