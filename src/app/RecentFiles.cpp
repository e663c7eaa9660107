/*
 * Keeps four recent paths in the settings keys mru1 to mru4, and on each update drops the paths
 * whose files have gone before placing the new path.
 */
#include "app/RecentFiles.h"

#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"

namespace qx {

namespace {
QString keyOf(int n) { return QStringLiteral("mru") + QString::number(n); }
}  // namespace

void RecentFiles::read(const SettingsStore& settings) {
  for (int n = 1; n <= kCount; ++n) entries_[n - 1] = settings.get(keyOf(n));
}

void RecentFiles::store(SettingsStore& settings) const {
  for (int n = 1; n <= kCount; ++n) settings.save(keyOf(n), entries_[n - 1]);
}

void RecentFiles::update(const QString& path) {
  QStringList kept;
  for (const QString& e : entries_)
    if (fileExists(e)) kept << e;
  while (kept.size() < kCount) kept << QString();
  entries_ = kept;
  if (path.isEmpty() || !fileExists(path)) return;
  for (const QString& e : entries_)
    if (e.compare(path, Qt::CaseInsensitive) == 0) return;
  for (QString& e : entries_) {
    if (e.isEmpty()) {
      e = path;
      return;
    }
  }
  // When all four are taken, the last entry falls out and the new path becomes entry 1: [a,b,c,d]
  // becomes [p,a,b,c].
  entries_.removeLast();
  entries_.prepend(path);
}

QString recentFileCaption(const QString& path, int n) {
  const QString head = QStringLiteral("&") + QString::number(n) + QLatin1Char(' ');
  // A path of 25 characters is shown whole, while one of 26 or more shows only its file name.
  return path.size() < 26 ? head + path : head + fileNameOf(path);
}

}  // namespace qx
