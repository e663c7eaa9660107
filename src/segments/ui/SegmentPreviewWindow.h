#pragma once
// The "Segment Preview" window: shows a capture of the workspace, sizes it with one of the
// sizing options and writes it as the next segment of its source image, or beside the
// source image as a new pane; prints and copies it. Modeless; one at a time. The source is
// the log (document) current when the window opened, the one the capture was taken from:
// its segments are written beside its file whichever log is current by then.

#include "platform/imaging/Raster.h"
#include "platform/imaging/annotations/AnnContainer.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace qx {

class Document;
class ImageWorkspace;
class ImagingControl;
class SettingsStore;
class ToolCatalogue;

class SegmentPreviewWindow : public QMainWindow {
  Q_OBJECT

 public:
  enum class ApplyMode { AddToSegmentList, OpenAsNewImage };

  SegmentPreviewWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent = nullptr);
  ~SegmentPreviewWindow() override;

  // Runs what follows a completed capture by the setting segmentOption; returns the
  // window it opened (null for an unknown option or when it closed again at once).
  static SegmentPreviewWindow* showSenderThing(ImageWorkspace& workspace, SettingsStore& settings,
                                               QWidget* parent = nullptr);
  // The window shown by the last showSenderThing, while it exists.
  static SegmentPreviewWindow* current();

  QString pFile;
  QString pPath;
  // The log the capture was taken from (null when no pane was current).
  const std::shared_ptr<Document>& source() const { return source_; }

  // Sizes the capture by the chosen option and adds it to the segment list or opens it as
  // a new image. Returns the files written.
  QStringList doSegmentApply(ApplyMode mode);
  // Writes the image as the next segment of pFile; the path, or empty when nothing was written.
  QString addSegmentButClick(const Raster& image, const AnnContainer& annotations = {});
  // Writes the preview image beside the source image and opens it as a new pane.
  QString saveAndOpen2Main();
  // Prints the preview image; set by the window that knows the printing path.
  std::function<void(const Raster&)> printSegment;
  void copyImage();

  // Takes the capture of the workspace into the preview (what activating the window does).
  void takeCapture();
  // The sizing option was chosen: the boxes follow and the options are stored.
  void sizingChosen();
  // A size box was left: options stored, an out-of-range value refilled.
  void sizeBoxLeft(const QString& id);
  void applyZoom();

  ToolCatalogue& tools() const { return *tools_; }
  ImagingControl& preview() const { return *preview_; }
  QString labelText() const;
  QPushButton* addButton() const { return addButton_; }

 signals:
  // The window became active (the main toolbar is then disabled) or inactive.
  void activeChanged(bool active);
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setupWindow();
  void onTool(const QString& id);
  void storeOptions();
  void updatePropLabel();
  // The file of the source log now (it may have been saved under another name since).
  QString sourceFile() const;

  ImageWorkspace& ws_;
  SettingsStore& settings_;
  std::shared_ptr<Document> source_;
  ToolCatalogue* tools_ = nullptr;
  ImagingControl* preview_ = nullptr;
  QLabel* label_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  bool hiddenMode_ = false;
};

}  // namespace qx
