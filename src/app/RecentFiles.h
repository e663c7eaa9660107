#pragma once
// The four most recently opened files at the end of the File menu: the list's rules
// without the menu. Positions count from 1; paths compare without regard to case.

#include <QString>
#include <QStringList>

namespace qx {

class SettingsStore;

class RecentFiles {
 public:
  static constexpr int kCount = 4;

  RecentFiles() : entries_(kCount) {}

  // Entry n (1..4); empty when the position is free.
  QString entry(int n) const { return n >= 1 && n <= kCount ? entries_[n - 1] : QString(); }
  void setEntry(int n, const QString& path) {
    if (n >= 1 && n <= kCount) entries_[n - 1] = path;
  }
  QStringList entries() const { return entries_; }

  // Reads the settings "mru1" .. "mru4" (section "Settings"), as stored.
  void read(const SettingsStore& settings);
  // Stores the entries as "mru1" .. "mru4".
  void store(SettingsStore& settings) const;

  // Drops the entries whose files no longer exist and closes up the rest; then adds the
  // path when it names an existing file and is not in the list yet: into the first free
  // position, or, with all four taken, as entry 1 with the others moved down and the
  // last dropped.
  void update(const QString& path);

 private:
  QStringList entries_;
};

// The menu caption of one entry: "&" + n + " " + the path when it is shorter than 26
// characters, else "&" + n + " " + its file name.
QString recentFileCaption(const QString& path, int n);

}  // namespace qx
