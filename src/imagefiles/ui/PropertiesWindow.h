#pragma once
// The "Properties" window: the current file of the workspace and the image of its current
// pane in the table of FileProperties, with the edits of column 1 applied on "Apply":
// comments written into the file, the image's colour depth converted in memory, and a new
// resolution saved through the save path.

#include "imagefiles/FileProperties.h"

#include <QDialog>

class QPushButton;

namespace qx {

class GridControl;
class ImageWorkspace;
class SettingsStore;

class PropertiesWindow : public QDialog {
  Q_OBJECT
 public:
  PropertiesWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent = nullptr);
  ~PropertiesWindow() override;

  GridControl& prd() const { return *prd_; }
  FileProperties& table() { return table_; }
  QString shownFile() const { return file_; }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* okButton() const { return ok_; }

  // Fills the table (on opening).
  void setupPrd();
  // Writes the edits (Apply).
  void applyChanges();

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  GridControl* prd_;
  FileProperties table_;
  QString file_;
  QPushButton* apply_;
  QPushButton* ok_;

  void fitColumns();
  void restorePlacement();
};

}  // namespace qx
