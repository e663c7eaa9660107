#include "LasFile.h"

#include "platform/core/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qx {

namespace {

// Characters 0x80..0x9F of Windows-1252; the rest of the range matches Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeLine(const char* data, qsizetype size) {
  bool ascii = true;
  for (qsizetype i = 0; i < size && ascii; ++i) ascii = uchar(data[i]) < 0x80;
  if (ascii) return QString::fromLatin1(data, size);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(data, size));
  if (!utf8.hasError()) return text;
  text.resize(size);
  for (qsizetype i = 0; i < size; ++i) {
    const uchar c = uchar(data[i]);
    text[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
  }
  return text;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The colon that ends the value: the first one not standing between two digits, so that
// times such as 13:21:59 stay in the value.
qsizetype valueColon(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u':') continue;
    const bool digitBefore = i > 0 && isDigit(text[i - 1]);
    const bool digitAfter = i + 1 < text.size() && isDigit(text[i + 1]);
    if (!(digitBefore && digitAfter)) return i;
  }
  return -1;
}

double numberOrNaN(const QString& text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

// Reads a LAS file line by line, section by section.
class LasParser {
 public:
  // sizeHint: the bytes of the whole file (a value takes two at least).
  explicit LasParser(LasFile& las, const QString& name, qint64 sizeHint) : las_(las), name_(name), sizeHint_(sizeHint) {}

  void run(const QByteArray& bytes) {
    feed(bytes.constData(), bytes.size(), true);
    finish();
  }

  // Reads the file a block at a time, so that only the values are held, never its text.
  void run(QFile& file) {
    constexpr qint64 kBlock = 64 * 1024;
    constexpr qsizetype kMaxLineBytes = 4 * 1024 * 1024;
    QByteArray buffer;
    qint64 total = 0;
    for (;;) {
      const qsizetype kept = buffer.size();
      buffer.resize(kept + kBlock);
      const qint64 got = file.read(buffer.data() + kept, kBlock);
      if (got < 0) fail(ErrorCode::FileAccess, QStringLiteral("the file could not be read"));
      buffer.resize(kept + got);
      total += got;
      if (total > LasFile::kMaxFileBytes)
        fail(ErrorCode::InvalidFormat, QStringLiteral("the file is too large for a LAS file"));
      const bool last = got == 0;
      const qsizetype used = feed(buffer.constData(), buffer.size(), last);
      buffer.remove(0, used);
      if (last) break;
      if (buffer.size() > kMaxLineBytes)
        fail(ErrorCode::InvalidFormat, QStringLiteral("line %1 is too long for a LAS file").arg(lineNo_ + 1));
    }
    finish();
  }

 private:
  // Parses the whole lines of data .. data + size; the last line also when it has no line
  // end and the text is complete. Returns the bytes used.
  qsizetype feed(const char* data, qsizetype size, bool complete) {
    const char* p = data;
    const char* end = data + size;
    while (p < end) {
      const char* eol = p;
      while (eol < end && *eol != '\n' && *eol != '\r') ++eol;
      // A line whose end is not here yet (or a CR whose LF may follow) waits for more.
      if (!complete && (eol == end || (*eol == '\r' && eol + 1 == end))) break;
      ++lineNo_;
      line(decodeLine(p, eol - p));
      if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n') ++eol;
      p = eol + 1;
    }
    return std::min(p, end) - data;
  }

  LasFile& las_;
  QString name_;
  int lineNo_ = 0;
  QChar section_;  // upper-case letter after '~'; null before the first section
  bool seenVersion_ = false, seenWell_ = false, seenCurves_ = false, seenData_ = false;
  qsizetype pending_ = 0;  // values of the depth step being read (wrapped data)
  qint64 sizeHint_ = 0;

  [[noreturn]] void fail(int code, const QString& what) const {
    throw AppError(code, QStringLiteral("%1: %2").arg(name_, what));
  }
  [[noreturn]] void failAtLine(const QString& what) const {
    fail(ErrorCode::CorruptFile, QStringLiteral("line %1: %2").arg(lineNo_).arg(what));
  }

  void line(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty() || t.startsWith(u'#')) return;
    if (t.startsWith(u'~')) {
      startSection(sectionLetter(t.mid(1)));
      return;
    }
    if (section_.isNull())
      fail(ErrorCode::InvalidFormat, QStringLiteral("not a LAS file: it does not begin with a ~V section"));
    switch (section_.unicode()) {
      case u'V': versionItem(item(text)); break;
      case u'W': wellItem(item(text)); break;
      case u'C': las_.curves_.append(item(text)); break;
      case u'A': dataLine(t); break;
      default: break;  // ~P, ~O and sections of other versions are not needed
    }
  }

  bool version3() const { return las_.version_.trimmed().startsWith(u'3'); }

  // The section a "~" line starts: its first letter in LAS 1.2 and 2.0; in LAS 3.0 only
  // the sections of the log itself count (~Log_Definition for the curves, ~Log_Data for
  // the data), every other one ('?') is skipped.
  QChar sectionLetter(QStringView name) const {
    const QString n = name.trimmed().toString().toUpper();
    if (n.isEmpty()) return QChar(u'?');
    if (!version3()) return n[0];
    const QString head = n.section(u'|', 0, 0).trimmed();
    if (head.startsWith(u"VERSION") || head == u"V") return QChar(u'V');
    if (head.startsWith(u"WELL") || head == u"W") return QChar(u'W');
    if (head.startsWith(u"CURVE") || head == u"C" || head == u"LOG_DEFINITION") return QChar(u'C');
    if (head.startsWith(u"ASCII") || head == u"A" || head == u"LOG_DATA") return QChar(u'A');
    return QChar(u'?');
  }

  void startSection(QChar letter) {
    if (section_.isNull() && letter != u'V')
      fail(ErrorCode::InvalidFormat, QStringLiteral("not a LAS file: it does not begin with a ~V section"));
    if (seenData_ && version3()) {
      section_ = QChar(u'?');  // the sections of other data sets after the log are skipped
      return;
    }
    if (seenData_) failAtLine(QStringLiteral("a section follows the data section"));
    section_ = letter;
    switch (letter.unicode()) {
      case u'V': seenVersion_ = true; break;
      case u'W': seenWell_ = true; break;
      case u'C': seenCurves_ = true; break;
      case u'A': startData(); break;
      default: break;
    }
  }

  LasItem item(const QString& text) const {
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) failAtLine(QStringLiteral("\"%1\" is not a MNEM.UNIT VALUE : DESCRIPTION line").arg(text.trimmed()));
    LasItem it;
    it.mnemonic = text.left(dot).trimmed();
    qsizetype i = dot + 1;
    while (i < text.size() && !text[i].isSpace() && text[i] != u':') ++i;
    it.unit = text.mid(dot + 1, i - dot - 1);
    const QStringView rest = QStringView(text).mid(i);
    const qsizetype colon = valueColon(rest);
    if (colon < 0) {
      it.value = rest.trimmed().toString();
    } else {
      it.value = rest.left(colon).trimmed().toString();
      it.description = rest.mid(colon + 1).trimmed().toString();
    }
    if (it.mnemonic.isEmpty()) failAtLine(QStringLiteral("an item without a mnemonic"));
    return it;
  }

  void versionItem(const LasItem& it) {
    if (it.mnemonic.compare(u"VERS", Qt::CaseInsensitive) == 0) las_.version_ = it.value;
    else if (it.mnemonic.compare(u"WRAP", Qt::CaseInsensitive) == 0)
      las_.wrapped_ = it.value.startsWith(u'Y', Qt::CaseInsensitive);
  }

  void wellItem(const LasItem& it) {
    const QString m = it.mnemonic.toUpper();
    if (m == u"STRT") las_.start_ = numberOrNaN(it.value);
    else if (m == u"STOP") las_.stop_ = numberOrNaN(it.value);
    else if (m == u"STEP") las_.step_ = numberOrNaN(it.value);
    else if (m == u"NULL") {
      las_.null_ = numberOrNaN(it.value);
      if (std::isnan(las_.null_)) failAtLine(QStringLiteral("the NULL value \"%1\" is not a number").arg(it.value));
    }
    las_.well_.append(it);
  }

  void startData() {
    if (!seenVersion_ || las_.version_.isEmpty())
      fail(ErrorCode::CorruptFile, QStringLiteral("the ~V section gives no VERS item"));
    const int major = las_.version_.section(u'.', 0, 0).trimmed().toInt();
    if (major != 1 && major != 2 && major != 3)
      fail(ErrorCode::UnsupportedFeature, QStringLiteral("LAS version %1 is not supported").arg(las_.version_));
    if (!seenWell_) fail(ErrorCode::CorruptFile, QStringLiteral("the ~W section is missing"));
    if (!seenCurves_ || las_.curves_.isEmpty())
      fail(ErrorCode::CorruptFile, QStringLiteral("the ~C section lists no curves"));
    seenData_ = true;
    // Room for every value the rest of the file can hold, so that the values are never
    // copied while they grow; only the part filled is ever touched.
    las_.values_.reserve(size_t(std::min<qint64>(sizeHint_ / 2, LasFile::kMaxFileBytes / 2)));
  }

  void dataLine(QStringView t) {
    const qsizetype curves = las_.curves_.size();
    qsizetype count = 0;
    qsizetype i = 0;
    // LAS 3.0 data may be separated by commas (DLM COMMA) as well as blanks and tabs.
    const bool commas = version3();
    const auto separator = [commas](QChar c) { return c.isSpace() || (commas && c == u','); };
    while (i < t.size()) {
      while (i < t.size() && separator(t[i])) ++i;
      if (i >= t.size()) break;
      qsizetype j = i;
      while (j < t.size() && !separator(t[j])) ++j;
      const QStringView token = t.mid(i, j - i);
      bool ok = false;
      double v = token.toDouble(&ok);
      if (!ok) failAtLine(QStringLiteral("\"%1\" is not a number").arg(token));
      if (std::fabs(v - las_.null_) <= 1e-9 * std::max(1.0, std::fabs(las_.null_)))
        v = std::numeric_limits<double>::quiet_NaN();
      las_.values_.push_back(v);
      ++count;
      i = j;
    }
    if (!las_.wrapped_ && count != curves)
      failAtLine(QStringLiteral("%1 values where %2 curves are listed").arg(count).arg(curves));
    pending_ = (pending_ + count) % curves;
  }

  void finish() {
    if (section_.isNull()) fail(ErrorCode::InvalidFormat, QStringLiteral("not a LAS file: it holds no sections"));
    if (!seenData_) fail(ErrorCode::CorruptFile, QStringLiteral("the data section (~A) is missing"));
    if (pending_ != 0) fail(ErrorCode::CorruptFile, QStringLiteral("the data section ends inside a depth step"));
    if (las_.values_.empty()) fail(ErrorCode::CorruptFile, QStringLiteral("the data section holds no values"));
    for (int row = 0; row < las_.rowCount(); ++row)
      if (std::isnan(las_.value(row, 0)))
        fail(ErrorCode::CorruptFile, QStringLiteral("depth step %1 has no depth").arg(row + 1));
  }
};

LasFile LasFile::read(const QString& path) {
  QFile file(path);
  const QString name = QFileInfo(path).fileName();
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(ErrorCode::FileNotFound, QStringLiteral("%1: the file cannot be opened").arg(path));
  if (file.size() > kMaxFileBytes)
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1: the file is too large for a LAS file").arg(name));
  LasFile las;
  LasParser(las, name, file.size()).run(file);
  return las;
}

LasFile LasFile::parse(const QByteArray& bytes, const QString& name) {
  if (bytes.size() > kMaxFileBytes)
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("%1: the file is too large for a LAS file").arg(name));
  LasFile las;
  LasParser(las, name, bytes.size()).run(bytes);
  return las;
}

QString LasFile::wellValue(const QString& mnemonic) const {
  static const QStringList kDescriptive = {
      QStringLiteral("COMP"), QStringLiteral("WELL"), QStringLiteral("FLD"),  QStringLiteral("LOC"),
      QStringLiteral("PROV"), QStringLiteral("CNTY"), QStringLiteral("STAT"), QStringLiteral("CTRY"),
      QStringLiteral("SRVC"), QStringLiteral("DATE"), QStringLiteral("UWI"),  QStringLiteral("API")};
  const bool oldStyle = version_.trimmed().startsWith(u'1');
  for (const LasItem& it : well_) {
    if (it.mnemonic.compare(mnemonic, Qt::CaseInsensitive) != 0) continue;
    if (oldStyle && !it.description.isEmpty() && kDescriptive.contains(it.mnemonic, Qt::CaseInsensitive))
      return it.description;
    return it.value;
  }
  return {};
}

int LasFile::curveIndex(const QString& mnemonic) const {
  for (int i = 0; i < curves_.size(); ++i)
    if (curves_[i].mnemonic.compare(mnemonic, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString LasFile::depthUnit() const {
  if (!curves_.isEmpty() && !curves_[0].unit.isEmpty()) return curves_[0].unit;
  for (const LasItem& it : well_)
    if (it.mnemonic.compare(u"STRT", Qt::CaseInsensitive) == 0) return it.unit;
  return {};
}

QVector<double> LasFile::column(int curve) const {
  QVector<double> out(rowCount());
  for (int row = 0; row < rowCount(); ++row) out[row] = value(row, curve);
  return out;
}

}  // namespace qx
