/*
 * Builds the text of a LAS 2.0 log from depths and curves and writes it to disk. Helpers clean
 * mnemonics, units and free text so they cannot break the MNEM.UNIT DATA : DESCRIPTION layout.
 * Numbers are formatted with the null text standing in for non-finite entries. lasText assembles
 * the header sections and then one data line per depth. writeLas rejects any log that lasProblem
 * objects to, then writes the text through an AtomicFile temporary and commits it.
 */
#include "digitize/LasWriter.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/AtomicFile.h"

#include <QFile>
#include <QSet>
#include <cmath>

namespace qx::digitize {

namespace {

// Written for missing values; an input exactly equal to it, or one that is not finite, prints as
// the null text.
constexpr double kNull = -999.25;

// Characters that delimit a LAS line or section become underscores: the dot before the unit, the
// colon before the description, the tilde of a section and the hash of a comment. A blank name
// becomes CURVE.
QString safeMnemonic(const QString& m) {
  QString s = m.trimmed();
  for (QChar& c : s)
    if (c.isSpace() || c == u'.' || c == u':' || c == u'~' || c == u'#') c = u'_';
  return s.isEmpty() ? QStringLiteral("CURVE") : s;
}

QString safeText(const QString& t) {
  // Item data may not hold a colon followed by the description; keep it on one line.
  QString s = t;
  s.replace(u'\r', u' ').replace(u'\n', u' ').replace(u':', u';');
  return s.trimmed();
}

// Blanks and colons become underscores; an empty unit stays empty, giving a mnemonic with nothing
// after its dot.
QString safeUnit(const QString& u) {
  QString s = u.trimmed();
  for (QChar& c : s)
    if (c.isSpace() || c == u':') c = u'_';
  return s;
}

// "MNEM.UNIT   data : description", the data column lined up.
QString item(const QString& mnemonic, const QString& unit, const QString& data, const QString& description) {
  // The mnemonic and unit are padded to 16 characters and the data right-aligned in 24, so that
  // the colons line up.
  const QString head = QStringLiteral(" %1.%2").arg(mnemonic, unit);
  return QStringLiteral("%1 %2 : %3\r\n").arg(head.leftJustified(16), data.rightJustified(24), description);
}

QString number(double v, int decimals) {
  if (!std::isfinite(v) || v == kNull) return QStringLiteral("-999.25");
  return QString::number(v, 'f', decimals);
}

// Values: four decimals, more for small values, so that 0.0012 keeps its digits.
QString valueText(double v) {
  if (!std::isfinite(v) || v == kNull) return QStringLiteral("-999.25");
  const double a = std::fabs(v);
  // 0.0012 gives 0.001200, 12.5 gives 12.5000, and 0 keeps 4 decimals.
  const int decimals = a != 0 && a < 0.1 ? 6 : 4;
  return QString::number(v, 'f', decimals);
}

}  // namespace

int depthDecimals(double step) {
  for (int d = 4; d < 8; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-4) return d;
  }
  return 8;
}

// The checks run in this order and only the first failure is reported, naming only the first curve
// whose length differs from the depths.
QString lasProblem(const LasLog& log) {
  if (log.depths.empty()) return QStringLiteral("There are no depths to write.");
  if (log.curves.empty()) return QStringLiteral("There is no traced curve to write.");
  for (const LasCurve& c : log.curves)
    if (c.values.size() != log.depths.size())
      return QStringLiteral("The curve %1 has %2 values for %3 depths.")
          .arg(c.mnemonic)
          .arg(c.values.size())
          .arg(log.depths.size());
  return {};
}

QByteArray lasText(const LasLog& log) {
  const double strt = log.depths.empty() ? 0 : log.depths.front();
  const double stop = log.depths.empty() ? 0 : log.depths.back();
  // The step is taken from the first two depths only; a single depth gives 0, which still formats
  // with 4 decimals.
  const double step = log.depths.size() > 1 ? log.depths[1] - log.depths[0] : 0;
  const int dd = depthDecimals(step);
  const QString du = safeUnit(log.depthUnit);

  QString t;
  t += QStringLiteral("~Version Information\r\n");
  t += item(QStringLiteral("VERS"), {}, QStringLiteral("2.0"), QStringLiteral("CWLS LOG ASCII STANDARD - VERSION 2.0"));
  t += item(QStringLiteral("WRAP"), {}, QStringLiteral("NO"), QStringLiteral("ONE LINE PER DEPTH STEP"));
  t += QStringLiteral("~Well Information\r\n");
  t += QStringLiteral("#MNEM.UNIT                         DATA : DESCRIPTION\r\n");
  t += item(QStringLiteral("STRT"), du, number(strt, dd), QStringLiteral("START DEPTH"));
  t += item(QStringLiteral("STOP"), du, number(stop, dd), QStringLiteral("STOP DEPTH"));
  t += item(QStringLiteral("STEP"), du, number(step, dd), QStringLiteral("STEP"));
  t += item(QStringLiteral("NULL"), {}, QStringLiteral("-999.25"), QStringLiteral("NULL VALUE"));
  t += item(QStringLiteral("COMP"), {}, {}, QStringLiteral("COMPANY"));
  t += item(QStringLiteral("WELL"), {}, safeText(log.wellName), QStringLiteral("WELL"));
  t += item(QStringLiteral("FLD"), {}, {}, QStringLiteral("FIELD"));
  t += item(QStringLiteral("LOC"), {}, {}, QStringLiteral("LOCATION"));
  t += item(QStringLiteral("PROV"), {}, {}, QStringLiteral("PROVINCE"));
  t += item(QStringLiteral("CNTY"), {}, {}, QStringLiteral("COUNTY"));
  t += item(QStringLiteral("STAT"), {}, {}, QStringLiteral("STATE"));
  t += item(QStringLiteral("CTRY"), {}, {}, QStringLiteral("COUNTRY"));
  t += item(QStringLiteral("SRVC"), {}, {}, QStringLiteral("SERVICE COMPANY"));
  t += item(QStringLiteral("DATE"), {}, {}, QStringLiteral("LOG DATE"));
  t += item(QStringLiteral("UWI"), {}, {}, QStringLiteral("UNIQUE WELL ID"));
  t += item(QStringLiteral("API"), {}, {}, QStringLiteral("API NUMBER"));

  t += QStringLiteral("~Curve Information\r\n");
  t += item(QStringLiteral("DEPT"), du, {}, QStringLiteral("DEPTH"));
  // Mnemonics are compared upper-cased, and DEPT is taken from the start: curves named GR, gr and
  // DEPT become GR, gr_1 and DEPT_1.
  QSet<QString> used{QStringLiteral("DEPT")};
  QStringList names{QStringLiteral("DEPT")};
  for (const LasCurve& c : log.curves) {
    QString m = safeMnemonic(c.mnemonic);
    if (used.contains(m.toUpper())) {
      int k = 1;
      while (used.contains(QStringLiteral("%1_%2").arg(m).arg(k).toUpper())) ++k;
      m = QStringLiteral("%1_%2").arg(m).arg(k);
    }
    used.insert(m.toUpper());
    names << m;
    const QString description = safeText(c.description);
    t += item(m, safeUnit(c.unit), {}, description.isEmpty() ? m : description);
  }
  t += QStringLiteral("~Parameter Information\r\n");
  t += item(QStringLiteral("SRC"), {}, safeText(log.source), QStringLiteral("DIGITIZED FROM IMAGE"));
  t += QStringLiteral("~A ") + names.join(u' ') + QStringLiteral("\r\n");

  // The header is encoded as UTF-8, while the data lines hold only digits, signs, dots and spaces
  // and go through Latin-1.
  QByteArray out = t.toUtf8();
  // Reserves roughly 14 bytes per column per depth, from the 12-wide fields plus their separators.
  out.reserve(out.size() + qsizetype(log.depths.size()) * qsizetype(14 * (log.curves.size() + 1)));
  for (size_t i = 0; i < log.depths.size(); ++i) {
    QString line = number(log.depths[i], dd).rightJustified(12);
    // A curve shorter than the depths is padded with the null value here, so lasText called on its
    // own does not need lasProblem to pass.
    for (const LasCurve& c : log.curves) line += u' ' + valueText(i < c.values.size() ? c.values[i] : kNull).rightJustified(12);
    line += QStringLiteral("\r\n");
    out += line.toLatin1();
  }
  return out;
}

void writeLas(const LasLog& log, const QString& path) {
  const QString problem = lasProblem(log);
  if (!problem.isEmpty()) throw AppError(ErrorCode::InvalidFormat, problem);
  const QByteArray text = lasText(log);
  imageio::AtomicFile atomic(path);
  QFile file(atomic.tempPath());
  // commit is reached only when the open, the full write and the flush all succeed; otherwise
  // FileAccess is thrown first.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("The LAS file %1 could not be written.").arg(path));
  file.close();
  atomic.commit();
}

}  // namespace qx::digitize
