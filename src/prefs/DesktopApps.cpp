/*
 * Finds the desktop applications that can open a link and builds the command that starts one of
 * them. appsForLink gets the link's MIME types from linkMimeTypes, scans the ".desktop" files of
 * each folder in order, reads each file with readEntry, and keeps the entries that declare one of
 * those types. commandFor then splits the chosen entry's Exec value with splitExec and fills in
 * its field codes. Both commandFor and commandForProgram resolve the program with programPath and
 * reject links that begin with "-".
 */
#include "prefs/DesktopApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace qx {

namespace {

// The escapes of a string value: \s \n \t \r \\ (a backslash before anything else stays).
QString unescapeValue(const QString& value) {
  // Worked example: "a\sb\\c" becomes "a b\c"; "\x" stays as both characters.
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // A backslash as the last character has nothing to escape and is copied as it is.
    if (c != u'\\' || i + 1 >= value.size()) {
      out += c;
      continue;
    }
    const QChar n = value[++i];
    if (n == u's') out += u' ';
    else if (n == u'n') out += u'\n';
    else if (n == u't') out += u'\t';
    else if (n == u'r') out += u'\r';
    else if (n == u'\\') out += u'\\';
    else out += QString(c) + n;
  }
  return out;
}

QString programPath(const QString& name) {
  if (name.isEmpty()) return {};
  // A name with a slash is taken as a path and must be an executable file; a bare name is searched
  // on PATH.
  if (name.contains(u'/')) {
    const QFileInfo info(name);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(name);
}

}  // namespace

QStringList DesktopApps::applicationFolders() {
  QString home = qEnvironmentVariable("XDG_DATA_HOME");
  if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share");
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  QStringList folders{home + QStringLiteral("/applications")};
  for (const QString& d : dirs.split(u':', Qt::SkipEmptyParts)) {
    // cleanPath makes "/usr/share/" and "/usr/share" give the same folder, so the duplicate is
    // dropped.
    const QString f = QDir::cleanPath(d) + QStringLiteral("/applications");
    if (!folders.contains(f)) folders << f;
  }
  return folders;
}

DesktopApp DesktopApps::readEntry(const QString& path, const QString& id) {
  QFile file(path);
  // Files larger than 1 MiB are refused unread, as are files that cannot be opened.
  if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) return {};
  DesktopApp app;
  bool inEntry = false, application = false, hidden = false;
  QString tryExec;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // Only keys inside the [Desktop Entry] group count; any other group header ends it until it
      // appears again.
      inEntry = line == u"[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    // Keys are compared whole, so localized keys such as "Name[fr]" never match; a key given twice
    // keeps its last value.
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == u"Type") application = value == u"Application";
    else if (key == u"Name") app.name = unescapeValue(value);
    else if (key == u"Icon") app.icon = unescapeValue(value);
    else if (key == u"Exec") app.exec = unescapeValue(value);
    else if (key == u"TryExec") tryExec = unescapeValue(value);
    else if (key == u"Hidden") hidden = value == u"true";
    else if (key == u"MimeType") app.mimeTypes = value.split(u';', Qt::SkipEmptyParts);
  }
  if (!application || hidden || app.exec.isEmpty()) return {};
  if (!tryExec.isEmpty() && programPath(tryExec).isEmpty()) return {};
  // Types are lowercased so that they match the lowercase types that linkMimeTypes builds.
  for (QString& m : app.mimeTypes) m = m.trimmed().toLower();
  app.id = id;
  app.file = path;
  if (app.name.isEmpty()) app.name = QFileInfo(path).completeBaseName();
  return app;
}

QStringList DesktopApps::linkMimeTypes(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return {};
  if (url.isLocalFile()) {
    const QString path = url.toLocalFile();
    if (path.isEmpty()) return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid()) return {};
    QStringList types{type.name()};
    // The file's own type comes first, then each ancestor once, which gives the most particular
    // first.
    for (const QString& a : type.allAncestors())
      if (!types.contains(a)) types << a;
    return types;
  }
  const QString scheme = url.scheme().toLower();
  if (scheme.isEmpty()) return {};
  QStringList types{QStringLiteral("x-scheme-handler/") + scheme};
  if (scheme == u"http" || scheme == u"https") types << QStringLiteral("text/html");
  return types;
}

QList<DesktopApp> DesktopApps::appsForLink(const QUrl& url, const QStringList& folders) {
  const QStringList types = linkMimeTypes(url);
  QList<DesktopApp> apps;
  if (types.isEmpty()) return apps;
  QSet<QString> seen;
  for (const QString& folder : folders) {
    const QDir root(folder);
    if (!root.exists()) continue;
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) paths << it.next();
    // Sorting the paths gives a fixed order within a folder, whatever order the directory
    // iteration yields.
    paths.sort();
    for (const QString& path : paths) {
      // A subfolder becomes part of the id: "kde/foo.desktop" gets the id "kde-foo.desktop".
      const QString id = root.relativeFilePath(path).replace(u'/', u'-');
      if (seen.contains(id)) continue;  // an earlier folder's entry of the same id wins
      // The id is marked before the entry is read, so an earlier file that is not a usable
      // application still hides later files with the same id.
      seen.insert(id);
      const DesktopApp app = readEntry(path, id);
      if (app.id.isEmpty()) continue;
      if (std::any_of(types.begin(), types.end(), [&](const QString& t) { return app.mimeTypes.contains(t); }))
        apps << app;
    }
  }
  // The stable sort keeps folder and path order among apps whose names differ only in case.
  std::stable_sort(apps.begin(), apps.end(), [](const DesktopApp& a, const DesktopApp& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return apps;
}

QString DesktopApps::linkArgument(const QUrl& url) {
  return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}

bool DesktopApps::splitExec(const QString& exec, QStringList& arguments) {
  arguments.clear();
  QString current;
  // any records that quotes were seen, so "" yields an empty argument rather than nothing.
  bool inQuotes = false, any = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (inQuotes) {
      if (c == u'"') {
        inQuotes = false;
      } else if (c == u'\\' && i + 1 < exec.size()) {
        // Inside quotes, a backslash makes the next character literal: "a\"b" gives a"b; outside
        // quotes, a backslash is an ordinary character.
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == u'"') {
      inQuotes = true;
      any = true;
    } else if (c == u' ' || c == u'\t') {
      // Runs of blanks outside quotes separate arguments without creating empty ones.
      if (any || !current.isEmpty()) arguments << current;
      current.clear();
      any = false;
    } else {
      current += c;
    }
  }
  // An unclosed quote fails the whole split, and commandFor then gives an invalid command.
  if (inQuotes) return false;
  if (any || !current.isEmpty()) arguments << current;
  return !arguments.isEmpty();
}

LaunchCommand DesktopApps::commandFor(const DesktopApp& app, const QUrl& url) {
  const QString link = linkArgument(url);
  // A link starting with "-" could be read by the program as an option, so no command is built.
  if (link.isEmpty() || link.startsWith(u'-')) return {};
  QStringList parts;
  if (!splitExec(app.exec, parts)) return {};
  // takeFirst is safe here, because splitExec succeeds only with at least one argument.
  const QString program = programPath(parts.takeFirst());
  if (program.isEmpty()) return {};
  QStringList args;
  bool placed = false;
  for (const QString& part : parts) {
    if (part == u"%u" || part == u"%U" || part == u"%f" || part == u"%F") {
      if (!placed) args << link;  // the link once, as one argument
      placed = true;
    } else if (part == u"%i") {
      if (!app.icon.isEmpty()) args << QStringLiteral("--icon") << app.icon;
    } else if (part == u"%c") {
      args << app.name;
    } else if (part == u"%k") {
      args << app.file;
    } else if (part.size() == 2 && part[0] == u'%' && part[1] != u'%') {
      // deprecated or unknown field codes stand for nothing
    } else {
      // Literal arguments keep everything except "%%", which becomes "%".
      QString text = part;
      text.replace(QStringLiteral("%%"), QStringLiteral("%"));
      args << text;
    }
  }
  // An Exec line without a link code still receives the link, as its last argument.
  if (!placed) args << link;
  return {program, args};
}

LaunchCommand DesktopApps::commandForProgram(const QString& program, const QUrl& url) {
  const QString link = linkArgument(url);
  // The chosen program is resolved like an Exec program: a path must be executable, a bare name is
  // searched on PATH.
  const QString path = programPath(program);
  if (link.isEmpty() || link.startsWith(u'-') || path.isEmpty()) return {};
  return {path, {link}};
}

}  // namespace qx
