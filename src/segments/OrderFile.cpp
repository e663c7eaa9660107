#include "segments/OrderFile.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/FileText.h"
#include "platform/settings/PathHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace qx {

namespace {

// No path of a segment is longer; longer lines are junk and are not even kept in memory.
constexpr qint64 kMaxLineBytes = 8192;
// An order file of more lines than any segment list holds is read up to this many lines.
constexpr int kMaxLines = 100000;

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

void saveTable(const QString& orderFilePath, const SegmentRows& rows) {
  imageio::AtomicFile atomic(orderFilePath);
  QFile out(atomic.tempPath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Path/File access error"));
  QByteArray text;
  for (const SegmentRow& row : rows) text += imageio::textToFile(row.path()) + "\r\n";
  if (out.write(text) != text.size() || !out.flush())
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The order file could not be written"));
  out.close();
  atomic.commit();
}

}  // namespace qx
