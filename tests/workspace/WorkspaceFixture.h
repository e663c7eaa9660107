#pragma once
// A workspace in a plain window with a recording host, scripted prompts and a settings
// file of its own; images are written into a temporary folder.

#include "platform/settings/SettingsStore.h"
#include "platform/core/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "workspace/WorkspaceHost.h"
#include "workspace/ui/ImageWorkspace.h"
#include "LoadResultPrint.h"

#include <gtest/gtest.h>
#include <memory>

namespace qx::test {

class RecordingHost : public WorkspaceHost {
 public:
  QString caption;
  bool statusVisible = false;
  int percent = 0;
  bool whiteText = false;
  QString statusCaption;
  bool statusLine = true;
  bool imageCommands = false;
  bool saveAllVisible = false;
  bool multiImageTools = false;
  int segmentationCleared = 0;
  bool panWindow = false;
  int paneMenus = 0;
  bool annSelectChecked = false;

  void setFrameCaption(const QString& c) override { caption = c; }
  void setStatusVisible(bool v) override { statusVisible = v; }
  void setStatusProgress(int p, bool w) override { percent = p, whiteText = w; }
  void setStatusCaption(const QString& c) override { statusCaption = c; }
  bool showStatusLineChecked() const override { return statusLine; }
  void enableImageCommands(bool on) override { imageCommands = on; }
  void setToolEnabled(const QString&, bool) override {}
  void clearSegmentationModes() override { ++segmentationCleared; }
  void showAnnSelectChecked() override { annSelectChecked = true; }
  void setSaveAllVisible(bool v) override { saveAllVisible = v; }
  void setMultiImageToolsVisible(bool v) override { multiImageTools = v; }
  bool panWindowChecked() const override { return panWindow; }
  void setPanWindowChecked(bool checked) override { panWindow = checked; }
  QRect frameRect() const override { return QRect(0, 0, 1200, 900); }
  void showPaneMenu(const QPoint&) override { ++paneMenus; }
  bool printPreviewOpen() const override { return false; }
  int menuBarHeight() const override { return 19; }
};

class WorkspaceFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a small TIFF named name (1-bit G4 by default) and returns its path.
  QString makeImage(const QString& name, int width = 60, int height = 90, int bits = 1, double dpi = 200);
  // Loads the paths as a set, as the open command does.
  int loadSet(const QStringList& paths);
  // The file names shown, pane by pane.
  QStringList shownNames() const;

  TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  AppState state;
  RecordingHost host;
  std::unique_ptr<ImageWorkspace> ws;
  std::unique_ptr<ScopedScriptedPrompts> prompts;
};

}  // namespace qx::test
