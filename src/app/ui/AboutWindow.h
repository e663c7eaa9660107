#pragma once
// The About window "flash": product name, description, version and credits on a white,
// borderless box centred on the screen. Closes with OK or Esc; keeps no state.

#include <QDialog>

class QLabel;
class QPushButton;

namespace qx {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  // "Ver  " + major.minor.revision + " " (two blanks after Ver, one at the end).
  static QString versionLine(int major, int minor, int revision);
  // The version line of this program: QCoreApplication::applicationVersion() split at
  // ".", missing or unreadable parts 0; "1.0.0" when no version is set.
  static QString currentVersionLine();

  // Raises the window and gives it the keyboard focus, on its OK button.
  void bringForward();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void centreOnScreen();
};

}  // namespace qx
