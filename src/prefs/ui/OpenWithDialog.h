#pragma once
// "Open With": the choice of program for a link that nothing on the desktop is associated
// with. Lists the desktop's applications that declare the link's type (their names and
// icons), and "Other program..." to pick any program file through the file dialog.

#include "prefs/ui/LinkOpener.h"

#include <QDialog>

class QListWidget;
class QLabel;
class QPushButton;

namespace qx {

class OpenWithDialog : public QDialog {
  Q_OBJECT
 public:
  OpenWithDialog(const QUrl& url, const QList<DesktopApp>& apps, QWidget* parent = nullptr);

  // Shows the window modally and gives the user's choice.
  static ProgramChoice choose(const QUrl& url, const QList<DesktopApp>& apps, QWidget* parent = nullptr);

  ProgramChoice choice() const { return choice_; }
  QListWidget* list() const { return list_; }
  // The "&Open" button; none when no program is listed.
  QPushButton* openButton() const { return open_; }

  void acceptApplication();  // "&Open": the application selected in the list
  void chooseOther();        // "Other program...": the file dialog, then done

 private:
  QListWidget* list_ = nullptr;
  QPushButton* open_ = nullptr;
  ProgramChoice choice_;
};

}  // namespace qx
