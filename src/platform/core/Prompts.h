#pragma once
// One interface for every message box, question and common dialog the program shows.
// The application installs QtPrompts; tests install ScriptedPrompts, which records every
// text and title and returns planned answers.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace qx {

enum class Icon { None, Information, Warning, Error, Question };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoHelp, RetryCancel };

enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
  QString text;
  QString title;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  Answer defaultAnswer = Answer::Ok;  // the button that Enter presses
  int helpTopic = 0;                  // help context id of the Help button, 0 = none
  // The window that asks: the box opens over it (above it when it stays on top). Null:
  // the window active at the time, else the main window.
  QWidget* owner = nullptr;
};

struct FileDialogRequest {
  QString title;
  QString filter;           // "Name|pattern;pattern|Name|pattern" as the windows build it
  int filterIndex = 1;      // 1-based entry selected at first
  QString initialName;      // full path or file name proposed
  QString initialFolder;
  bool multiple = false;    // open: several files may be chosen
  bool confirmOverwrite = false;  // save: ask before replacing a file
  int helpTopic = 0;
  QWidget* owner = nullptr;  // the window that asks, as for messages
};

struct FileDialogResult {
  bool accepted = false;
  QStringList paths;       // full paths, in the order the dialog gives them
  int filterIndex = 1;     // the entry chosen
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual Answer message(const MessageRequest& request) = 0;
  virtual FileDialogResult openFiles(const FileDialogRequest& request) = 0;
  virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;
  virtual bool chooseColor(QColor& color, const QString& title) = 0;
  virtual bool chooseFont(QFont& font, const QString& title) = 0;

  // Shorthands used by most windows.
  void inform(const QString& text, const QString& title, Icon icon = Icon::Information) {
    message({text, title, Buttons::Ok, icon, Answer::Ok, 0});
  }
  Answer ask(const QString& text, const QString& title, Buttons buttons = Buttons::YesNo,
             Icon icon = Icon::Question, Answer defaultAnswer = Answer::Yes, int helpTopic = 0) {
    return message({text, title, buttons, icon, defaultAnswer, helpTopic});
  }
  // The same, over the window that asks.
  void inform(QWidget* owner, const QString& text, const QString& title, Icon icon = Icon::Information) {
    message({text, title, Buttons::Ok, icon, Answer::Ok, 0, owner});
  }
  Answer ask(QWidget* owner, const QString& text, const QString& title, Buttons buttons = Buttons::YesNo,
             Icon icon = Icon::Question, Answer defaultAnswer = Answer::Yes, int helpTopic = 0) {
    return message({text, title, buttons, icon, defaultAnswer, helpTopic, owner});
  }
};

// The prompts object of the running program. Never null once set up; tests replace it.
Prompts& prompts();
void setPrompts(Prompts* prompts);

// Splits a "Name|pattern|Name|pattern" filter into (name, pattern) pairs.
QList<QPair<QString, QString>> splitFilter(const QString& filter);

}  // namespace qx
