#include "segments/OrderFile.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/FileText.h"
#include "platform/settings/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qx {

namespace {

// No path of a segment is longer; longer lines are junk and are not even kept in memory.
constexpr qint64 kMaxLineBytes = 8192;
// An order file of more lines than any segment list holds is read up to this many lines.
constexpr int kMaxLines = 100000;
// An order file of a list that has gone is removed only when it is no larger than this.
constexpr qint64 kMaxStaleBytes = 1 << 20;

bool isSegmentLine(const QString& line) {
  return line.contains(QLatin1String("/segment/"), Qt::CaseInsensitive) &&
         line.contains(QLatin1String(".tif"), Qt::CaseInsensitive);
}

}  // namespace

QStringList getTable(const QString& orderFilePath) {
  QStringList kept;
  QFile file(orderFilePath);
  if (!QFileInfo(orderFilePath).isFile() || !file.open(QIODevice::ReadOnly)) return kept;
  int lines = 0;
  while (!file.atEnd() && lines++ < kMaxLines) {
    QByteArray bytes = file.readLine(kMaxLineBytes);
    if (bytes.size() >= kMaxLineBytes - 1 && !bytes.endsWith('\n')) {
      // Skip the rest of an overlong line.
      while (!file.atEnd() && !bytes.endsWith('\n')) bytes = file.readLine(kMaxLineBytes);
      continue;
    }
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    if (bytes.isEmpty() || bytes.contains('\0')) continue;
    const QString line = imageio::textFromFile(bytes);
    if (!isSegmentLine(line)) continue;
    if (!QFileInfo(line).isFile()) continue;
    kept << line;
  }
  return kept;
}

void orderTable(SegmentRows& rows, const QStringList& lines) {
  int k = 0;
  for (const QString& line : lines) {
    if (k >= rows.size()) break;
    const QString folder = folderOf(line);
    const QString name = line.mid(folder.size());
    for (int r = 0; r < rows.size(); ++r) {
      if (rows[r].folder.compare(folder, Qt::CaseInsensitive) == 0 &&
          rows[r].fileName.compare(name, Qt::CaseInsensitive) == 0) {
        if (r != k) rows.swapItemsAt(r, k);
        break;
      }
    }
    ++k;
  }
}

namespace {

bool namesAny(const QByteArray& rawLine, const QSet<QString>& paths) {
  QByteArray bytes = rawLine;
  while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
  if (bytes.isEmpty() || bytes.contains('\0')) return false;
  return paths.contains(imageio::textFromFile(bytes).toLower());
}

// Copies the lines of the existing file that name none of the paths into out, unchanged.
void copyOtherLines(const QString& orderFilePath, const QSet<QString>& paths, QFile& out) {
  QFile in(orderFilePath);
  if (!QFileInfo(orderFilePath).isFile() || !in.open(QIODevice::ReadOnly)) return;
  bool lineStart = true;
  bool copying = true;
  while (!in.atEnd()) {
    const QByteArray bytes = in.readLine(kMaxLineBytes);
    if (bytes.isEmpty() && in.error() != QFile::NoError)
      throw AppError(ErrorCode::FileAccess, QStringLiteral("The order file could not be read"));
    // A line is judged on its first piece; the pieces of an overlong line follow it.
    if (lineStart) copying = !namesAny(bytes, paths);
    if (copying && out.write(bytes) != bytes.size())
      throw AppError(ErrorCode::WriteFailed, QStringLiteral("The order file could not be written"));
    lineStart = bytes.endsWith('\n');
  }
  // A last line without its end gets one, so that nothing joins it later.
  if (copying && !lineStart && out.write("\r\n") != 2)
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The order file could not be written"));
}

}  // namespace

void saveTable(const QString& orderFilePath, const SegmentRows& rows, const QStringList& dropped) {
  QSet<QString> named;
  for (const SegmentRow& row : rows) named.insert(row.path().toLower());
  for (const QString& p : dropped) named.insert(p.toLower());
  imageio::AtomicFile atomic(orderFilePath);
  QFile out(atomic.tempPath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Path/File access error"));
  QByteArray text;
  for (const SegmentRow& row : rows) text += imageio::textToFile(row.path()) + "\r\n";
  if (out.write(text) != text.size())
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The order file could not be written"));
  copyOtherLines(orderFilePath, named, out);
  if (!out.flush()) throw AppError(ErrorCode::WriteFailed, QStringLiteral("The order file could not be written"));
  out.close();
  atomic.commit();
}

bool isStaleOrderFile(const QString& orderFilePath) {
  QFile file(orderFilePath);
  if (!QFileInfo(orderFilePath).isFile() || file.size() > kMaxStaleBytes || !file.open(QIODevice::ReadOnly))
    return false;
  while (!file.atEnd()) {
    QByteArray bytes = file.readLine(kMaxLineBytes);
    if (bytes.isEmpty() && file.error() != QFile::NoError) return false;
    if (bytes.size() >= kMaxLineBytes - 1 && !bytes.endsWith('\n')) return false;
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    if (bytes.trimmed().isEmpty()) continue;
    if (bytes.contains('\0')) return false;
    const QString line = imageio::textFromFile(bytes);
    if (!isSegmentLine(line) || QFileInfo::exists(line)) return false;
  }
  return true;
}

}  // namespace qx
