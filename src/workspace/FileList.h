#pragma once
// The workspace's file list: entry 0 the folder of the set, entry k + 1 the file of pane k
// with its changed flag. A new image that has no file of its own yet (a combination) holds
// the name proposed for it as its path, and what it is in newImageName.

#include <QList>
#include <QString>

namespace qx {

class FileList {
 public:
  struct Entry {
    QString path;
    bool changed = false;
    // Not empty for a new image not saved yet: its path is only the proposed name.
    QString newImageName;
  };

  FileList() { entries_.append(Entry{}); }

  int size() const { return int(entries_.size()); }      // folder entry included
  int fileCount() const { return int(entries_.size()) - 1; }
  bool hasFiles() const { return entries_.size() > 1; }

  QString folder() const { return entries_[0].path; }
  void setFolder(const QString& folder) { entries_[0].path = folder; }

  // Entry i: 0 the folder, 1.. the files.
  const QString& path(int i) const { return entries_[i].path; }
  // The image now has this file of its own.
  void setPath(int i, const QString& path) {
    entries_[i].path = path;
    entries_[i].newImageName.clear();
  }
  // Entry i becomes a new, changed image without a file: proposal is the name offered
  // when it is saved.
  void setNewImage(int i, const QString& proposal, const QString& name) {
    entries_[i] = Entry{proposal, true, name};
  }
  bool isNewImage(int i) const { return i > 0 && i < entries_.size() && !entries_[i].newImageName.isEmpty(); }
  bool changed(int i) const { return entries_[i].changed; }
  void setChanged(int i, bool changed) { entries_[i].changed = changed; }
  Entry& entry(int i) { return entries_[i]; }
  const Entry& entry(int i) const { return entries_[i]; }

  void append(const QString& path) { entries_.append(Entry{path, false, {}}); }
  void insert(int i, const Entry& e) { entries_.insert(i, e); }
  void removeAt(int i) { entries_.removeAt(i); }
  void removeLast() { if (entries_.size() > 1) entries_.removeLast(); }
  // Back to the folder entry only, empty.
  void reset() { entries_ = {Entry{}}; }

  QStringList paths() const {
    QStringList out;
    for (int i = 1; i < entries_.size(); ++i) out << entries_[i].path;
    return out;
  }

 private:
  QList<Entry> entries_;
};

}  // namespace qx
