/*
 * Helpers for paths that use "/" as separator. Splitting names and extensions works on the text
 * alone. Existence checks ask the file system, and the file-type and same-file checks go through
 * stat.
 */
#include "platform/settings/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace qx {

bool fileExists(const QString& path) {
  // Only the blank check trims; the lookup uses the path as given.
  if (path.trimmed().isEmpty()) return false;
  return QFileInfo::exists(path);
}

bool isRegularFile(const QString& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as one.
  return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isSameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (a.isEmpty() || b.isEmpty()) return false;
  // If either path fails stat, for instance because it does not exist, the result is false.
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString folderOf(const QString& path) {
  const QString p = path.trimmed();
  if (p.endsWith(QLatin1Char('/'))) return p;
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  // "a/b/c.txt" gives "a/b/", and "c.txt" gives the empty text.
  return slash < 0 ? QString() : p.left(slash + 1);
}

QString fileNameOf(const QString& path) {
  const QString p = path.trimmed();
  if (p.endsWith(QLatin1Char('/'))) return {};
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return p;
  // Names longer than 200 characters are cut to their first 200.
  return p.mid(slash + 1).left(200);
}

namespace {
// Index of the last "." in the name part of the path, or -1.
qsizetype extensionDot(const QString& p) {
  const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
  // A dot counts only after the last slash, so "dir.v2/scan" has none. With no slash at all,
  // lastIndexOf gives -1 and any dot counts.
  return dot > p.lastIndexOf(QLatin1Char('/')) ? dot : -1;
}
}  // namespace

QString extensionOf(const QString& path) {
  const qsizetype dot = extensionDot(path);
  if (dot < 0 || dot == path.size() - 1) return {};
  return path.mid(dot + 1);
}

QString changeExtension(const QString& path, const QString& ext) {
  const QString p = path.trimmed();
  QString e = ext.trimmed();
  // ".tif" becomes "tif"; a lone "." is kept as it is.
  if (e.size() > 1 && e.startsWith(QLatin1Char('.'))) e = e.mid(1);
  // Either side empty returns the input untouched, untrimmed.
  if (p.isEmpty() || e.isEmpty()) return path;
  const qsizetype dot = extensionDot(p);
  // "scan.bmp" with "tif" gives "scan.tif", and "dir.v2/scan" gives "dir.v2/scan.tif".
  return (dot < 0 ? p : p.left(dot)) + QLatin1Char('.') + e;
}

bool isBetween(double a, double b, double x) { return x >= qMin(a, b) && x <= qMax(a, b); }

}  // namespace qx
