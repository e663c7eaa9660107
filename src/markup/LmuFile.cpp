/*
 * Writes and reads markup tables as bar-separated text. The writer emits a fixed header and one
 * escaped line per item. The reader scans the bytes twice with a LineCursor: first for the header,
 * which maps each field name to a column, then from the start again for "~Markup Data", after
 * which each line holding a bar becomes an item. A broken limit or a bad colour ends reading with
 * a Failed result that keeps the rows already read.
 */
#include "markup/LmuFile.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/FileText.h"
#include "platform/settings/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace qx::markup {

namespace {

const QString kFontColor = QStringLiteral("Font Color");
const QChar kBar(QLatin1Char('|'));
const QChar kCaret(QLatin1Char('^'));

// A field's text with the characters that carry meaning in the file replaced.
QString fieldText(const QString& text) {
  QString s = text;
  s.replace(kBar, QChar(0x00A6));
  // The CR LF pair is replaced before lone CR and LF, so it becomes one blank rather than two.
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}

QString remarkText(const QString& remark) {
  QString s = remark;
  s.replace(kBar, QChar(0x00A6));
  // Carets already in the remark are replaced before line breaks become carets. The reader turns
  // every caret back into a line break, so this keeps it from adding breaks of its own.
  s.replace(kCaret, QChar(0x02C6));
  // CR LF is handled first, so "a\r\nb" is written as "a^b" and reads back with a single line
  // break.
  s.replace(QLatin1String("\r\n"), QString(kCaret));
  s.replace(QLatin1Char('\r'), kCaret);
  s.replace(QLatin1Char('\n'), kCaret);
  return s;
}

// The lines of a file's bytes, split at CR LF, LF or CR.
class LineCursor {
 public:
  // Holds a reference to the bytes, which must outlive the cursor.
  explicit LineCursor(const QByteArray& bytes) : data_(bytes) {}
  void rewind() {
    pos_ = 0;
    number_ = 0;
  }
  bool atEnd() const { return pos_ >= data_.size(); }
  int number() const { return number_; }
  // The next line, decoded; too long when it holds more than kMaxLmuLineChars bytes.
  QString next(bool* tooLong) {
    const qsizetype start = pos_;
    qsizetype end = start;
    const qsizetype n = data_.size();
    const char* d = data_.constData();
    while (end < n && d[end] != '\n' && d[end] != '\r') ++end;
    pos_ = end;
    if (pos_ < n && d[pos_] == '\r') ++pos_;
    // An LF is consumed after a CR or on its own. So "a\r\nb" ends its first line after 3 bytes,
    // while in "a\n\nb" the second LF starts an empty line.
    if (pos_ < n && d[pos_] == '\n' && (pos_ == end || d[pos_ - 1] == '\r')) ++pos_;
    ++number_;
    *tooLong = end - start > kMaxLmuLineChars;
    if (*tooLong) return {};
    // fromRawData lends the bytes without copying them. Lines are trimmed, so a line of blanks
    // reads as empty.
    return imageio::textFromFile(QByteArray::fromRawData(d + start, end - start)).trimmed();
  }

 private:
  const QByteArray& data_;
  qsizetype pos_ = 0;
  int number_ = 0;
};

LmuReadResult failed(LmuReadResult r, int number, const QString& text) {
  r.status = LmuReadResult::Status::Failed;
  r.errorNumber = number;
  r.error = text;
  return r;
}

// A colour field: a number, rounded to the nearest whole number (halves to even), its
// absolute value after black was made RGB (1, 1, 1); nothing when it is not a number or
// not a 24-bit colour.
bool colourField(const QString& field, int* colour) {
  bool ok = false;
  const double v = field.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  // For example, "-255.5" rounds to -256 (half to even) and gives 256.
  const double rounded = std::fabs(std::nearbyint(v));
  if (rounded > 0xFFFFFF) return false;
  *colour = fixBlackColor(int(rounded));
  return true;
}

}  // namespace

QString lmuHeaderLine() {
  // There is no bar after the last name, while each data line ends in one; the reader tolerates
  // the extra empty field that results.
  return columnKeys().join(kBar) + kBar + kFontColor;
}

QByteArray lmuText(const MarkupTable& table) {
  QString text;
  text.reserve(64 + table.size() * 160);
  const QString crlf = QStringLiteral("\r\n");
  text += QStringLiteral("~Header") + crlf + lmuHeaderLine() + crlf + QStringLiteral("~Markup Data") + crlf;
  for (const MarkupItem& item : table) {
    QString line;
    auto add = [&line](const QString& field) {
      line += field;
      line += kBar;
    };
    // The order of these calls matches lmuHeaderLine(): the column keys in their order, then Font
    // Color.
    add(QString::number(int(item.use)));
    add(fieldText(item.type));
    add(fieldText(item.shallowDepth));
    add(fieldText(item.deepDepth));
    add(remarkText(item.remark));
    add(fieldText(item.lineStyle));
    add(QString::number(item.lineColor));
    add(fieldText(item.lineThickness));
    add(fieldText(item.fillStyle));
    add(QString::number(item.fillColor));
    add(fieldText(item.left));
    add(fieldText(item.right));
    add(fieldText(item.fontProperties));
    add(fieldText(item.remarkPosition));
    add(QString::number(item.fontColor));
    text += line + crlf;
  }
  return imageio::textToFile(text);
}

void writeLmuFile(const QString& path, const MarkupTable& table) {
  const QByteArray bytes = lmuText(table);
  imageio::AtomicFile atomic(path);
  QFile out(atomic.tempPath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
  if (out.write(bytes) != bytes.size() || !out.flush()) {
    const QString reason = out.errorString();
    out.close();
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, reason));
  }
  out.close();
  // Reached only after every byte was written and flushed; a throw above leaves commit() uncalled.
  atomic.commit();
}

LmuReadResult parseLmuText(const QByteArray& bytes) {
  LmuReadResult r;
  LineCursor lines(bytes);
  bool tooLong = false;
  auto lineTooLong = [&](LmuReadResult res) {
    return failed(std::move(res), ErrorCode::InvalidFormat,
                  QStringLiteral("Line %1 is longer than %2 characters").arg(lines.number()).arg(kMaxLmuLineChars));
  };

  // The field names: the line after the first line that holds "~Header".
  QStringList names;
  while (!lines.atEnd()) {
    const QString line = lines.next(&tooLong);
    if (tooLong) return lineTooLong(std::move(r));
    // Any line containing "~Header", in any case, qualifies. Only the first such line is used, and
    // the header is the next line even when it is empty.
    if (line.isEmpty() || !line.contains(QLatin1String("~Header"), Qt::CaseInsensitive)) continue;
    if (!lines.atEnd()) {
      const QString header = lines.next(&tooLong);
      if (tooLong) return lineTooLong(std::move(r));
      names = header.split(kBar);
    }
    break;
  }
  // A file without a header, or whose header names fewer than two fields, reads as NoItems with an
  // empty table.
  if (names.size() < 2) return r;

  // Where each name's field goes: a column, the font colour, or nowhere.
  constexpr int kFontColorField = -2;
  // -1 marks a field to ignore: an empty name, or an unknown one, for which columnOfKey gives -1.
  // When a name appears twice, the later field wins.
  QList<int> target(names.size(), -1);
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].isEmpty()) continue;
    target[i] = names[i] == kFontColor ? kFontColorField : columnOfKey(names[i]);
  }

  // The data search restarts at the top, and line numbers in messages count from the first line
  // again.
  lines.rewind();
  bool dataFound = false;
  while (!lines.atEnd()) {
    const QString line = lines.next(&tooLong);
    if (tooLong) return lineTooLong(std::move(r));
    if (!line.isEmpty() && line.contains(QLatin1String("~Markup Data"), Qt::CaseInsensitive)) {
      dataFound = true;
      break;
    }
  }
  if (!dataFound) return r;

  while (!lines.atEnd()) {
    const QString line = lines.next(&tooLong);
    if (tooLong) return lineTooLong(std::move(r));
    if (line.isEmpty() || !line.contains(kBar)) continue;
    // Checked before the append, so at most kMaxLmuRows items are kept and one more data line
    // fails.
    if (r.table.size() >= kMaxLmuRows)
      return failed(std::move(r), ErrorCode::InvalidFormat,
                    QStringLiteral("The table has more than %1 items").arg(kMaxLmuRows));
    const QStringList fields = line.split(kBar);
    // Fields beyond the names are ignored. The message reports fields.size() - 1 because written
    // lines end in a bar: with 15 names, a line split into 12 parts is reported as 11 fields.
    if (fields.size() < names.size())
      return failed(std::move(r), ErrorCode::InvalidFormat,
                    QStringLiteral("Line %1 has %2 fields where the header names %3")
                        .arg(lines.number())
                        .arg(fields.size() - 1)
                        .arg(names.size()));
    MarkupItem item;
    // Fields missing from the header keep these values: no tick and colour 0.
    item.use = UseState::None;
    item.lineColor = item.fillColor = item.fontColor = 0;
    for (int i = 0; i < names.size(); ++i) {
      const int column = target[i];
      const QString& field = fields[i];
      if (column == -1) continue;
      auto badColour = [&] {
        return failed(std::move(r), ErrorCode::InvalidFormat,
                      QStringLiteral("Line %1: %2 \"%3\" is not a colour number")
                          .arg(lines.number())
                          .arg(names[i], field.left(40)));
      };
      switch (column) {
        case kFontColorField:
          if (!colourField(field, &item.fontColor)) return badColour();
          break;
        case Column::Use: {
          const double v = leadingNumber(field);
          // A leading number of 0 gives None, 1 gives Ticked, and 2 or -1 give NotTicked.
          item.use = v == 0 ? UseState::None : v == 1 ? UseState::Ticked : UseState::NotTicked;
          break;
        }
        // The type is kept as written when it matches the list in any case; unknown types become
        // "Other".
        case Column::Type: item.type = checkMUType(field) ? field : QStringLiteral("Other"); break;
        case Column::LineColor:
          if (!colourField(field, &item.lineColor)) return badColour();
          break;
        case Column::FillColor:
          if (!colourField(field, &item.fillColor)) return badColour();
          break;
        case Column::Remark: item.remark = QString(field).replace(kCaret, QLatin1Char('\n')); break;
        default: item.setText(column, field);
      }
    }
    r.table.append(std::move(item));
  }
  r.status = LmuReadResult::Status::Loaded;
  return r;
}

LmuReadResult readLmuFile(const QString& path) {
  LmuReadResult r;
  QFile file(path);
  const QFileInfo info(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly))
    return failed(std::move(r), ErrorCode::FileAccess, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
  // MB values are truncated: a 40.5 MiB file is reported as 40 MB against the 32 MB limit.
  if (file.size() > kMaxLmuFileBytes)
    return failed(std::move(r), ErrorCode::InvalidFormat,
                  QStringLiteral("%1 is %2 MB long, more than a markup table can be (%3 MB)")
                      .arg(path)
                      .arg(file.size() >> 20)
                      .arg(kMaxLmuFileBytes >> 20));
  // Read at most one byte beyond the limit: a file that grows while it is read stays bounded.
  const QByteArray bytes = file.read(kMaxLmuFileBytes + 1);
  if (bytes.size() > kMaxLmuFileBytes)
    return failed(std::move(r), ErrorCode::InvalidFormat, QStringLiteral("%1 is too long for a markup table").arg(path));
  return parseLmuText(bytes);
}

}  // namespace qx::markup
