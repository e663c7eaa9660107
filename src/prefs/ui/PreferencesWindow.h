#pragma once
// The "Preferences" window: the preferences table on a grid, OK stores it, Cancel
// leaves the settings as they were.

#include <QDialog>

class QLabel;

namespace qx {

class GridControl;
class SettingsStore;

class PreferencesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PreferencesWindow(SettingsStore& settings, QWidget* parent = nullptr);

  GridControl& grid() const { return *prd_; }
  // The note that the in-memory compression changes nothing, shown while row 7 is ticked.
  QLabel* compressionNote() const { return note_; }
  void ok();      // stores every row, closes
  void cancel();  // closes without storing

 private:
  // Row 8 follows the check box of row 7, in the view and in the table.
  void showCompressSizeRow();

  SettingsStore& settings_;
  GridControl* prd_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace qx
