#pragma once
// The main window on a settings file of its own in a scratch folder, shown and started as
// the program starts it, with scripted answers to its questions and file dialogs: the
// ground of the tests that drive the frame's commands.

#include "app/ui/MainWindow.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImageWorkspace.h"

#include <gtest/gtest.h>
#include <memory>

namespace qx::test {

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<SettingsStore>(dir.file("settings.ini"));
    frame = std::make_unique<MainWindow>(*settings);
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(frame->startupSequence(QString()));
  }
  void TearDown() override { frame.reset(); }

  // A pattern log of 200 dpi in the scratch folder.
  QString makeImage(const QString& name, int width = 300, int height = 2000, int format = FileFormat::TiffG4,
                    int bits = 1) {
    const QString path = dir.file(name);
    imageio::save(patternRaster(width, height, bits, 200), path, format, bits);
    return path;
  }
  void click(const char* id) { tools().action(id)->trigger(); }
  // Open Image File(s) with the dialog answered with these files; returns once they loaded.
  void openThroughDialog(const QStringList& paths) {
    FileDialogResult answer;
    answer.accepted = true;
    answer.paths = paths;
    prompts.planFiles(answer);
    click("ID_Open");
    ws().waitForSetLoad();
  }
  ToolCatalogue& tools() { return frame->tools(); }
  ImageWorkspace& ws() { return *frame->workspace(); }

  TempFolder dir;
  ScopedScriptedPrompts prompts;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<MainWindow> frame;
};

}  // namespace qx::test
