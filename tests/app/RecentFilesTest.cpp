// The recent-files list: its rules (tidying, adding, the full list), the menu captions,
// and on the frame the menu entries, the stored settings across a restart and reopening
// a file from the menu.

#include "app/RecentFiles.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/MainWindow.h"
#include "app/ui/RecentFileCommands.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Texts in failure messages as text.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qx::test {
namespace {

// Fixture for the list's own rules: file() writes a one-byte file only if it is missing, since the
// list takes only paths that name an existing file.
class RecentFilesTest : public ::testing::Test {
 protected:
  QString file(const QString& name) {
    const QString path = dir.file(name);
    if (!QFile::exists(path)) writeBytes(path, "x");
    return path;
  }
  TempFolder dir;
};

TEST_F(RecentFilesTest, NewPathsFillTheFreePositionsThenPushTheOldestOut) {
  RecentFiles list;
  const QString a = file("a.tif"), b = file("b.tif"), c = file("c.tif"), d = file("d.tif"), e = file("e.tif");
  // Each new path takes the first free position, so a, b and c fill positions 1 to 3 and d fills
  // position 4.
  list.update(a);
  list.update(b);
  list.update(c);
  EXPECT_EQ(list.entries(), QStringList({a, b, c, ""}));
  list.update(d);
  // With all four positions full, e goes to position 1 and the rest move down, pushing d out of
  // position 4: {e, a, b, c}.
  list.update(e);
  EXPECT_EQ(list.entries(), QStringList({e, a, b, c}));
  // Already listed, in other letters: the order stays.
  list.update(a.toUpper().replace(dir.path().toUpper(), dir.path()));
  list.update(a);
  EXPECT_EQ(list.entries(), QStringList({e, a, b, c}));
  // Paths that name no file are not added.
  list.update(dir.file("missing.tif"));
  // A folder path names no file, so it is refused like the missing one.
  list.update(dir.path() + "/");
  EXPECT_EQ(list.entries(), QStringList({e, a, b, c}));
}

TEST_F(RecentFilesTest, VanishedFilesAreDroppedAndTheRestCloseUp) {
  RecentFiles list;
  const QString a = file("a.tif"), b = file("b.tif"), c = file("c.tif"), d = file("d.tif");
  // Positions are numbered from 1, hence n - 1 to index the list.
  for (int n = 1; n <= 4; ++n) list.setEntry(n, QStringList({a, b, c, d})[n - 1]);
  QFile::remove(b);
  // An empty path only tidies the list: the vanished b is dropped and c and d move up, leaving
  // position 4 empty.
  list.update(QString());
  EXPECT_EQ(list.entries(), QStringList({a, c, d, ""}));
  list.setEntry(1, "");
  // A blank position closes up the same way, so {"", c, d, ""} becomes {c, d, "", ""}.
  list.update(QString());
  EXPECT_EQ(list.entries(), QStringList({c, d, "", ""}));
}

TEST_F(RecentFilesTest, CaptionsShowShortPathsWholeAndLongOnesByName) {
  EXPECT_EQ(recentFileCaption("/logs/wells/a25chars.tif", 1), "&1 /logs/wells/a25chars.tif");
  // The first path has 24 characters, and the next two, with 25 and 26, mark the limit: up to 25
  // the whole path is shown, from 26 on only the file name.
  EXPECT_EQ(QString("/logs/wells/a25chars.tif").size(), 24);
  EXPECT_EQ(recentFileCaption("/logs/wells/well_25ch.tif", 1), "&1 /logs/wells/well_25ch.tif");  // 25
  EXPECT_EQ(recentFileCaption("/logs/wells/well_26chr.tif", 2), "&2 well_26chr.tif");            // 26
  // An empty path still gets the accelerator prefix with its position.
  EXPECT_EQ(recentFileCaption("", 3), "&3 ");
}

// start() destroys any running frame and builds a new store and window on the same settings.ini,
// so calling it a second time acts as a restart.
class RecentFramesTest : public RecentFilesTest {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { frame.reset(); }
  void start() {
    frame.reset();
    settings = std::make_unique<SettingsStore>(dir.file("settings.ini"));
    frame = std::make_unique<MainWindow>(*settings);
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(frame->startupSequence(QString()));
  }
  QString image(const QString& name) {
    const QString path = dir.file(name);
    imageio::save(patternRaster(40, 60, 1, 200), path, FileFormat::TiffG4, 1);
    return path;
  }
  // Opens through the file dialog, answered with these paths, and returns once the whole set has
  // loaded.
  void open(const QStringList& paths) {
    FileDialogResult answer;
    answer.accepted = true;
    answer.paths = paths;
    prompts.planFiles(answer);
    frame->tools().action("ID_Open")->trigger();
    ws().waitForSetLoad();
  }
  ImageWorkspace& ws() { return *frame->workspace(); }
  // The file names of the panes, in pane order.
  QStringList shown() {
    QStringList out;
    for (const QString& f : ws().paneFiles()) out << QFileInfo(f).fileName();
    return out;
  }

  ScopedScriptedPrompts prompts;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<MainWindow> frame;
};

TEST_F(RecentFramesTest, OpenedFilesAreListedInTheMenuAndKeptAcrossARestart) {
  ToolCatalogue& tools = frame->tools();
  // On a first start nothing has been opened yet, so no recent entry is visible.
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(tools.isVisible(QString("ID_MRU%1").arg(n)));
  const QString a = image("a.tif"), b = image("b.tif");
  open({a});
  open({b});
  EXPECT_EQ(settings->get("mru1"), a);
  EXPECT_EQ(settings->get("mru2"), b);
  EXPECT_EQ(settings->get("mru3"), "");
  EXPECT_TRUE(tools.isVisible("ID_MRU1"));
  EXPECT_TRUE(tools.isVisible("ID_mru2"));
  EXPECT_FALSE(tools.isVisible("ID_MRU3"));
  // The expected caption depends on the length of the scratch folder's path: under 26 characters
  // the whole path is shown, otherwise only the name.
  EXPECT_EQ(tools.menuCaption("ID_FileMN", "ID_MRU1"), a.size() < 26 ? "&1 " + a : QString("&1 a.tif"));
  EXPECT_EQ(tools.tooltip("ID_MRU2"), b);
  EXPECT_TRUE(tools.isEnabled("ID_MRU1"));
  // Hidden entries keep their place in the File menu and are only made invisible.
  ASSERT_NE(tools.menuPlacement("ID_FileMN", "ID_MRU3"), nullptr);
  EXPECT_FALSE(tools.menuPlacement("ID_FileMN", "ID_MRU3")->isVisible());
  EXPECT_TRUE(tools.menuPlacement("ID_FileMN", "ID_MRU2")->isVisible());

  // The file of position 1 disappears while the program is closed.
  QFile::remove(a);
  // Restart: start-up drops the vanished a, and b moves up to position 1.
  start();
  EXPECT_EQ(settings->get("mru1"), b);
  EXPECT_EQ(settings->get("mru2"), "");
  EXPECT_TRUE(frame->tools().isVisible("ID_MRU1"));
  EXPECT_FALSE(frame->tools().isVisible("ID_MRU2"));
}

TEST_F(RecentFramesTest, ChoosingAnEntryShowsItFirstAndReloadsTheOthers) {
  const QString a = image("a.tif"), b = image("b.tif"), c = image("c.tif"), r = image("r.tif");
  open({r});
  // The panes show a set in the reverse of the order the dialog gave.
  open({a, b, c});
  EXPECT_EQ(shown(), QStringList({"c.tif", "b.tif", "a.tif"}));
  // Choosing r puts it in pane 0 in place of c and reloads b and a.
  frame->tools().action("ID_MRU1")->trigger();  // r.tif
  ws().waitForSetLoad();
  EXPECT_EQ(shown(), QStringList({"r.tif", "b.tif", "a.tif"}));
  EXPECT_EQ(ws().currentPath(), r);
  EXPECT_EQ(ws().paneCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ws().pane(i)->hasImage());
  EXPECT_EQ(frame->commands().recentFiles().list().entries(), QStringList({r, c, b, a}));
}

TEST_F(RecentFramesTest, AVanishedEntryDoesNothingAndUnsavedChangesAreAskedAbout) {
  const QString a = image("a.tif"), b = image("b.tif");
  open({a});
  open({b});
  QFile::remove(a);
  prompts.clear();
  // Entry 1 is a, which is now gone, so the command opens nothing, asks nothing and clears that
  // entry.
  frame->tools().action("ID_MRU1")->trigger();
  EXPECT_EQ(shown(), QStringList({"b.tif"}));
  EXPECT_TRUE(prompts.records().isEmpty());
  EXPECT_EQ(frame->commands().recentFiles().list().entry(1), "");

  // An image with changes: the question comes first, and Cancel keeps the set as it is.
  ws().pane(0)->document()->setChanged(true);
  // Cancel at the unsaved-changes question stops the reopen before anything is unloaded.
  prompts.planAnswer(Answer::Cancel);
  frame->tools().action("ID_MRU2")->trigger();  // b.tif itself
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_TRUE(ws().pane(0)->document()->changed());
  EXPECT_EQ(ws().paneCount(), 1);
}

}  // namespace
}  // namespace qx::test
