#pragma once
// The "Segment Handling" window: the stored segments of all loaded images in a list, the
// one clicked shown beside it; reordering (kept in order.lst), renaming, deleting,
// importing, moving segments into their image folder as new panes, printing, copying, and
// splicing the selected segments end to end. Modal; opened by the frame's segment tool.

#include "imagefiles/ConversionList.h"
#include "platform/imaging/Raster.h"
#include "segments/SegmentRow.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QThreadPool;

namespace qx {

class GridControl;
class ImageWorkspace;
class ImagingControl;
class SettingsStore;
class ThumbnailLoader;
class ToolCatalogue;
struct AppState;

class SegmentWindow : public QDialog {
  Q_OBJECT

 public:
  SegmentWindow(ImageWorkspace& workspace, SettingsStore& settings, const AppState& state, QWidget* parent = nullptr);
  ~SegmentWindow() override;

  QString pFile;
  QString pPath;
  QString viewFile;
  QString splicePath;  // the proposed path of the splice shown

  // Prints an image (the window's image); set by the frame, which knows the print path.
  std::function<void(const Raster&)> printSegment;
  // Opens the file properties window on the segment shown, for that file alone (empty: no
  // segment shown, the workspace's current file); set by the frame.
  std::function<void(const QString&)> showProperties;
  // Converts plots chosen with "Open Image As Segment"; set by the frame when a converter is
  // known (without one, plots are not offered).
  RunConversions runConversions;

  // --- the list -------------------------------------------------------------------
  void fillGrids();
  const SegmentRows& rows() const { return rows_; }
  void selectRows(const QList<int>& rows);  // 0-based indices of rows_
  QList<int> selectedRows() const;
  // What a left click on the list does once the selection is made.
  void listClicked();
  void showSelectedFile(const QString& path);
  void hiliteFile(const QString& path);
  // A row moved by dragging (0-based): rows renumbered, the moved one selected and shown,
  // order.lst written (only a change of the order by the user writes it).
  void rowMoved(int from, int to);
  void setThumbnails(bool on);
  bool thumbnailsPending() const;

  // --- commands ---------------------------------------------------------------------
  void doSenderPopUp(int action);  // 2 delete selected, 3 delete all, 5 properties, 8 move
  void openImageAsSegment();
  void renameSelected();
  void doSpliceBut();
  // "Keep Splice": the save dialog; the kept file is opened as a pane and the window closes.
  QString keepSplice();
  void hideSender();
  // Close, Exit and Esc; during a splice Esc is the abort request instead.
  void reject() override;

  ToolCatalogue& tools() const { return *tools_; }
  ImagingControl& image() const { return *image_; }
  GridControl& grid() const { return *prd_; }
  // The confirmed Esc of a splice (tests).
  void requestAbort() { escPressed_ = true; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void onTool(const QString& id);
  void fillRow(int gridRow, const SegmentRow& row);
  void clearImage();
  void imageChanged();
  void updateSelectionTools();
  // Writes order.lst when the user changed the order since it was last written.
  void saveOrder(const QStringList& dropped = {});
  bool progress(int percent);
  void thumbnailReady(const QString& path, const QImage& picture);

  ImageWorkspace& ws_;
  SettingsStore& settings_;
  ToolCatalogue* tools_ = nullptr;
  GridControl* prd_ = nullptr;
  ImagingControl* image_ = nullptr;
  QPushButton* close_ = nullptr;
  SegmentRows rows_;
  bool shift_ = false;
  bool ctrl_ = false;
  bool escPressed_ = false;
  bool splicing_ = false;
  bool spliceStopConfirmed_ = false;
  bool closing_ = false;
  bool orderChanged_ = false;
  ThumbnailLoader* thumbs_ = nullptr;
};

}  // namespace qx
