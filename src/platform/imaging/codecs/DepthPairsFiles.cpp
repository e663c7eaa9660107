/*
 * Stores opaque depth pair text either in a TIFF tag or in a side file named after the whole image
 * file name. readDepthPairsText returns empty for anything unreadable or longer than 4 MiB.
 * readStoredDepthPairsBytes keeps up to 256 MiB as stored and reports side-file errors through
 * *error. Writing goes through the tag, or through AtomicFile for a side file.
 */
#include "platform/imaging/codecs/DepthPairsFiles.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qx::imageio {

// The whole file name is kept: "log.jpg" gives "log.jpg.qxdepth".
QString depthPairsSideFile(const QString& imagePath) { return imagePath + QStringLiteral(".qxdepth"); }

QByteArray readDepthPairsText(const QString& imagePath, bool tiffFamily) {
  QByteArray text;
  if (tiffFamily) {
    try {
      text = readDepthPairsTag(imagePath);
    } catch (const AppError&) {
      return {};
    }
  } else {
    QFile file(depthPairsSideFile(imagePath));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    if (file.size() > kMaxDepthPairsBytes) return {};
    // Reading one byte past the limit catches a file that grew after the size check; the final
    // length test then rejects it.
    text = file.read(kMaxDepthPairsBytes + 1);
  }
  // This limit also applies to text read from a TIFF tag.
  return text.size() > kMaxDepthPairsBytes ? QByteArray() : text;
}

QByteArray readStoredDepthPairsBytes(const QString& imagePath, bool tiffFamily, QString* error) {
  if (tiffFamily) {
    try {
      return readDepthPairsTag(imagePath);
    } catch (const AppError&) {
      return {};
    }
  }
  const QString side = depthPairsSideFile(imagePath);
  const QFileInfo info(side);
  // A dangling link counts as present, so it is reported below as not a regular file instead of
  // being silently skipped.
  if (!info.exists() && !info.isSymLink()) return {};
  QFile file(side);
  // Only a regular file is read: a pipe or a device could keep the reader waiting.
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = info.isFile() ? file.errorString() : QStringLiteral("%1 is not a regular file").arg(info.fileName());
    return {};
  }
  if (file.size() > kMaxKeptDepthPairsBytes) {
    if (error) *error = QStringLiteral("%1 is too large to be depth pairs").arg(info.fileName());
    return {};
  }
  const QByteArray bytes = file.readAll();
  // The bytes read so far are still returned along with the error.
  if (file.error() != QFileDevice::NoError && error) *error = file.errorString();
  return bytes;
}

void writeDepthPairsText(const QString& imagePath, bool tiffFamily, const QByteArray& text) {
  if (tiffFamily) {
    writeDepthPairsTag(imagePath, text);
    return;
  }
  const QString side = depthPairsSideFile(imagePath);
  if (text.isEmpty()) {
    // Removing a side file that does not exist is not an error.
    if (QFile::exists(side) && !QFile::remove(side))
      throw AppError(ErrorCode::WriteFailed,
                     QStringLiteral("The depth pairs file %1 could not be removed.").arg(QDir::toNativeSeparators(side)));
    return;
  }
  // AtomicFile removes the temporary file when a throw comes before commit, so the old side file
  // stays whole.
  try {
    AtomicFile file(side);
    QFile out(file.tempPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush())
      throw AppError(ErrorCode::WriteFailed, out.errorString());
    out.close();
    file.commit();
  } catch (const AppError& e) {
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The depth pairs file %1 could not be written: %2")
                                               .arg(QDir::toNativeSeparators(side), e.text()));
  }
}

}  // namespace qx::imageio
