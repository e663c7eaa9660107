#pragma once
// The desktop's applications that can open a link, found as the desktop finds them: the
// ".desktop" entries under the "applications" folders of the XDG data folders (the user's
// first), each declaring the MIME types it opens ("MimeType=") and its command ("Exec=").
// A web or mail link has the type "x-scheme-handler/<scheme>" (web pages also "text/html"),
// a local file the type of its contents and name. A chosen application is started with the
// link as one argument of its own, never through a shell.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qx {

struct DesktopApp {
  QString id;       // the entry's file name below its applications folder, "/" as "-"
  QString name;     // "Name=" of the entry
  QString icon;     // "Icon=": a theme icon name or a path
  QString exec;     // "Exec=", field codes and all
  QString file;     // the entry's full path
  QStringList mimeTypes;
};

// What starting a program takes: the program's path and its arguments, the link one of them.
struct LaunchCommand {
  QString program;
  QStringList arguments;
  bool isValid() const { return !program.isEmpty(); }
};

class DesktopApps {
 public:
  // The "applications" folders in the order the desktop reads them: $XDG_DATA_HOME
  // (default ~/.local/share), then each of $XDG_DATA_DIRS (default /usr/local/share and
  // /usr/share).
  static QStringList applicationFolders();

  // One entry read from a ".desktop" file; an empty id when the file is not an application
  // the desktop shows or runs (no [Desktop Entry] group, Type not Application, Hidden=true,
  // no Exec, or a TryExec program that is not there).
  static DesktopApp readEntry(const QString& path, const QString& id);

  // The MIME types a link is opened as, the most particular first; empty for a link that
  // names nothing.
  static QStringList linkMimeTypes(const QUrl& url);

  // The applications of the folders (an id found in an earlier folder hides the later
  // ones) that declare one of the link's types, sorted by name.
  static QList<DesktopApp> appsForLink(const QUrl& url, const QStringList& folders = applicationFolders());

  // The text a program is given for the link: a local file's path, else the URL.
  static QString linkArgument(const QUrl& url);

  // The entry's command for the link: its Exec line split as the Desktop Entry rules say
  // (blanks between arguments, double quotes and their escapes), %u %U %f %F replaced by
  // the link as one argument (added at the end when the line names none), %c by the name,
  // %k by the entry's path, %i by "--icon" and the icon, other field codes dropped. The
  // program is looked up on PATH when not given as a path. Invalid when the line cannot be
  // split, its program is not there, or the link could be taken for an option ("-...").
  static LaunchCommand commandFor(const DesktopApp& app, const QUrl& url);

  // Another program chosen by the user, given the link as its only argument.
  static LaunchCommand commandForProgram(const QString& program, const QUrl& url);

  // Splits an Exec value into arguments; false when a quote is not closed.
  static bool splitExec(const QString& exec, QStringList& arguments);
};

}  // namespace qx
