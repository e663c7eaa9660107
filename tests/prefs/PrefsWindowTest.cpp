// The "Preferences" and "Tarvek www Links" windows driven through their operations:
// OK and Cancel on the settings and the table file, the Defaults question, adding and
// deleting links, and links opened only through the desktop opener.

#include "platform/core/ScriptedPrompts.h"
#include "platform/grid/GridControl.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "prefs/Preferences.h"
#include "prefs/WebLinks.h"
#include "prefs/ui/LinkOpener.h"
#include "prefs/ui/LinksWindow.h"
#include "prefs/ui/OpenWithDialog.h"

#include <QPushButton>
#include "prefs/ui/PreferencesWindow.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Runs the preferences and links windows against a temporary settings file, with prompts answered
// from a script and the opener, chooser and starter replaced by recorders.
class PrefsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<SettingsStore>(dir.file("s.ini"));
    // The links tables live in the program folder rather than in the temp folder, so they are
    // removed before and after each test to start from a new installation.
    for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault}) QFile::remove(programFile(name));
    // Records each opened link and reports success, so no real browser starts.
    urlOpener() = [this](const QUrl& url) {
      opened << url.toString();
      return true;
    };
    // Records the link and the number of applications offered, then returns plannedChoice. A
    // default ProgramChoice is treated as cancelled.
    programChooser() = [this](const QUrl& url, const QList<DesktopApp>& apps) {
      offered << url.toString();
      offeredApps = apps.size();
      return plannedChoice;
    };
    // Records the program and its arguments joined with '|'; startSucceeds decides whether the
    // start is reported as working.
    programStarter() = [this](const LaunchCommand& command) {
      started << (QStringList{command.program} + command.arguments).join('|');
      return startSucceeds;
    };
  }
  // The recorders capture this, so they are replaced with ones that refuse everything before the
  // fixture is destroyed.
  void TearDown() override {
    urlOpener() = [](const QUrl&) { return false; };
    programChooser() = [](const QUrl&, const QList<DesktopApp>&) { return ProgramChoice{}; };
    programStarter() = [](const LaunchCommand&) { return false; };
    for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault}) QFile::remove(programFile(name));
  }
  // Each row is added as tab-separated text whose first cell is empty, followed by the description
  // and the link, into a grid given the links columns.
  void writeTable(const QString& name, const QList<QPair<QString, QString>>& rows) {
    GridModel g;
    designLinksTable(g);
    for (const auto& r : rows) g.addItem("\t" + r.first + "\t" + r.second);
    ASSERT_TRUE(g.saveFile(programFile(name)));
  }

  TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  ScopedScriptedPrompts prompts;
  QStringList opened, offered, started;
  int offeredApps = -1;
  ProgramChoice plannedChoice;
  bool startSucceeds = true;
};

// After Cancel, get returns its fallback, so not a single key was written. OK writes the edited
// DPI and also untouched rows such as compressSize and the warning size.
TEST_F(PrefsWindowTest, PreferencesOkStoresTheEditsAndCancelNothing) {
  {
    PreferencesWindow window(*settings);
    EXPECT_EQ(window.windowTitle(), "Preferences");
    window.grid().setText(PrefRow::DpiX, 1, "150");
    window.cancel();
  }
  EXPECT_EQ(settings->get("DEF_DPIX", "unset"), "unset");
  EXPECT_EQ(settings->get("warnImageSize", "unset"), "unset");

  PreferencesWindow window(*settings);
  GridModel& prd = window.grid().grid();
  prd.setText(PrefRow::DpiX, 1, "150");
  EXPECT_TRUE(window.compressionNote()->isHidden());
  prd.setCheckBox(PrefRow::Compress, 1, CheckBoxState::Checked);
  EXPECT_FALSE(prd.isRowHidden(PrefRow::CompressSize));  // shown as soon as the box is ticked
  // Black-and-white images are always held packed: the window says the box changes nothing.
  EXPECT_FALSE(window.compressionNote()->isHidden());
  EXPECT_TRUE(window.compressionNote()->text().contains("changes nothing"));
  window.ok();
  EXPECT_EQ(settings->get("DEF_DPIX"), "150");
  EXPECT_EQ(settings->get("compress1bit"), "Yes");
  EXPECT_EQ(settings->get("compressSize"), "20000000");
  EXPECT_EQ(settings->get("warnimagesize"), "50");
}

// Sends only a key press; the filters act on presses.
void typeKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
}

// Key codes come from the upper-case character, with the typed text as given. The filter drops 'a'
// and '.', leaving "12". Ctrl+Return must leave the editor open, and finishEdit(true) commits the
// text to the cell.
TEST_F(PrefsWindowTest, TheCellEditorFiltersKeysAndRefusesCtrlEnter) {
  PreferencesWindow window(*settings);
  window.show();
  GridControl& grid = window.grid();
  grid.select(PrefRow::DpiX, 1);
  grid.editCell();
  ASSERT_TRUE(grid.isEditing());
  QWidget* editor = grid.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  grid.setEditText("");
  for (const char* k : {"1", "a", ".", "2"}) typeKey(editor, QChar(k[0]).toUpper().unicode(), k);
  EXPECT_EQ(grid.editText(), "12");
  typeKey(editor, Qt::Key_Return, "\r", Qt::ControlModifier);
  EXPECT_TRUE(grid.isEditing());  // refused
  grid.finishEdit(true);
  EXPECT_EQ(grid.text(PrefRow::DpiX, 1), "12");
}

// With no tables, the window writes the shipped defaults file, shows it and selects row 1, and the
// link field mirrors that row. OK then writes the user's table, the current row and the window
// size.
TEST_F(PrefsWindowTest, LinksOfANewInstallationComeFromTheShippedDefaults) {
  LinksWindow window(*settings);
  EXPECT_EQ(window.windowTitle(), "Tarvek www Links");
  EXPECT_TRUE(window.defaultsShown());
  EXPECT_TRUE(QFile::exists(programFile(ProgramFile::LinksDefault)));
  ASSERT_GT(window.grid().rows(), 1);
  EXPECT_EQ(window.grid().row(), 1);
  EXPECT_EQ(window.linkField()->text(), window.grid().text(1, LinkCol::Link));
  window.ok();
  EXPECT_TRUE(QFile::exists(programFile(ProgramFile::LinksTable)));
  EXPECT_EQ(settings->get("link_row"), "1");
  EXPECT_FALSE(settings->getSetting(Section::WindowSize, "link_window").isEmpty());
}

TEST_F(PrefsWindowTest, GoOpensTheCurrentLinkThroughTheDesktopOpener) {
  writeTable(ProgramFile::LinksTable, {{"Bare", "www.example.com"}, {"Mail", "mailTo:a@example.com"}});
  LinksWindow window(*settings);
  window.openLink();
  window.grid().select(2, LinkCol::Description);
  EXPECT_EQ(window.linkField()->text(), "mailTo:a@example.com");
  window.openLink();
  EXPECT_EQ(opened, QStringList({"http://www.example.com", "mailto:a@example.com"}));
  window.go();
  EXPECT_EQ(opened.size(), 3);
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(PrefsWindowTest, ALocalProgramOpensOnlyAfterTheUserAgreed) {
  const QString program = dir.file("run.sh");
  writeBytes(program, "#!/bin/sh\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  writeTable(ProgramFile::LinksTable, {{"Tool", program}});
  LinksWindow window(*settings);
  prompts.planAnswer(Answer::No);
  window.openLink();
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].title, "Please Confirm");
  EXPECT_TRUE(prompts.records()[0].text.contains(program));
  prompts.planAnswer(Answer::Yes);
  window.openLink();
  EXPECT_EQ(opened, QStringList({"file://" + program}));
}

// A program file standing for an application of the desktop.
QString writeProgram(const TempFolder& dir, const QString& name) {
  const QString program = dir.file(name);
  writeBytes(program, "#!/bin/sh\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return program;
}

// The data folders point at one entry, and XDG_DATA_DIRS at a folder that does not exist, so
// exactly one application is offered. The opener is made to fail, so the chooser is asked. The
// chooser is shown the link with its space, but the started command gets %20.
TEST_F(PrefsWindowTest, ALinkNothingOpensOffersTheDesktopsApplicationsAndStartsTheChosenOne) {
  const QString browser = writeProgram(dir, "browser");
  const QString apps = dir.file("share/applications");
  QDir().mkpath(apps);
  writeBytes(apps + "/b.desktop", ("[Desktop Entry]\nType=Application\nName=Browser\nExec=" + browser +
                                   " --new %u\nMimeType=x-scheme-handler/http;\n")
                                      .toUtf8());
  qputenv("XDG_DATA_HOME", dir.file("share").toUtf8());
  qputenv("XDG_DATA_DIRS", dir.file("none").toUtf8());
  urlOpener() = [](const QUrl&) { return false; };
  writeTable(ProgramFile::LinksTable, {{"Site", "www.example.com/a b"}});
  LinksWindow window(*settings);

  window.openLink();  // cancelled: nothing started, nothing said
  EXPECT_EQ(offered, QStringList({"http://www.example.com/a b"}));
  EXPECT_EQ(offeredApps, 1);
  EXPECT_TRUE(started.isEmpty());
  EXPECT_TRUE(prompts.records().isEmpty());

  plannedChoice = {ProgramChoice::Kind::Application, 0, {}};
  window.openLink();
  EXPECT_EQ(started, QStringList({browser + "|--new|http://www.example.com/a%20b"}));

  // Another program file: the link as its only argument.
  const QString other = writeProgram(dir, "other");
  plannedChoice = {ProgramChoice::Kind::OtherProgram, -1, other};
  window.openLink();
  EXPECT_EQ(started.last(), other + "|http://www.example.com/a%20b");

  // A chosen file that is no program, and a program that does not start: a message each.
  plannedChoice = {ProgramChoice::Kind::OtherProgram, -1, dir.file("s.ini")};
  window.openLink();
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_TRUE(prompts.records()[0].text.endsWith("is not a program that can be run."));
  // A failed start is still recorded by the starter, which is why three starts are counted.
  startSucceeds = false;
  plannedChoice = {ProgramChoice::Kind::Application, 0, {}};
  window.openLink();
  ASSERT_EQ(prompts.records().size(), 2);
  EXPECT_EQ(prompts.records()[1].text,
            "The link could not be opened:\n\nhttp://www.example.com/a%20b\n\nBrowser could not be started.");
  EXPECT_EQ(prompts.records()[1].title, "Tarvek www Links");
  EXPECT_EQ(started.size(), 3);
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_DATA_DIRS");
}

// The first application is current when the window opens, so Open is enabled; clearing the current
// row disables it. Clicking Open accepts the window with the chosen index.
TEST_F(PrefsWindowTest, TheOpenWithWindowListsTheApplicationsAndOtherPrograms) {
  DesktopApp a;
  a.name = "Viewer";
  DesktopApp b;
  b.name = "Browser";
  {
    OpenWithDialog window(QUrl("http://example.com"), {a, b});
    EXPECT_EQ(window.windowTitle(), "Open With");
    ASSERT_EQ(window.list()->count(), 2);
    ASSERT_NE(window.openButton(), nullptr);
    EXPECT_TRUE(window.openButton()->isEnabled());
    window.list()->setCurrentRow(-1);
    EXPECT_FALSE(window.openButton()->isEnabled());
    window.list()->setCurrentRow(1);
    EXPECT_TRUE(window.openButton()->isEnabled());
    window.openButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.choice().kind, ProgramChoice::Kind::Application);
    EXPECT_EQ(window.choice().index, 1);
  }
  {
    // With no planned file result, the file dialog counts as cancelled and is recorded as an
    // "open" prompt. A planned accepted path becomes an OtherProgram choice.
    OpenWithDialog window(QUrl("gopher://example.com"), {});
    // Nothing listed: no Open button that could do nothing, only another program or Cancel.
    EXPECT_EQ(window.openButton(), nullptr);
    window.show();
    QStringList shown;
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->isVisible()) shown << b->text();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Cancel", "Other program..."}));
    window.chooseOther();  // the file dialog cancelled: the window stays
    EXPECT_EQ(window.choice().kind, ProgramChoice::Kind::Cancelled);
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].kind, "open");
    EXPECT_EQ(prompts.records()[0].title, "Choose a Program");
    FileDialogResult chosen;
    chosen.accepted = true;
    chosen.paths = {"/usr/bin/env"};
    prompts.planFiles(chosen);
    window.chooseOther();
    EXPECT_EQ(window.choice().kind, ProgramChoice::Kind::OtherProgram);
    EXPECT_EQ(window.choice().program, "/usr/bin/env");
  }
}

TEST_F(PrefsWindowTest, DefaultsReplaceTheListOnlyWhenAgreedAndNothingIsStoredUntilOk) {
  writeTable(ProgramFile::LinksTable, {{"Mine", "http://mine.example"}});
  writeTable(ProgramFile::LinksDefault, {{"Default", "http://d.example,extra"}, {"Other", "http://o.example"}});
  const QByteArray before = readBytes(programFile(ProgramFile::LinksTable));
  LinksWindow window(*settings);
  ASSERT_EQ(window.grid().rows(), 2);
  prompts.planAnswer(Answer::No);
  window.defaults();
  EXPECT_EQ(window.grid().text(1, LinkCol::Description), "Mine");
  prompts.planAnswer(Answer::Yes);
  window.defaults();
  EXPECT_EQ(prompts.records().back().text,
            "Do you want to replace all current links with a table of defaults? All current links will be lost.");
  ASSERT_EQ(window.grid().rows(), 3);
  EXPECT_EQ(window.grid().text(1, LinkCol::Link), "http://d.example");
  EXPECT_EQ(window.linkField()->text(), "http://d.example");
  window.cancel();
  EXPECT_EQ(readBytes(programFile(ProgramFile::LinksTable)), before);
}

// The new link is inserted at the current row, which pushes "Two" down to row 3. openLink refuses
// a row that still has the placeholder description. Deleting the last row moves the current row
// up, No on the delete question keeps the row, and OK saves the header plus two rows.
TEST_F(PrefsWindowTest, AddingAndDeletingLinks) {
  writeTable(ProgramFile::LinksTable, {{"One", "http://1.example"}, {"Two", "http://2.example"}});
  LinksWindow window(*settings);
  window.grid().select(2, LinkCol::Description);
  window.addLink();
  ASSERT_EQ(window.grid().rows(), 4);
  EXPECT_EQ(window.grid().row(), 2);
  EXPECT_EQ(window.grid().text(2, LinkCol::Description), "New Link Description");
  EXPECT_EQ(window.linkField()->text(), "http://");
  window.linkField()->setText("http://new.example");
  window.storeLinkField();
  EXPECT_EQ(window.grid().text(2, LinkCol::Link), "http://new.example");
  window.openLink();  // the placeholder description is refused
  EXPECT_TRUE(opened.isEmpty());

  // Deleting the last row makes the new last row current.
  window.grid().select(3, LinkCol::Description);
  prompts.planAnswer(Answer::Yes);
  window.deleteLink();
  EXPECT_EQ(prompts.records().back().text, "Delete selected link\n\nTwo\n\nhttp://2.example");
  ASSERT_EQ(window.grid().rows(), 3);
  EXPECT_EQ(window.grid().row(), 2);
  prompts.planAnswer(Answer::No);
  window.deleteLink();
  EXPECT_EQ(window.grid().rows(), 3);
  window.ok();
  GridModel saved;
  ASSERT_TRUE(saved.loadFile(programFile(ProgramFile::LinksTable)));
  EXPECT_EQ(saved.rows(), 3);
  EXPECT_EQ(saved.text(2, LinkCol::Link), "http://new.example");
}

}  // namespace
}  // namespace qx::test
