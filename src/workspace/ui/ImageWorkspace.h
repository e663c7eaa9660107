#pragma once
// The image workspace: the loaded log images side by side, one pane each, with exactly
// one current pane on which the frame's commands act.

#include "platform/settings/AppState.h"
#include "workspace/FileList.h"
#include "workspace/ui/ImagePane.h"

#include <QList>
#include <functional>
#include <QWidget>

class QScrollBar;

namespace qx {

class PointerInteraction;
class SettingsStore;
class WorkspaceHost;

class ImageWorkspace : public QWidget {
  Q_OBJECT

 public:
  ImageWorkspace(SettingsStore& settings, AppState& state, WorkspaceHost& host, QWidget* parent = nullptr);
  ~ImageWorkspace() override;

  // --- the pane set ------------------------------------------------------------------
  FileList fileList;
  int leadCurrent = 0;
  QString viewFile;
  int leadTrans = -1;

  int paneCount() const { return int(panes_.size()); }
  ImagePane* pane(int i) const { return (i >= 0 && i < panes_.size()) ? panes_[i] : nullptr; }
  ImagePane* currentPane() const { return pane(leadCurrent); }
  ImagingControl& lead2() { return *lead2_; }
  // The mouse on the panes: making panes current, the pane menu, picks and selections.
  PointerInteraction& pointer() const { return *pointer_; }
  int loadedImageCount() const;

  // Loads the set in fileList (the caller fills it).
  void fillCrd();
  int combineFiles();
  // -1 loaded; 0 refused or failed; 2 cancelled.
  int openThisFile(int i);
  // mode 1 adds a pane right of the current one, any other mode replaces the current image.
  void DoAddImageToList(const QString& path, int mode);
  void makeMeCurrent();
  void deleteImageFromList(int r);
  // 1 left, 2 right.
  void moveImageOver(int direction);
  void resetLeads();
  // mode: 0 ask, -1 do not ask (set to 1 when the file is large, -1 when the check failed).
  bool checkImageMemory(const QString& path, int& mode);

  // --- progress, busy state ------------------------------------------------------------
  void beginProgress();
  void endProgress();
  // Between beginProgress and endProgress: pending events run during the work, so
  // commands and mouse actions that would change the panes wait until it ends.
  bool inProgress() const { return inProgress_; }
  void beginBusy();
  void endBusy();
  void updateSaveAllVisibility();

  // --- layout and zoom ---------------------------------------------------------------
  void arrangeLead(int scrollLock);
  void applyZoom();
  double fitToWidthFactor(const ImagingControl& control) const;
  int paneGapPixels() const;

  // --- scrolling in step ------------------------------------------------------------
  // Records every pane's display top and the panes that reach highest and lowest.
  void computeDST();
  // Sets the scroll-lock bar from the panes without moving them.
  void computeScrPos();
  // Switches scroll lock on (panes scroll together by the bar and keys) or off.
  void setScrollLock(bool on);
  bool scrollLockLayout() const { return scrollLockLayout_; }
  QScrollBar* scrollLockBar() const { return scrLck_; }
  // Moves the display tops by a key step the way scroll lock moves them.
  void scrollLockedBy(int change, bool up);
  QVector<int> paneOffsets;
  int topRefPane = 0;
  int bottomRefPane = 0;
  int minTop = 0;
  int maxBottom = 0;

  // --- pan window ----------------------------------------------------------------------
  void ShowPanWindow();
  void hidePanWindows();

  // The close request of the application: false refuses (busy, or the user cancelled
  // the question about unsaved changes).
  bool requestClose();

  // Asks about unsaved changes of pane i (-1: every pane); false when the user cancels.
  bool confirmSaveChanges(int i) { return confirmSaveChangesFn ? confirmSaveChangesFn(i) : true; }
  // The question itself, supplied by the window that can save images.
  std::function<bool(int)> confirmSaveChangesFn;

 signals:
  void currentPaneChanged(int index);
  void paneCountChanged(int count);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ImagePane* createPane();
  void destroyPane(int i);
  void onProgress(ImagePane* pane, int percent);
  void loadAnnotations(ImagePane* pane, const QString& path);
  void matchResolutions();
  void showFileError(const QString& path, int number, const QString& text);
  bool handleKey(QKeyEvent* event);
  void onScrollLockBar(int value);
  void layoutContainer();

  SettingsStore& settings_;
  AppState& state_;
  WorkspaceHost& host_;
  QWidget* container_ = nullptr;  // the pane container
  QWidget* strip_ = nullptr;      // holds the scroll-lock bar
  QScrollBar* scrLck_ = nullptr;
  bool settingBar_ = false;
  QList<ImagePane*> panes_;
  ImagingControl* lead2_ = nullptr;
  PointerInteraction* pointer_ = nullptr;
  bool scrollLockLayout_ = false;
  bool applyingZoom_ = false;
  bool inProgress_ = false;
};

}  // namespace qx
