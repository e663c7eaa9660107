#pragma once
// The image workspace: the loaded log images side by side, one pane each, with exactly
// one current pane on which the frame's commands act.

#include "platform/imaging/DepthRegistration.h"
#include "platform/settings/AppState.h"
#include "workspace/MemoryCheck.h"
#include "workspace/ScrollLock.h"
#include "workspace/SetLoad.h"
#include "workspace/ui/ImagePane.h"

#include <QList>
#include <functional>
#include <QWidget>

class QScrollBar;
class QTimer;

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
  // The folder of the set (ends in '/' once a set was loaded). Each pane's file and
  // whether it changed are its document's (ImagingControl::document).
  const QString& folder() const { return folder_; }
  void setFolder(const QString& folder) { folder_ = folder; }

  int paneCount() const { return int(panes_.size()); }
  ImagePane* pane(int i) const { return (i >= 0 && i < panes_.size()) ? panes_[i] : nullptr; }
  // The current pane: setCurrentIndex only marks it, makeMeCurrent shows it as current.
  int currentIndex() const { return current_; }
  void setCurrentIndex(int i) { current_ = i; }
  ImagePane* currentPane() const { return pane(current_); }
  // The file of the log the current pane shows; empty when it shows none.
  QString currentPath() const;
  // The pane showing a document (null when none does: its pane was closed, or it shows
  // another log now). Windows opened for a log find its pane on screen this way.
  ImagePane* paneShowing(const Document* document) const {
    for (ImagePane* p : panes_)
      if (document && p->document().get() == document) return p;
    return nullptr;
  }
  // The file of every pane's document, in pane order.
  QStringList paneFiles() const;
  ImagingControl& lead2() { return *lead2_; }
  // The mouse on the panes: making panes current, the pane menu, picks and selections.
  PointerInteraction& pointer() const { return *pointer_; }
  int loadedImageCount() const;

  // Loads the set of files, one pane each, every pane with a new document. The headers are read, the questions
  // asked and the panes laid out at once; the images are then decoded in the background,
  // the rows in view first, and the panes paint as their rows arrive. Until the set has
  // loaded, inProgress() holds and the status panel shows the progress; setLoadEnded()
  // reports the end.
  void fillCrd(const QStringList& files);
  // Loaded when every file loaded or is loading; Failed when a file failed; Cancelled when
  // the user cancelled. A file that fails while it is decoded is reported by setLoadEnded().
  LoadResult combineFiles(const QStringList& files);
  // A set is being decoded in the background.
  bool setLoading() const { return setLoad_.running(); }
  // Lets events run until the set has loaded; the result as combineFiles() gives it.
  LoadResult waitForSetLoad();
  // Stops loading the set: the panes still decoding stay without images.
  void cancelSetLoad();
  // Reads the file of pane i's document into it: Failed when the file was refused or could
  // not be read (its message was shown), Cancelled when the user stopped it. With background
  // set, a TIFF of strips is only opened here and decoded later (see ImagingControl::beginLoad).
  LoadResult openThisFile(int i, bool background = false);
  // mode 1 adds a pane right of the current one, any other mode replaces the current image.
  void DoAddImageToList(const QString& path, int mode);
  void makeMeCurrent();
  void deleteImageFromList(int r);
  // 1 left, 2 right.
  void moveImageOver(int direction);
  void resetLeads();
  // False when the file is not to be loaded: it needs more memory than the machine has, or
  // it is large and the user declined (or, with DoNotAsk, it is large: mode becomes
  // FoundLarge). A file whose needs cannot be read passes (mode becomes Unreadable).
  bool checkImageMemory(const QString& path, LargeFileCheck& mode);
  // The same with the file's info already read (null when it could not be read).
  bool checkImageMemory(const QString& path, const FileInfo* info, LargeFileCheck& mode);

  // --- progress, busy state ------------------------------------------------------------
  void beginProgress();
  void endProgress();
  // Between beginProgress and endProgress: pending events run during the work, so
  // commands and mouse actions that would change the panes wait until it ends.
  bool inProgress() const { return inProgress_ || setLoad_.running(); }
  void beginBusy();
  void endBusy();
  void updateSaveAllVisibility();

  // --- layout and zoom ---------------------------------------------------------------
  void arrangeLead(int scrollLock);
  // Draws every pane at the zoom mode's zoom and reports what the current pane shows.
  void applyZoom();
  // The zoom mode, owned here: the panes fitted to their width, or at the chosen zoom.
  // Changing it applies nothing (applyZoom does); every change of the mode or of what
  // the current pane shows is reported by zoomModeChanged, which the zoom box and the
  // fit tool follow. A zoom set on the current pane from outside (a window that moves
  // the image to a depth at 100 %) becomes the mode.
  bool fitToWidth() const { return fitToWidth_; }
  void setFitToWidth(bool on);
  // The chosen zoom from the zoom box's text, by the box's rule (zoomListPercent);
  // choosing a zoom ends fitting to width. A text that is no number changes nothing.
  void setZoomText(const QString& text);
  double zoomPercent() const { return zoomPercent_; }
  // What the zoom box shows: the current pane's zoom in whole percent while fitting to
  // width, else the chosen zoom.
  QString zoomText() const;
  double fitToWidthFactor(const ImagingControl& control) const;
  int paneGapPixels() const;

  // --- the other view modes, owned here ----------------------------------------------------
  // Each has a setter and a signal sent when it changes; the frame's tools follow the
  // signals and their clicks call the setters. None of them is read from the frame.
  // Scroll lock: the panes scroll together (setScrollLock below switches the layout).
  bool scrollLock() const { return scrollLock_; }
  // The overlay: the current pane laid over pane 0 (setOverlay starts or ends it).
  bool overlay() const { return overlay_; }
  void setOverlay(bool on);
  // Combining: the white gap between the images, in inches as typed (its leading number
  // counts), and whether the canvas takes the fixed palette instead of pane 0's.
  QString combineGap() const { return combineGap_; }
  void setCombineGap(const QString& inches);
  bool fixedCombinePalette() const { return fixedCombinePalette_; }
  void setFixedCombinePalette(bool on);

  // --- scrolling in step ------------------------------------------------------------
  // Records every pane's display top and the panes that reach highest and lowest.
  void computeDST();
  // Sets the scroll-lock bar from the panes without moving them.
  void computeScrPos();
  // Switches scroll lock on (panes scroll together by the bar and keys) or off; the mode
  // is set first and signalled.
  void setScrollLock(bool on);
  bool scrollLockLayout() const { return scrollLockLayout_; }
  QScrollBar* scrollLockBar() const { return scrLck_; }
  // Moves the display tops by a key step the way scroll lock moves them.
  void scrollLockedBy(int change, bool up);
  // The recorded geometry and common position of the panes scrolling in step.
  const ScrollLock& scrollLockState() const { return lock_; }

  // --- scrolling in step by depth -------------------------------------------------------
  // While scroll lock is on, panes whose image has a depth registration keep the depth at
  // the middle of the current pane (or the first registered pane) at the same screen
  // height; panes without one keep moving by rows.
  void setScrollByDepth(bool on);
  bool scrollByDepth() const { return scrollByDepth_; }
  // The registration of pane i (supplied by the frame; empty when the pane has none).
  std::function<DepthRegistration(int pane)> paneRegistration;
  // Puts the registered panes in line by depth (nothing unless both modes are on).
  void alignByDepth();

  // --- overlay, black and white, combining -------------------------------------------------
  // The current pane's image reduced to 1 bit per pixel (black and white, no dithering).
  void doBlackWhite();
  // 1: the current pane is laid over pane 0 with white transparent; 0: it is restored.
  void makeTransparent(int state);
  // Joins every pane's image side by side into pane 0, aligned as shown.
  void combineFilesSbS();
  // Progress of an image operation on pane p while beginProgress is on: the status panel
  // fills and a confirmed Esc stops the operation (the callback returns false).
  ProgressFn paneProgress(ImagePane* p);
  // The pane laid over pane 0 while the overlay is on, else -1.
  int overlayPane() const { return overlayPane_; }
  // The overlay pane's display top when the overlay started.
  int overlayStartTop() const { return overlayTop_; }

  // --- pan window ----------------------------------------------------------------------
  // Opens the current pane's pan window at its stored placement, or beside the workspace.
  void ShowPanWindow();
  // Closes every pane's pan window, keeping the shown one's placement.
  void hidePanWindows();
  // Stores the placement of pane p's shown pan window (section "windowSize").
  void storePanWindowPlacement(const ImagePane* p);

  // The close request of the application: false refuses (busy, or the user cancelled
  // the question about unsaved changes).
  bool requestClose();

  // Asks about unsaved changes of pane i (-1: every pane); false when the user cancels.
  bool confirmSaveChanges(int i) { return confirmSaveChangesFn ? confirmSaveChangesFn(i) : true; }
  // The question itself, supplied by the window that can save images.
  std::function<bool(int)> confirmSaveChangesFn;
  // The segment clean-up offered for an image's file when its pane closes.
  std::function<void(const QString& path)> segmentCleanUp;

 signals:
  // The set of fillCrd() has loaded: every file, or a file failed, or the user cancelled.
  void setLoadEnded(qx::LoadResult result);
  void currentPaneChanged(int index);
  void paneCountChanged(int count);
  // The zoom mode or the zoom the current pane shows changed.
  void zoomModeChanged(bool fitToWidth, const QString& zoomText);
  // The view modes changed (each sent only on a change).
  void scrollLockChanged(bool on);
  void scrollByDepthChanged(bool on);
  void overlayChanged(bool on);
  void combineGapChanged(const QString& inches);
  void fixedCombinePaletteChanged(bool on);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ImagePane* createPane();
  // Pane p shows a new document for the file at path, not read yet.
  void newPaneDocument(ImagePane* p, const QString& path);
  void destroyPane(int i);
  void onProgress(ImagePane* pane, int percent);
  void showLoadedPanes();
  // The pane container's ground: the image background colour while images are shown, else white.
  void paintContainer(bool withImages);
  void onPaneLoadEnded(ImagePane* pane, bool ok);
  // Closes the pane of a failed file, or empties the first pane.
  void closeFailedPane(const PaneClosing& closing);
  void onSetLoadTick();
  void finishSetLoad();
  // header: what was read of the file before its pixels (null when it could not be read).
  void loadAnnotations(ImagePane* pane, const QString& path, const imageio::FileHeader* header);
  // Asks whether images of different resolutions are brought to the preferred one.
  bool askMatchResolutions();
  void resampleToDefaultResolution();
  void showFileError(const QString& path, int number, const QString& text);
  bool handleKey(QKeyEvent* event);
  void onScrollLockBar(int value);
  // What every pane shows, as scrolling in step takes it.
  QVector<LockedPane> lockedPanes() const;
  void showLockedTops();
  void layoutContainer();
  // The left button on the overlay pane drags it sideways; true when the event was taken.
  bool overlayMouse(QObject* watched, QEvent* event);
  void moveOverlayTo(int left);
  void cropOverlay(ImagePane* p);

  SettingsStore& settings_;
  AppState& state_;
  WorkspaceHost& host_;
  QString folder_;
  int current_ = 0;
  // The file the frame's caption names while a set is shown loaded: the file last opened.
  QString viewFile_;
  QWidget* container_ = nullptr;  // the pane container
  QWidget* strip_ = nullptr;      // holds the scroll-lock bar
  QScrollBar* scrLck_ = nullptr;
  bool settingBar_ = false;
  ScrollLock lock_;
  QList<ImagePane*> panes_;
  ImagingControl* lead2_ = nullptr;
  PointerInteraction* pointer_ = nullptr;
  bool scrollLockLayout_ = false;
  bool scrollLock_ = false;
  bool scrollByDepth_ = false;
  bool overlay_ = false;
  QString combineGap_ = QStringLiteral("0");
  bool fixedCombinePalette_ = false;
  // Sets the mode flags and signals them when they change.
  void noteScrollLock(bool on);
  void noteOverlay(bool on);
  bool applyingZoom_ = false;
  bool fitToWidth_ = false;
  double zoomPercent_ = 100;
  void emitZoomMode();
  void paneZoomed(ImagePane* p);
  bool inProgress_ = false;
  // The set being decoded in the background.
  SetLoad setLoad_;
  bool askingEsc_ = false;
  QTimer* loadTimer_ = nullptr;
  // The overlay: the pane laid over, its display top when it started, its image as it was
  // when that image had unsaved changes (restored instead of the file), the drag in progress.
  int overlayPane_ = -1;
  int overlayTop_ = 0;
  Raster overlayKept_;
  bool overlayDragging_ = false;
  int overlayAnchorX_ = 0;
  int overlayStartLeft_ = 0;
  // The overlay pane's annotations while the overlay is on.
  AnnContainer overlayAnn_;
  bool overlayAnnHeld_ = false;
};

// The name proposed for a combination whose first image is firstFile: a TIFF beside it,
// its base name with "_combined" (and a number when that file exists).
QString combinedImageProposal(const QString& firstFile);

}  // namespace qx
