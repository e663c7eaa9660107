#pragma once
// Prompts for tests: every request is recorded; answers come from a queue planned by the
// test, and a request with nothing planned gets the dialog's default (message: its default
// button; file dialogs: cancel).

#include "platform/core/Prompts.h"

#include <QList>
#include <deque>

namespace qx {

class ScriptedPrompts : public Prompts {
 public:
  struct Record {
    QString kind;  // "message", "open", "save", "color", "font"
    QString text;
    QString title;
    MessageRequest message;
    FileDialogRequest file;
  };

  Answer message(const MessageRequest& request) override;
  FileDialogResult openFiles(const FileDialogRequest& request) override;
  FileDialogResult saveFile(const FileDialogRequest& request) override;
  bool chooseColor(QColor& color, const QString& title) override;
  bool chooseFont(QFont& font, const QString& title) override;

  void planAnswer(Answer answer) { answers_.push_back(answer); }
  void planFiles(FileDialogResult result) { files_.push_back(std::move(result)); }
  void planColor(QColor color) { colors_.push_back(color); }
  void planFont(QFont font) { fonts_.push_back(font); }

  const QList<Record>& records() const { return records_; }
  QStringList titles() const;
  QStringList texts() const;
  void clear();

 private:
  QList<Record> records_;
  std::deque<Answer> answers_;
  std::deque<FileDialogResult> files_;
  std::deque<QColor> colors_;
  std::deque<QFont> fonts_;
};

// Installs scripted prompts for the lifetime of the object and restores the previous ones.
class ScopedScriptedPrompts : public ScriptedPrompts {
 public:
  ScopedScriptedPrompts();
  ~ScopedScriptedPrompts() override;

 private:
  Prompts* previous_;
};

}  // namespace qx
