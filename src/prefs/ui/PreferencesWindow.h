#pragma once
// The "Preferences" window: the preferences table on a grid, OK stores it, Cancel
// leaves the settings as they were.

#include <QDialog>

namespace qx {

class GridControl;
class SettingsStore;

class PreferencesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PreferencesWindow(SettingsStore& settings, QWidget* parent = nullptr);

  GridControl& grid() const { return *prd_; }
  void ok();      // stores every row, closes
  void cancel();  // closes without storing

 private:
  SettingsStore& settings_;
  GridControl* prd_ = nullptr;
};

}  // namespace qx
