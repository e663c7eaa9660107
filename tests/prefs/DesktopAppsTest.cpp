// The desktop's applications offered for a link: which entries declare the link's type,
// which are left out, which folder wins, and the command a chosen entry is started with
// (the link always one argument, never split or handed to a shell).

#include "prefs/DesktopApps.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Each test gets a user folder and a system folder of entries (the system folder has a kde
// subfolder), plus an executable script that every generated Exec line points at.
class DesktopAppsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = dir.file("user/applications");
    system = dir.file("system/applications");
    QDir().mkpath(user);
    QDir().mkpath(system + "/kde");
    // A program of our own to stand for the applications' commands.
    program = dir.file("bin/viewer");
    QDir().mkpath(dir.file("bin"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // Owner execute permission makes the script a runnable program; commandFor is expected to
    // resolve the entries' commands to this path.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void entry(const QString& folder, const QString& name, const QString& body) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body.toUtf8());
  }
  // A minimal Application entry; without an explicit Exec it runs the fixture program with %u.
  QString app(const QString& name, const QString& mime, const QString& exec = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + (exec.isEmpty() ? program + " %u" : exec) +
           "\nMimeType=" + mime + "\n";
  }
  QStringList names(const QList<DesktopApp>& apps) {
    QStringList n;
    for (const DesktopApp& a : apps) n << a.name;
    return n;
  }

  TempFolder dir;
  QString user, system, program;
};

// Entries are left out when they have Hidden=true, Type=Link, a TryExec program that does not
// exist, no Exec, or no [Desktop Entry] group. "Another Browser" declares only text/html and is
// still expected for an https link. An entry in the kde subfolder gets the id "kde-ftp.desktop",
// and no entry offers gopher.
TEST_F(DesktopAppsTest, OffersTheEntriesThatDeclareTheLinksType) {
  entry(system, "web.desktop", app("Web Browser", "text/html;x-scheme-handler/http;x-scheme-handler/https;"));
  entry(system, "htmlonly.desktop", app("Another Browser", "text/html;"));
  entry(system, "mail.desktop", app("Mail", "x-scheme-handler/mailto;"));
  entry(system + "/kde", "ftp.desktop", app("Ftp Client", "x-scheme-handler/ftp"));
  entry(system, "hidden.desktop", app("Hidden", "x-scheme-handler/http;") + "Hidden=true\n");
  entry(system, "link.desktop", "[Desktop Entry]\nType=Link\nName=A link\nURL=http://x\nMimeType=x-scheme-handler/http;\n");
  entry(system, "gone.desktop", app("Gone", "x-scheme-handler/http;") + "TryExec=/nonexistent/program\n");
  entry(system, "noexec.desktop", "[Desktop Entry]\nType=Application\nName=No Exec\nMimeType=x-scheme-handler/http;\n");
  entry(system, "other.desktop", "[Other Group]\nType=Application\nName=Elsewhere\nExec=x\nMimeType=x-scheme-handler/http;\n");
  const QStringList folders{user, system};

  // The expected list is in name order.
  EXPECT_EQ(names(DesktopApps::appsForLink(QUrl("https://www.example.com"), folders)),
            QStringList({"Another Browser", "Web Browser"}));
  EXPECT_EQ(names(DesktopApps::appsForLink(QUrl("mailto:a@example.com"), folders)), QStringList({"Mail"}));
  const QList<DesktopApp> ftp = DesktopApps::appsForLink(QUrl("ftp://ftp.example.com/x"), folders);
  ASSERT_EQ(ftp.size(), 1);
  EXPECT_EQ(ftp[0].id, "kde-ftp.desktop");
  EXPECT_TRUE(DesktopApps::appsForLink(QUrl("gopher://example.com"), folders).isEmpty());
}

// The user folder is listed first and its web.desktop replaces the system one. A user entry with
// Hidden=true also removes the system entry of the same file name.
TEST_F(DesktopAppsTest, TheUsersEntryHidesTheSystemsOfTheSameName) {
  entry(system, "web.desktop", app("System Browser", "x-scheme-handler/http;"));
  entry(user, "web.desktop", app("My Browser", "x-scheme-handler/http;"));
  entry(user, "mine.desktop", app("Turned Off", "x-scheme-handler/http;") + "Hidden=true\n");
  entry(system, "mine.desktop", app("Turned Off Too", "x-scheme-handler/http;"));
  EXPECT_EQ(names(DesktopApps::appsForLink(QUrl("http://example.com"), {user, system})), QStringList({"My Browser"}));
}

// A local file is matched by its own type (plain text here), so an entry declaring only http is
// not offered. An empty URL has no types.
TEST_F(DesktopAppsTest, ALocalFileIsOfferedToTheApplicationsOfItsType) {
  entry(system, "editor.desktop", app("Text Editor", "text/plain;"));
  entry(system, "web.desktop", app("Web Browser", "x-scheme-handler/http;"));
  const QString file = dir.file("notes.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("some notes\n");
  f.close();
  EXPECT_EQ(names(DesktopApps::appsForLink(QUrl::fromLocalFile(file), {system})), QStringList({"Text Editor"}));
  EXPECT_TRUE(DesktopApps::linkMimeTypes(QUrl()).isEmpty());
}

TEST_F(DesktopAppsTest, TheLinkIsOneArgumentWhereverTheExecLinePutsIt) {
  // The link holds a space, ';', '$(...)', '&' and quotes, and each case must still pass it
  // through as the single argument text.
  const QUrl link("http://example.com/a b;$(reboot)&x='1'");
  const QString text = DesktopApps::linkArgument(link);
  struct Case {
    QString exec;
    QStringList arguments;
  };
  // %u and %U are replaced by the link. Without a field code the link is appended. %f is dropped
  // when %u is present, so the link appears once. Quotes group words and \" escapes a quote. %i
  // becomes --icon and the icon, %c the name, %k the entry file, %d nothing, and %% a single %. A
  // bare name that is not on PATH gives an invalid command.
  const QList<Case> cases = {
      {program + " %u", {text}},
      {program + " --new-window %U", {"--new-window", text}},
      {program, {text}},  // no field code: the link goes last
      {program + " %f %u", {text}},  // the link once
      {"\"" + program + "\" --title \"two words\" %u", {"--title", "two words", text}},
      {program + " \"a \\\"quoted\\\" word\" %u", {"a \"quoted\" word", text}},
      {program + " %i %c %k %d 100%% %u", {"--icon", "web", "Browser", "/apps/web.desktop", "100%", text}},
      {QFileInfo(program).fileName() + " %u", {}},  // not on PATH: nothing to start
  };
  for (const Case& c : cases) {
    DesktopApp a;
    a.name = "Browser";
    a.icon = "web";
    a.file = "/apps/web.desktop";
    a.exec = c.exec;
    const LaunchCommand command = DesktopApps::commandFor(a, link);
    // An empty expected list marks a case in which no valid command may be produced.
    if (c.arguments.isEmpty()) {
      EXPECT_FALSE(command.isValid()) << c.exec.toStdString();
      continue;
    }
    EXPECT_EQ(command.program, program) << c.exec.toStdString();
    EXPECT_EQ(command.arguments, c.arguments) << c.exec.toStdString();
  }
}

// An unclosed quote makes the whole Exec line invalid. A local path "-rf" is refused because it
// would read as an option, while "/tmp/-rf" starts with '/'. commandForProgram passes the link as
// the only argument and refuses a program that does not exist.
TEST_F(DesktopAppsTest, BadExecLinesAndOptionLikeLinksStartNothing) {
  DesktopApp a;
  a.exec = program + " \"unclosed %u";
  EXPECT_FALSE(DesktopApps::commandFor(a, QUrl("http://example.com")).isValid());
  a.exec = program + " %u";
  EXPECT_FALSE(DesktopApps::commandFor(a, QUrl::fromLocalFile("-rf")).isValid());
  EXPECT_TRUE(DesktopApps::commandFor(a, QUrl::fromLocalFile("/tmp/-rf")).isValid());

  const LaunchCommand other = DesktopApps::commandForProgram(program, QUrl("mailto:a@example.com"));
  EXPECT_EQ(other.program, program);
  EXPECT_EQ(other.arguments, QStringList({"mailto:a@example.com"}));
  EXPECT_FALSE(DesktopApps::commandForProgram(dir.file("bin/none"), QUrl("http://example.com")).isValid());
}

// Each data folder gets "/applications" appended. The user's folder comes first, then
// XDG_DATA_DIRS in order with trailing slashes dropped and the repeated /opt/share kept once. With
// neither variable set, the home, /usr/local and /usr share folders are used.
TEST_F(DesktopAppsTest, FoldersFollowTheXdgDataFolders) {
  qputenv("XDG_DATA_HOME", "/home/u/.data");
  qputenv("XDG_DATA_DIRS", "/opt/share:/usr/share/:/opt/share");
  EXPECT_EQ(DesktopApps::applicationFolders(),
            QStringList({"/home/u/.data/applications", "/opt/share/applications", "/usr/share/applications"}));
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(DesktopApps::applicationFolders(),
            QStringList({QDir::homePath() + "/.local/share/applications", "/usr/local/share/applications",
                         "/usr/share/applications"}));
}

}  // namespace
}  // namespace qx::test
