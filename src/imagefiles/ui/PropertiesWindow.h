#pragma once
// The "Properties" window: the log of the pane it was opened for (its document's file and
// image) in the table of FileProperties, with the edits of column 1 applied on "Apply":
// comments written into the file, the image's colour depth converted in memory, and a new
// resolution saved through the save path; the document then counts as changed.
// Opened on a file of its own (a segment shown in the segment window), it describes that
// file and its own image, and Apply changes that file alone: no pane, document or changed
// flag is touched.

#include "imagefiles/FileProperties.h"
#include "imagefiles/comments/ImageComments.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QPushButton;

namespace qx {

class Document;
class GridControl;
class ImagingControl;
class SettingsStore;

class PropertiesWindow : public QDialog {
  Q_OBJECT
 public:
  // pane: the control showing the log the window is for (null: none); ignored when the
  // window is opened on a file of its own.
  PropertiesWindow(ImagingControl* pane, SettingsStore& settings, QWidget* parent = nullptr,
                   const QString& ownFile = {});
  ~PropertiesWindow() override;

  GridControl& prd() const { return *prd_; }
  FileProperties& table() { return table_; }
  QString shownFile() const { return file_; }
  // Whether the window acts on a file of its own rather than a pane's log.
  bool actsOnOwnFile() const { return ownFile_; }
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
  QPointer<ImagingControl> pane_;
  std::shared_ptr<Document> doc_;  // the log of pane_ when the window opened
  SettingsStore& settings_;
  GridControl* prd_;
  FileProperties table_;
  QString file_;
  bool ownFile_ = false;
  QPushButton* apply_;
  QPushButton* ok_;

  void fitColumns();
  void applyToOwnFile();
  // The comment rows: whether one was edited, and their values as the table shows them.
  bool commentsEdited() const;
  ImageComments editedComments() const;
  void restorePlacement();
};

}  // namespace qx
