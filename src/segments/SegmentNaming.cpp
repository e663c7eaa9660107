/*
 * Builds and checks the numbered file names of segments and splices. nextNumberedName does the
 * numbering: it lists the folder once and tries the suffixes _001 to _999. setsequentialFileNames
 * and spliceFileName feed it a proposed path in a segment folder or an image folder. isFreeName
 * gives the check that ignores case, which callers run before they write. Folder strings keep a
 * trailing '/' so that a name can be appended directly.
 */
#include "segments/SegmentNaming.h"

#include "platform/settings/PathHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qx {

namespace {

// Whether a name exists in the folder, compared without regard to case.
bool nameTaken(const QString& folder, const QString& name) {
  // The exact path is checked first; the listing then catches a name that differs only in case on
  // a file system that tells case apart.
  if (QFileInfo::exists(folder + name)) return true;
  // An empty folder means the current directory.
  QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  if (!dir.exists()) return false;
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

bool isFreeName(const QString& path) { return !nameTaken(folderOf(path), fileNameOf(path)); }

QString baseNameOf(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
}

QString dottedExtensionOf(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QStringLiteral(".tif") : fileName.mid(dot);
}

QString nextNumberedName(const QString& proposedPath) {
  const QString folder = folderOf(proposedPath);
  // The name is split at its last dot: "log_segment.tif" gives the stem "log_segment" and the
  // extension ".tif". A name with no dot gets no extension here, unlike with dottedExtensionOf.
  const QString name = proposedPath.mid(folder.size());
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? name : name.left(dot);
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  // One listing of the folder serves all 999 candidates.
  QSet<QString> taken;
  QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  if (dir.exists())
    for (const QString& e : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      taken.insert(e.toLower());
  for (int n = 1; n <= kMaxSegmentNumber; ++n) {
    // The number is padded to three digits: n = 7 gives "log_segment_007.tif".
    const QString candidate = stem + QLatin1Char('_') + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + ext;
    // The listing is compared in lower case and the exact path is also tested, so a candidate
    // counts as taken in any case.
    if (!taken.contains(candidate.toLower()) && !QFileInfo::exists(folder + candidate)) return folder + candidate;
  }
  // When all 999 are taken, the proposal comes back unchanged.
  return proposedPath;
}

QString segmentFolderOf(const QString& imagePath) {
  return folderOf(imagePath) + QLatin1String(kSegmentFolderName) + QLatin1Char('/');
}

QString imageFolderOfSegmentFolder(const QString& segmentFolder) {
  QString f = segmentFolder;
  while (f.endsWith(QLatin1Char('/')) && f.size() > 1) f.chop(1);
  return folderOf(f);
}

QString setsequentialFileNames(const QString& path) {
  const QString name = path.mid(folderOf(path).size());
  // A file name with no dot gives no segment name.
  if (!name.contains(QLatin1Char('.'))) return QString();
  const QString proposed = segmentFolderOf(path) + baseNameOf(name) + QStringLiteral("_segment") + dottedExtensionOf(name);
  return fileNameOf(nextNumberedName(proposed));
}

QString spliceFileName(const QString& imageFolder) {
  QString folder = imageFolder;
  // Without the slash, "F" and the splice name would run together.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return fileNameOf(nextNumberedName(folder + QStringLiteral("file_splice.tif")));
}

}  // namespace qx
