/*
 * Start-up and shutdown of the main window, each test building its own frame on a scratch settings
 * file: first-run defaults, a bad stored setting, files in the program folder, files named on the
 * command line (plain, quoted, a plot to convert), and closing while busy. The fixture deletes
 * three program-folder files before each test, since they sit outside the scratch folder and would
 * otherwise carry over. The scripted prompts record every message and dialog, so a test can check
 * that none appeared or exactly which did. Each test calls startupSequence itself, some with a
 * parsed argument list as well as the command-line string.
 */
#include "app/CommandLine.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/MainWindow.h"
#include "platform/tools/ToolCatalogue.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace qx;

namespace {

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<SettingsStore>(dir.file("settings.ini"));
    for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault, ProgramFile::ToolbarSave})
      QFile::remove(programFile(name));
  }
  // A small 1-bit Group 4 TIFF of 40 by 80 pixels, enough for a pane to load.
  QString makeImage(const QString& name) {
    const QString path = dir.file(name);
    imageio::save(test::patternRaster(40, 80, 1), path, FileFormat::TiffG4, 1);
    return path;
  }
  test::TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  ScopedScriptedPrompts prompts;
};

}  // namespace

TEST_F(FrameFixture, FirstRunStartsWithDefaultsAndNoImages) {
  MainWindow frame(*settings);
  ASSERT_TRUE(frame.startupSequence(QString()));
  // Defaults on an empty settings file: fit to width off, status line on, combining gap "0".
  EXPECT_EQ(frame.tools().state("ID_DPIComp"), 0);
  EXPECT_EQ(frame.tools().state("ID_ShowStatusLine"), 1);
  EXPECT_EQ(frame.tools().text("ID_SegmentGap"), "0");
  EXPECT_EQ(frame.workspace()->loadedImageCount(), 0);
  // Pane 0 exists even with nothing loaded, but it stays hidden.
  EXPECT_FALSE(frame.workspace()->pane(0)->isVisible());
  EXPECT_TRUE(prompts.records().isEmpty());
}

TEST_F(FrameFixture, ABadFitToWidthSettingEndsStartUpWithTheLoadError) {
  // Fit to width is stored under DPIComp, and "yes" is a value the loader does not accept, so
  // start-up stops at the first message.
  settings->save("DPIComp", "yes");
  MainWindow frame(*settings);
  EXPECT_FALSE(frame.startupSequence(QString()));
  ASSERT_EQ(prompts.titles(), QStringList({"Error!"}));
  const QString text = prompts.records()[0].text;
  EXPECT_TRUE(text.startsWith("Unexpected error during Quorlex load. Error was :"));
  // The message names the key, the settings file and the bad value in quotes, so the user can find
  // the entry.
  EXPECT_TRUE(text.contains("DPIComp") && text.contains(settings->fileName()) && text.contains("\"yes\"")) << text.toStdString();
}

TEST_F(FrameFixture, ProgramFolderFilesAtStartUp) {
  // At start-up a stale toolbar save is deleted, and the links table is copied to the defaults
  // file because no defaults copy exists yet.
  test::writeBytes(programFile(ProgramFile::ToolbarSave), "stale");
  test::writeBytes(programFile(ProgramFile::LinksTable), "first");
  {
    MainWindow frame(*settings);
    ASSERT_TRUE(frame.startupSequence(QString()));
  }
  EXPECT_FALSE(QFile::exists(programFile(ProgramFile::ToolbarSave)));
  EXPECT_EQ(test::readBytes(programFile(ProgramFile::LinksDefault)), "first");
  // The defaults copy is made once and never overwritten.
  test::writeBytes(programFile(ProgramFile::LinksTable), "second");
  MainWindow again(*settings);
  ASSERT_TRUE(again.startupSequence(QString()));
  EXPECT_EQ(test::readBytes(programFile(ProgramFile::LinksDefault)), "first");
}

TEST_F(FrameFixture, CommandLineFilesOpenAsASet) {
  const QString a = makeImage("a.tif");
  const QString b = makeImage("b b.tif");
  MainWindow frame(*settings);
  // The unquoted path a and the quoted "b b.tif" arrive in one string, and the quotes keep the
  // blank inside b's name.
  ASSERT_TRUE(frame.startupSequence(a + " \"" + b + "\""));
  ImageWorkspace* ws = frame.workspace();
  ASSERT_EQ(ws->paneCount(), 2);
  // Quoted paths come first.
  EXPECT_EQ(ws->pane(0)->document()->path(), b);
  EXPECT_EQ(ws->pane(1)->document()->path(), a);
  EXPECT_EQ(frame.windowTitle(), "Tarvek Quorlex : " + b);
  // Opening the set writes a non-empty tifFile setting.
  EXPECT_FALSE(settings->get("tifFile").isEmpty());
}

// A log plot named on the command line takes the open command's road: it is converted
// (name asked, conversion window) and the converted file opens and enters the recent files.
TEST_F(FrameFixture, APlotNamedAtStartUpIsConvertedAndOpened) {
  const QString las = dir.file("well.las"), target = dir.file("well.tif");
  test::writeBytes(las, "~Version\n");
  MainWindow frame(*settings);
  QStringList converted;
  // The conversion window is replaced by a lambda that records each source and writes a real image
  // at each target, so the open that follows has a file to load.
  frame.commands().runConversions = [&](ConversionList& list) {
    for (const ConversionRow& row : list.rows) {
      converted << row.source;
      imageio::save(test::patternRaster(40, 80, 1), row.target, FileFormat::TiffG4, 1);
    }
  };
  FileDialogResult name;
  name.accepted = true;
  name.paths = {target};
  // The scripted answer names the target for the Save As dialog that the conversion asks.
  prompts.planFiles(name);
  ASSERT_TRUE(frame.startupSequence(las));
  EXPECT_EQ(converted, QStringList{las});
  EXPECT_EQ(prompts.titles(), QStringList{"Save Converted TIFF File As"});
  ImageWorkspace* ws = frame.workspace();
  ASSERT_EQ(ws->paneCount(), 1);
  EXPECT_EQ(ws->pane(0)->document()->path(), target);
  EXPECT_TRUE(ws->pane(0)->hasImage());
  QStringList recent;
  // All four recent positions are read, because the position the target takes depends on which
  // positions are free.
  for (int i = 1; i <= 4; ++i) recent << settings->get(QStringLiteral("mru%1").arg(i));
  EXPECT_TRUE(recent.contains(target)) << recent.join(", ").toStdString();
}

TEST_F(FrameFixture, PathsWithQuotesAndBlanksReachTheWorkspaceWhole) {
  const QString quoted = makeImage("the \"deep\" well.tif");
  const QString blanks = makeImage("b  b.tif");
  const QStringList arguments = {quoted, blanks};
  MainWindow frame(*settings);
  // The arguments go both as a rebuilt command line and as the list itself; the quotes and doubled
  // blanks in the names must reach the panes unchanged.
  ASSERT_TRUE(frame.startupSequence(rebuildCommandLine(arguments), arguments));
  ImageWorkspace* ws = frame.workspace();
  ASSERT_EQ(ws->paneCount(), 2);
  EXPECT_EQ(ws->pane(0)->document()->path(), quoted);
  EXPECT_EQ(ws->pane(1)->document()->path(), blanks);
  EXPECT_EQ(ws->loadedImageCount(), 2);
  EXPECT_TRUE(prompts.records().isEmpty()) << prompts.titles().join(", ").toStdString();
}

TEST_F(FrameFixture, ClosingWhileBusyLeavesEverythingOpen) {
  MainWindow frame(*settings);
  ASSERT_TRUE(frame.startupSequence(makeImage("a.tif")));
  // While the workspace is busy, a close event is refused and the loaded image stays.
  frame.workspace()->beginBusy();
  QCloseEvent refused;
  QCoreApplication::sendEvent(&frame, &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_EQ(frame.workspace()->loadedImageCount(), 1);
  frame.workspace()->endBusy();

  // The help viewer is started so that the accepted close can be seen to shut it down.
  HelpViewer::instance()->showContents();
  QCloseEvent accepted;
  QCoreApplication::sendEvent(&frame, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  EXPECT_EQ(frame.workspace()->loadedImageCount(), 0);
  EXPECT_FALSE(HelpViewer::isRunning()) << "the help viewer quits with the frame";
}
