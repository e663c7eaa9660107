#pragma once
// A strict reader of the LAS 2.0 files the digitizer writes, for the tests: every line
// must belong to a section, every item line must have the MNEM.UNIT DATA : DESCRIPTION
// form, the ~A lines must hold one number per curve.

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace qx::test {

struct LasRead {
  QString error;  // the first line that breaks the rules
  QStringList sections;  // first letters, in order
  QMap<QString, QString> version, well;  // mnemonic -> data
  QMap<QString, QString> wellUnits;
  QStringList curves, curveUnits;
  std::vector<std::vector<double>> rows;
};

inline LasRead readLas(const QByteArray& bytes) {
  LasRead r;
  static const QRegularExpression itemLine(QStringLiteral(R"(^\s*([^.\s]+)\s*\.(\S*)\s+(.*?)\s*:(.*)$)"));
  QChar section;
  const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (i == lines.size() - 1 && line.isEmpty()) break;  // after the last line end
    if (line.contains(u'\n') || line.contains(u'\r')) return r.error = QStringLiteral("bare line end"), r;
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'~')) {
      section = line.at(1).toUpper();
      r.sections << QString(section);
      continue;
    }
    if (section.isNull()) return r.error = QStringLiteral("line before any section: ") + line, r;
    if (section == u'A') {
      std::vector<double> row;
      for (const QString& f : line.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        row.push_back(f.toDouble(&ok));
        if (!ok) return r.error = QStringLiteral("not a number in ~A: ") + line, r;
      }
      if (int(row.size()) != r.curves.size()) return r.error = QStringLiteral("wrong column count: ") + line, r;
      r.rows.push_back(row);
      continue;
    }
    const QRegularExpressionMatch m = itemLine.match(line);
    if (!m.hasMatch()) return r.error = QStringLiteral("not an item line: ") + line, r;
    const QString mnem = m.captured(1), unit = m.captured(2), data = m.captured(3).trimmed();
    if (section == u'V') r.version[mnem] = data;
    if (section == u'W') r.well[mnem] = data, r.wellUnits[mnem] = unit;
    if (section == u'C') r.curves << mnem, r.curveUnits << unit;
  }
  return r;
}

}  // namespace qx::test
