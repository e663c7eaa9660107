// The links table: tidying incomplete rows, the defaults made for a new installation and
// cut at commas, new rows, and what opening a link hands to the desktop.

#include "platform/grid/GridModel.h"
#include "platform/settings/ProgramFolder.h"
#include "prefs/WebLinks.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Lays out the links table with designLinksTable and then appends one row per pair, each row text
// starting with a tab so the description and link fall in the columns after the first. The rows
// checked below start at index 1.
GridModel& table(GridModel& g, const QList<QPair<QString, QString>>& rows) {
  designLinksTable(g);
  for (const auto& r : rows) g.addItem("\t" + r.first + "\t" + r.second);
  return g;
}

class WebLinksTest : public ::testing::Test {
 protected:
  // Both program files are removed, so each test starts with neither a user table nor shipped
  // defaults. TearDown repeats this so that files a test writes never reach the next test.
  void SetUp() override {
    for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault}) QFile::remove(programFile(name));
  }
  void TearDown() override { SetUp(); }
};

TEST_F(WebLinksTest, RowsWithoutDescriptionOrLinkAreDropped) {
  GridModel g;
  table(g, {{"one", "a.example"}, {"two", "b.example"}, {"three", ""}, {"four", "d.example"}, {"", "e.example"}});
  // Of the five rows, the one with no link ("three") and the one with no description are dropped.
  // That leaves three rows plus row 0, so rows() is 4. With every row dropped, setupWrd returns -1
  // and one row remains.
  EXPECT_EQ(setupWrd(g), 1);
  ASSERT_EQ(g.rows(), 4);
  EXPECT_EQ(g.text(1, LinkCol::Description), "one");
  EXPECT_EQ(g.text(2, LinkCol::Description), "two");
  EXPECT_EQ(g.text(3, LinkCol::Description), "four");
  EXPECT_TRUE(g.isColHidden(LinkCol::Hidden));
  EXPECT_TRUE(g.isColHidden(LinkCol::Link));
  EXPECT_FALSE(g.isColHidden(LinkCol::Description));

  GridModel empty;
  table(empty, {{"x", ""}});
  EXPECT_EQ(setupWrd(empty), -1);
  EXPECT_EQ(empty.rows(), 1);
}

TEST_F(WebLinksTest, LinksHandedToTheDesktop) {
  struct Case {
    const char* description;
    const char* link;
    const char* url;  // empty: nothing is opened
  };
  const Case cases[] = {
      {"Home", "www.example.com", "http://www.example.com"},
      {"Home", "  www.example.com  ", "http://www.example.com"},
      {"Mail", "mailTo:someone@example.com", "mailTo:someone@example.com"},
      {"Files", "ftp://ftp.example.com/pub", "ftp://ftp.example.com/pub"},
      {"Secure", "HTTPS://example.com/a b", "https://example.com/a%20b"},
      {"Empty", "   ", ""},
      {"new link description", "http://example.com", ""},
      {"Local", "/tmp/report.pdf", "file:///tmp/report.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(linkUrl(c.description, c.link).toString(QUrl::FullyEncoded), QString(c.url)) << c.link;
}

TEST_F(WebLinksTest, LocalProgramsAreKnownAsSuch) {
  TempFolder dir;
  const QString program = dir.file("tool.sh");
  writeBytes(program, "#!/bin/sh\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString document = dir.file("notes.txt");
  writeBytes(document, "notes");
  EXPECT_TRUE(isLocalProgram(linkUrl("p", program)));
  EXPECT_TRUE(isLocalProgram(linkUrl("p", "file://" + program)));
  EXPECT_FALSE(isLocalProgram(linkUrl("d", document)));
  EXPECT_FALSE(isLocalProgram(linkUrl("d", dir.path())));
  EXPECT_FALSE(isLocalProgram(linkUrl("w", "www.example.com")));
}

TEST_F(WebLinksTest, ANewInstallationGetsTheShippedDefaultsCutAtCommas) {
  EXPECT_TRUE(ensureDefaultLinks());
  GridModel g;
  EXPECT_TRUE(loadLinksTable(g));
  EXPECT_GT(setupWrd(g), 0);
  EXPECT_GE(g.rows(), 4);
  EXPECT_TRUE(g.text(1, LinkCol::Link).startsWith("https://"));

  // Defaults holding commas in their links are cut at the first one.
  GridModel d;
  // The first default's link holds a comma, and only the part before the comma is kept. Loading
  // the defaults replaces the shown table's own "Mine" row, giving 3 rows.
  table(d, {{"Site", "http://a.example,second"}, {"Other", "http://b.example"}});
  ASSERT_TRUE(d.saveFile(programFile(ProgramFile::LinksDefault)));
  GridModel shown;
  table(shown, {{"Mine", "http://mine.example"}});
  ASSERT_TRUE(loadDefaultLinks(shown));
  ASSERT_EQ(shown.rows(), 3);
  EXPECT_EQ(shown.text(1, LinkCol::Link), "http://a.example");
  EXPECT_EQ(shown.text(2, LinkCol::Link), "http://b.example");

  // A user's table wins over the defaults; with one, no defaults are made.
  QFile::remove(programFile(ProgramFile::LinksDefault));
  // Calling table on d again must lay it out afresh, since row 1 of the reloaded table is expected
  // to be "User".
  table(d, {{"User", "http://user.example"}});
  ASSERT_TRUE(d.saveFile(programFile(ProgramFile::LinksTable)));
  EXPECT_FALSE(ensureDefaultLinks());
  ASSERT_TRUE(loadLinksTable(g));
  EXPECT_EQ(g.text(1, LinkCol::Description), "User");
}

TEST_F(WebLinksTest, ADamagedTableLeavesAnEmptyListAndAddedRowsGoAboveTheCurrent) {
  // The header claims an impossible size before junk bytes. Loading fails and leaves a single row,
  // which setupWrd treats as an empty list.
  writeBytes(programFile(ProgramFile::LinksTable), QByteArray("QXGRID 1\nsize 99999999999 3 1 0\n\x01\x02junk"));
  GridModel g;
  EXPECT_FALSE(loadLinksTable(g));
  EXPECT_EQ(g.rows(), 1);
  EXPECT_EQ(setupWrd(g), -1);

  table(g, {{"one", "a"}, {"two", "b"}});
  // Row 0 and row 3 are refused, since with rows 0 to 2 there is no row 3. Adding at row 2 puts
  // the new row above "two", with the placeholder description and an empty link.
  EXPECT_FALSE(addLinkRow(g, 0));
  EXPECT_FALSE(addLinkRow(g, 3));
  ASSERT_TRUE(addLinkRow(g, 2));
  ASSERT_EQ(g.rows(), 4);
  EXPECT_EQ(g.text(2, LinkCol::Description), "New Link Description");
  EXPECT_EQ(g.text(2, LinkCol::Link), "");
  EXPECT_EQ(g.text(3, LinkCol::Description), "two");
  // Its link never stored, the row goes at the next tidying.
  setupWrd(g);
  EXPECT_EQ(g.rows(), 3);
}

}  // namespace
}  // namespace qx::test
