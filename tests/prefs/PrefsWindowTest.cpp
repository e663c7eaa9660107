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
#include "prefs/ui/PreferencesWindow.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

class PrefsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<SettingsStore>(dir.file("s.ini"));
    for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault}) QFile::remove(programFile(name));
    urlOpener() = [this](const QUrl& url) {
      opened << url.toString();
      return true;
    };
  }
  void TearDown() override {
    urlOpener() = [](const QUrl&) { return false; };
    for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault}) QFile::remove(programFile(name));
  }
  void writeTable(const QString& name, const QList<QPair<QString, QString>>& rows) {
    GridModel g;
    designLinksTable(g);
    for (const auto& r : rows) g.addItem("\t" + r.first + "\t" + r.second);
    ASSERT_TRUE(g.saveFile(programFile(name)));
  }

  TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  ScopedScriptedPrompts prompts;
  QStringList opened;
};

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
  prd.setCheckBox(PrefRow::Compress, 1, CheckBoxState::Checked);
  EXPECT_FALSE(prd.isRowHidden(PrefRow::CompressSize));  // shown as soon as the box is ticked
  window.ok();
  EXPECT_EQ(settings->get("DEF_DPIX"), "150");
  EXPECT_EQ(settings->get("compress1bit"), "Yes");
  EXPECT_EQ(settings->get("compressSize"), "20000000");
  EXPECT_EQ(settings->get("warnimagesize"), "50");
}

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
