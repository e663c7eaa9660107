/*
 * Turns comment-field bytes into text and back. Trailing NUL bytes are dropped, then the rest is
 * decoded as UTF-8. If the decoder reports any error, the whole string is decoded again byte by
 * byte: bytes 0x80..0x9F go through the Windows-1252 table, and every other byte becomes the code
 * point of the same value. Writing is always plain UTF-8.
 */
#include "platform/imaging/codecs/FileText.h"

#include <QStringDecoder>

namespace qx::imageio {

namespace {
// Windows-1252 characters of the bytes 0x80..0x9F (0 where the code page has none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString textFromFile(const QByteArray& bytes) {
  QByteArray b = bytes;
  while (!b.isEmpty() && b.back() == '\0') b.chop(1);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(b);
  if (!utf8.hasError()) return s;
  s.clear();
  s.reserve(b.size());
  for (char c : b) {
    const uchar u = uchar(c);
    // A byte in 0x80..0x9F whose table entry is 0 falls to the else branch and becomes the control
    // character of that value.
    if (u >= 0x80 && u < 0xA0 && kCp1252High[u - 0x80])
      s.append(QChar(kCp1252High[u - 0x80]));
    else
      s.append(QChar(u));
  }
  return s;
}

QByteArray textToFile(const QString& text) { return text.toUtf8(); }

}  // namespace qx::imageio
