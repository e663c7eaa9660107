#pragma once
// The prompts of the running program: Qt message boxes and common dialogs.

#include "platform/core/Prompts.h"

#include <functional>

class QWidget;

namespace qx {

class QtPrompts : public Prompts {
 public:
  // parent: the window dialogs are centred on; showHelp opens a help topic.
  QtPrompts(std::function<QWidget*()> parent, std::function<void(int)> showHelp);

  Answer message(const MessageRequest& request) override;
  FileDialogResult openFiles(const FileDialogRequest& request) override;
  FileDialogResult saveFile(const FileDialogRequest& request) override;
  bool chooseColor(QColor& color, const QString& title) override;
  bool chooseFont(QFont& font, const QString& title) override;

 private:
  FileDialogResult runFileDialog(const FileDialogRequest& request, bool save);
  // The window a dialog opens over: the asking one, else the active one, else the main one.
  QWidget* ownerOf(QWidget* asking) const;
  std::function<QWidget*()> parent_;
  std::function<void(int)> showHelp_;
};

// "Name|pattern;pattern|..." as the name filters of a Qt file dialog.
QStringList qtNameFilters(const QString& filter);

}  // namespace qx
