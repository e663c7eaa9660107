/*
 * Manages the stored segment files behind the segment list. It finds the segment folders of the
 * open images, reads each file into a row and orders the rows by the order file. It also copies,
 * renames, moves and deletes segment files. buildSegmentList runs segmentFoldersOf, ordinaryFiles
 * and readSegmentRow, then orderTable. The file operations act on rows and report what changed, as
 * paths, names or counts, without editing the rows they are given.
 */
#include "segments/SegmentStore.h"

#include "imagefiles/FormatCheck.h"
#include "imagefiles/OpenList.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "segments/OrderFile.h"
#include "segments/SegmentNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qx {

namespace {

// Ordinary files of a folder, by name; temporary files of an interrupted save are left out.
QStringList ordinaryFiles(const QString& folder) {
  QStringList out;
  // Sorted by name without regard to case; folders are left out and hidden files are included.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : entries)
    if (fi.isFile() && !imageio::AtomicFile::isTemporaryName(fi.fileName())) out << fi.fileName();
  return out;
}

bool startsWithSegmentStem(const QString& fileName, const QString& imageBase) {
  // Only the base name is compared: for image "log", "LOG_segment_003.tif" matches and
  // "log2_segment_001.tif" does not.
  return baseNameOf(fileName).startsWith(imageBase + QStringLiteral("_segment_"), Qt::CaseInsensitive);
}

// Copies src to target through a temporary file; the target must not exist.
void copyToFreeName(const QString& src, const QString& target) {
  // Checked before anything is read, so a taken name costs no copying.
  if (!isFreeName(target))
    throw AppError(ErrorCode::FileAccess, fileNameOf(target) + QStringLiteral(" already exists"));
  QFile in(src);
  if (!QFileInfo(src).isFile() || !in.open(QIODevice::ReadOnly))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Path/File access error"));
  imageio::AtomicFile atomic(target);
  QFile out(atomic.tempPath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Path/File access error"));
  QByteArray chunk;
  // The copy goes in 1 MiB chunks; a short write stops it at once.
  while (!(chunk = in.read(1 << 20)).isEmpty())
    if (out.write(chunk) != chunk.size()) throw AppError(ErrorCode::WriteFailed, QStringLiteral("The copy could not be written"));
  // read returns empty both at end of file and on error, so the error state is checked separately.
  if (in.error() != QFile::NoError || !out.flush())
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The copy could not be written"));
  out.close();
  // A file of that name that appeared meanwhile is not replaced.
  if (!isFreeName(target)) throw AppError(ErrorCode::FileAccess, fileNameOf(target) + QStringLiteral(" already exists"));
  // The temporary file takes the target name only after both free-name checks have passed.
  atomic.commit();
}

}  // namespace

QStringList segmentFoldersOf(const QStringList& imagePaths) {
  QStringList folders;
  QSet<QString> seen;
  for (const QString& p : imagePaths) {
    if (p.isEmpty()) continue;
    const QString f = segmentFolderOf(p);
    // Duplicates are found ignoring case, so "F/a.tif" and "f/b.tif" give one folder, spelled as
    // the first one was.
    if (seen.contains(f.toLower())) continue;
    seen.insert(f.toLower());
    folders << f;
  }
  return folders;
}

void readSegmentRow(SegmentRow& row) {
  // queryFileInfo throws for an unreadable file. Comments that cannot be read only leave the
  // comment fields empty.
  const FileInfo info = imageio::queryFileInfo(row.path());
  row.fileSize = QFileInfo(row.path()).size();
  row.height = info.height;
  row.width = info.width;
  row.bits = info.bits;
  row.dpiX = info.xRes;
  row.dpiY = info.yRes;
  row.type = info.format;
  imageio::CommentFields fields;
  try {
    fields = imageio::readComments(row.path());
  } catch (const AppError&) {
  }
  const QString marker = fields[1].trimmed();
  // An empty marker or exactly "0" becomes empty; "0.0" and "abc" are kept as written.
  row.alignMarker = marker.toDouble() == 0 && (marker.isEmpty() || marker == QLatin1String("0")) ? QString() : marker;
  row.wellName = fields[3];
  row.comment = fields[7].trimmed();
}

SegmentRows buildSegmentList(const QStringList& imagePaths, const QString& orderFilePath) {
  SegmentRows rows;
  for (const QString& folder : segmentFoldersOf(imagePaths)) {
    if (!QFileInfo(folder).isDir()) continue;
    const QStringList files = ordinaryFiles(folder);
    if (files.isEmpty()) {
      // rmdir removes only an empty folder, so one holding subfolders or temporary files stays.
      QDir().rmdir(folder);  // a folder that cannot be removed stays
      continue;
    }
    for (const QString& name : files) {
      SegmentRow row;
      row.folder = folder;
      row.fileName = name;
      try {
        // One file information query serves the format check and the row.
        readSegmentRow(row);
      } catch (const AppError& e) {
        // LZW and GIF get their message; files removed, damaged or of no known kind drop out.
        if (e.number() == ErrorCode::LzwOrGif) checkImageFormat(row.path());
        continue;
      }
      // A file that was read but has a refused format code is left out of the list.
      if (!acceptFormatCode(row.path(), row.type)) continue;
      rows << row;
    }
  }
  // The order is applied after every folder has been read, so rows of several folders are sorted
  // together.
  if (!orderFilePath.isEmpty()) orderTable(rows, getTable(orderFilePath));
  return rows;
}

QStringList openFileToSegments(const QStringList& files, const QString& currentImage, const RunConversions& convert) {
  QStringList written;
  const QString folder = segmentFolderOf(currentImage);
  for (const QString& file : files) {
    try {
      // Plots go through the converter, straight into the segment folder as TIFF; images
      // pass the open path's format check (refusals get its messages) and are copied.
      const bool plot = isPdsFile(file);
      // Plots are skipped when no converter is given.
      if (plot && !convert) continue;
      if (!plot && !checkImageFormat(file)) continue;
      QDir().mkpath(folder);
      // The target name always ends in ".tif", whatever the source extension: "core.png" gives
      // "core_segment_001.tif".
      const QString target =
          nextNumberedName(folder + baseNameOf(fileNameOf(file)) + QStringLiteral("_segment.tif"));
      if (!plot) {
        copyToFreeName(file, target);
        written << target;
        continue;
      }
      // When all numbers are taken, the proposal comes back as it is and is not free, so the plot
      // is skipped.
      if (!isFreeName(target)) continue;
      ConversionList conversion;
      conversion.rows.append({file, target});
      convert(conversion);
      // The file counts as written only when the list still holds rows after conversion and the
      // result passes the format check.
      if (!conversion.rows.isEmpty() && checkImageFormat(target)) written << target;
    } catch (const AppError&) {
      // passed over: the next file follows
    }
  }
  return written;
}

int deleteTableRows(const SegmentRows& rows, bool all) {
  int deleted = 0;
  for (const SegmentRow& row : rows) {
    if (!all && !row.selected) continue;
    QFile f(row.path());
    // exists follows links, so a link whose target is gone is tested apart and still removed.
    if (!QFileInfo::exists(row.path()) && !QFileInfo(row.path()).isSymLink()) continue;
    // A failure is reported and the loop goes on; only files actually removed are counted.
    if (f.remove()) {
      ++deleted;
    } else {
      prompts().inform(QStringLiteral("Unable to delete ") + row.fileName + QStringLiteral(". Access denied. May be read only."),
                       QStringLiteral("Unable to Delete File"), Icon::Error);
    }
  }
  return deleted;
}

QString renameSegment(const SegmentRow& row, const QString& chosenPath) {
  const QString chosenName = fileNameOf(chosenPath);
  // An empty name, or one holding '/', gives no rename.
  if (chosenName.isEmpty() || chosenName.contains(QLatin1Char('/'))) return QString();
  const QString chosenFolder = folderOf(chosenPath);
  // The folder counts as the same when it is empty, matches ignoring case, or has the same
  // canonical path.
  const bool sameFolder = chosenFolder.isEmpty() || chosenFolder.compare(row.folder, Qt::CaseInsensitive) == 0 ||
                          QFileInfo(chosenFolder).canonicalFilePath() == QFileInfo(row.folder).canonicalFilePath();
  // A different folder is only reported; the rename still happens inside row.folder under the
  // chosen name.
  if (!sameFolder)
    prompts().inform(QStringLiteral("Renamed segments must be written to the same segment folder. ") +
                         QStringLiteral("\r\n") + QStringLiteral("Renamed segment ") + chosenName +
                         QStringLiteral("\r\n") + QStringLiteral("was written to ") + row.folder,
                     QStringLiteral("Cannot Move Segment Files"), Icon::Information);
  // A name that differs only in case is treated as unchanged and not renamed.
  if (chosenName.compare(row.fileName, Qt::CaseInsensitive) == 0) return QString();
  const QString target = row.folder + chosenName;
  if (!isFreeName(target)) {
    prompts().inform(chosenName + QStringLiteral(" already exists in the segment folder. The segment keeps its name ") +
                         row.fileName + QStringLiteral("."),
                     QStringLiteral("Cannot Rename Segment"), Icon::Information);
    return QString();
  }
  // A failed rename gives an empty result with no message.
  if (!QFile::rename(row.path(), target)) return QString();
  return chosenName;
}

QString getNewFileName(const SegmentRow& row) {
  FileDialogRequest request;
  request.title = QStringLiteral("Save Segment/Splice File As (Same Folder!)");
  request.filter = QStringLiteral("TIF Files|*.tif");
  request.filterIndex = 1;
  request.initialName = row.path();
  request.initialFolder = row.folder;
  request.confirmOverwrite = true;
  request.helpTopic = 1036;
  const FileDialogResult answer = prompts().saveFile(request);
  if (!answer.accepted || answer.paths.isEmpty()) return QString();
  // Only the first path chosen is used.
  return renameSegment(row, answer.paths.first());
}

QString moveSegmentToImageFolder(const SegmentRow& row) {
  const QString folder = imageFolderOfSegmentFolder(row.folder);
  QString target = folder + row.fileName;
  // A taken name in the image folder gets a number: "log_segment_001.tif" becomes the first free
  // "log_segment_001_NNN.tif".
  if (!isFreeName(target)) target = nextNumberedName(target);
  copyToFreeName(row.path(), target);
  // The original is removed only after the copy is committed; if the copy throws, the original
  // stays.
  QFile::remove(row.path());
  return target;
}

int doCleanUpOption(const QString& imagePath, const SettingsStore& settings) {
  // The cleanup runs only when the setting reads exactly "Delete All Segments"; a missing setting
  // counts as that value.
  if (settings.get(QStringLiteral("DEF_FileMaint"), QStringLiteral("Delete All Segments")) !=
      QLatin1String("Delete All Segments"))
    return 0;
  const QString folder = segmentFolderOf(imagePath);
  if (!QFileInfo(folder).isDir()) return 0;
  const QString base = baseNameOf(fileNameOf(imagePath));
  QStringList mine;
  // Only this image's segments are chosen, so other images' segments in the shared folder stay.
  for (const QString& name : ordinaryFiles(folder))
    if (startsWithSegmentStem(name, base)) mine << name;
  if (mine.isEmpty()) return 0;
  const Answer answer = prompts().ask(QStringLiteral("Clean up ALL segment files of ") + fileNameOf(imagePath) +
                                          QStringLiteral(" now?"),
                                      QStringLiteral("Please Confirm Segment Cleanup"), Buttons::YesNo, Icon::Question,
                                      Answer::Yes);
  // Anything but Yes leaves every file in place.
  if (answer != Answer::Yes) return 0;
  int deleted = 0;
  for (const QString& name : mine)
    if (QFile::remove(folder + name)) ++deleted;
  // The folder is removed once no ordinary file is left in it.
  if (ordinaryFiles(folder).isEmpty()) QDir().rmdir(folder);
  return deleted;
}

}  // namespace qx
