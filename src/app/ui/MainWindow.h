#pragma once
// The frame window "Main": the menus and toolbars of its tool catalogue, the workspace,
// the status panel, start-up and shutdown.

#include "platform/settings/AppState.h"
#include "workspace/WorkspaceHost.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

namespace qx {

class AboutWindow;
class FrameCommands;
class ImageWorkspace;
class SettingsStore;
class StatusPanel;
class ToolCatalogue;

class MainWindow : public QMainWindow, public WorkspaceHost {
  Q_OBJECT

 public:
  explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the start-up sequence with the command-line text (and the arguments it was rebuilt
  // from, which name the files when given); false when start-up failed (the load error was
  // shown and the program must end).
  bool startupSequence(const QString& commandLine, const QStringList& arguments = {});

  ImageWorkspace* workspace() const { return workspace_; }
  ToolCatalogue& tools() const { return *tools_; }
  FrameCommands& commands() const { return *commands_; }
  AppState& state() { return state_; }
  StatusPanel* statusPanel() const { return status_; }

  // WorkspaceHost
  void setFrameCaption(const QString& caption) override;
  void setStatusVisible(bool visible) override;
  void setStatusProgress(int percent, bool whiteText) override;
  void setStatusCaption(const QString& caption) override;
  bool showStatusLineChecked() const override;
  void enableImageCommands(bool on) override;
  void setToolEnabled(const QString& id, bool on) override;
  void clearSegmentationModes() override;
  void showAnnSelectChecked() override;
  void setSaveAllVisible(bool visible) override;
  void setMultiImageToolsVisible(bool visible) override;
  bool panWindowChecked() const override;
  void setPanWindowChecked(bool checked) override;
  bool printPreviewOpen() const override;
  QRect frameRect() const override { return frameGeometry(); }
  void showPaneMenu(const QPoint& globalPos) override;
  int menuBarHeight() const override;

  // Opens the About window, or brings the open one forward.
  void showAbout();
  AboutWindow* aboutWindow() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void shutdownSequence();
  // The tools that show the workspace's view modes follow its signals.
  void bindWorkspaceModes();

  SettingsStore& settings_;
  AppState state_;
  std::unique_ptr<ToolCatalogue> tools_;
  ImageWorkspace* workspace_ = nullptr;
  StatusPanel* status_ = nullptr;
  FrameCommands* commands_ = nullptr;
  QPointer<AboutWindow> about_;
};

}  // namespace qx
