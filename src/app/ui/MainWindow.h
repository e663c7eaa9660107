#pragma once
// The frame window "Main": the workspace, the status panel, the menus, start-up and
// shutdown.

#include "app/AppState.h"
#include "workspace/WorkspaceHost.h"

#include <QMainWindow>

namespace qx {

class ImageWorkspace;
class SettingsStore;
class StatusPanel;

class MainWindow : public QMainWindow, public WorkspaceHost {
  Q_OBJECT

 public:
  explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the start-up sequence with the command-line text; false when start-up failed
  // (the load error was shown and the program must end).
  bool startupSequence(const QString& commandLine);

  ImageWorkspace* workspace() const { return workspace_; }
  AppState& state() { return state_; }
  StatusPanel* statusPanel() const { return status_; }

  // Tool states kept by the frame.
  bool fitToWidth = false;
  bool showStatusLine = true;
  QString segmentGap = QStringLiteral("0");

  // WorkspaceHost
  void setFrameCaption(const QString& caption) override;
  void setStatusVisible(bool visible) override;
  void setStatusProgress(int percent, bool whiteText) override;
  void setStatusCaption(const QString& caption) override;
  bool showStatusLineChecked() const override { return showStatusLine; }
  void enableImageCommands(bool on) override;
  void clearSegmentationModes() override { state_.selectionMode = 0; }
  void setSaveAllVisible(bool) override {}
  bool fitToWidthChecked() const override { return fitToWidth; }
  QString zoomListText() const override { return zoomText_; }
  void setZoomListText(const QString& text) override { zoomText_ = text; }
  void releaseZoomQualityAndScrollLock() override {}
  bool overlayChecked() const override { return false; }
  bool scrollLockChecked() const override { return false; }
  void setMultiImageToolsVisible(bool) override {}
  bool panWindowChecked() const override { return false; }
  bool printPreviewOpen() const override { return false; }
  int menuBarHeight() const override;

  void showAbout();
  void showHelpContents();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void shutdownSequence();

  SettingsStore& settings_;
  AppState state_;
  ImageWorkspace* workspace_ = nullptr;
  StatusPanel* status_ = nullptr;
  QString zoomText_ = QStringLiteral("100");
  QList<QAction*> imageActions_;
};

}  // namespace qx
