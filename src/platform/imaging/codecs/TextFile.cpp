#include "platform/imaging/codecs/TextFile.h"

#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/FileText.h"

#include <QFile>
#include <QFileInfo>

namespace qx {

namespace {

// A read that stopped inside a UTF-8 sequence would make the whole text look like
// Windows-1252: the incomplete sequence at the end is dropped.
void dropCutCharacter(QByteArray& bytes) {
  const qsizetype n = bytes.size();
  for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
    const uchar c = uchar(bytes[i]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    const int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + length > n) bytes.truncate(i);
    return;
  }
}

}  // namespace

QString normalizeLineBreaks(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r')) {
      out.append(QLatin1Char('\n'));
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      out.append(c);
    }
  }
  return out;
}

QString readTextFile(const QString& path, qsizetype maxChars) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A UTF-8 character takes at most four bytes, and one more byte may complete a CR LF.
  const qint64 limit = maxChars >= 0 ? qint64(maxChars) * 4 + 1 : -1;
  QByteArray bytes = limit >= 0 ? file.read(limit) : file.readAll();
  if (limit >= 0 && bytes.size() == limit && file.bytesAvailable() > 0) dropCutCharacter(bytes);
  QString text = normalizeLineBreaks(imageio::textFromFile(bytes));
  if (maxChars >= 0 && text.size() > maxChars) text.truncate(maxChars);
  return text;
}

bool writeTextFile(const QString& path, const QString& text) {
  QString content = normalizeLineBreaks(text);
  content.append(QLatin1Char('\n'));
  content.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  try {
    imageio::AtomicFile target(path);
    QFile out(target.tempPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = imageio::textToFile(content);
    if (out.write(bytes) != bytes.size()) return false;
    if (!out.flush()) return false;
    out.close();
    if (out.error() != QFileDevice::NoError) return false;
    target.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qx
