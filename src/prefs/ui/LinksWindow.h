#pragma once
// The "Tarvek www Links" window: the table of links on a grid, the link of the current
// row in a text box under it, opening a link with the desktop's program, the defaults.

#include <QDialog>

class QLineEdit;
class QMenu;
class QPushButton;

namespace qx {

class GridControl;
class SettingsStore;

class LinksWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LinksWindow(SettingsStore& settings, QWidget* parent = nullptr);

  GridControl& grid() const { return *wrd_; }
  QLineEdit* linkField() const { return lnkTxt_; }
  bool defaultsShown() const;

  // The buttons.
  void ok();        // "&OK": the table is saved, the window closes
  void cancel();    // "Cancel"
  void go();        // "&Go! ": openLink, then the window closes
  void defaults();  // "Defaults": asks, then loads the defaults table
  // The pop-up menu.
  void openLink();
  void addLink();
  void deleteLink();
  // The link field lost the focus or Enter was pressed in it: the current row takes it.
  void storeLinkField();
  // Shows the pop-up menu for a right click on the grid at the row (column 1).
  void showPopup(int row, const QPoint& globalPos);
  QMenu* popupMenu() const { return popup_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void showCurrentLink();
  int currentDataRow() const;

  SettingsStore& settings_;
  GridControl* wrd_ = nullptr;
  QLineEdit* lnkTxt_ = nullptr;
  QPushButton* defaultsButton_ = nullptr;
  QMenu* popup_ = nullptr;
};

}  // namespace qx
