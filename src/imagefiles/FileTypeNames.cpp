/*
 * Maps format codes to names through a text table in the program folder. fileTypeName reads and
 * scans the whole file on every call. ensureFileTypeTable writes defaultFileTypeTable there only
 * when no file exists, so an existing table is never replaced.
 */
#include "imagefiles/FileTypeNames.h"

#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace qx {

QString fileTypeName(int formatCode, const QString& tablePath) {
  QFile file(tablePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  // Splits on CRLF, CR or LF. CRLF comes first in the pattern, so a Windows line ending counts as
  // one break, not two.
  for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    line = line.trimmed();
    const qsizetype blank = line.indexOf(u' ');
    if (line.isEmpty() || blank < 0) continue;
    // For code 21, the line "21 JPEG (colour)" gives "JPEG (colour)". Only the first matching line
    // counts.
    if (leadingNumber(line) == double(formatCode)) return line.mid(blank + 1).trimmed();
  }
  return {};
}

QString fileTypeName(int formatCode) { return fileTypeName(formatCode, programFile(ProgramFile::FileTypes)); }

QString defaultFileTypeTable() {
  return QStringLiteral(
      "2 GIF\r\n3 TIFF (uncompressed)\r\n6 BMP (Windows)\r\n10 JPEG (greyscale)\r\n11 TIFF (JPEG compressed)\r\n"
      "14 BMP (OS/2)\r\n15 WMF (Windows Metafile)\r\n17 TIFF (LZW compressed)\r\n21 JPEG (colour)\r\n"
      "22 TIFF (Deflate)\r\n27 TIFF (CCITT Group 3 1-D)\r\n28 TIFF (CCITT Group 3 2-D)\r\n29 TIFF (CCITT Group 4)\r\n"
      "85 TIFF (CCITT Huffman RLE)\r\n87 TIFF (PackBits)\r\n116 EMF (Enhanced Metafile)\r\n");
}

void ensureFileTypeTable() {
  const QString path = programFile(ProgramFile::FileTypes);
  if (QFile::exists(path)) return;
  // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed write
  // leaves no partial table.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(defaultFileTypeTable().toUtf8());
  file.commit();
}

}  // namespace qx
