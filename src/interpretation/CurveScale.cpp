/*
 * Builds the table of known track scales from a text file of pipe-separated records, one per line.
 * loadCurveScales writes the default records to the file when it is missing, reads the file's
 * bytes, decodes them to text and hands that text to parseCurveScales. The parser turns each
 * record into a CurveScale whose numbers are stored as text with two decimals. curveNames then
 * gives the scale names in table order for the curve list.
 */
#include "interpretation/CurveScale.h"

#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/imaging/codecs/FileText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace qx {

namespace {
const char* const kDefaultScales[] = {
    "Gamma Ray|0.00|150.00|0.00|2.50|0",
    "SP 1|-120.00|30.00|0.00|2.50|0",
    "SP 2|-80.00|20.00|0.00|2.50|0",
    "Caliper 1|125.00|375.00|0.00|2.50|0",
    "Caliper 2|6.00|16.00|0.00|2.50|0",
    "Conductivity|1000|0|3.25|8.25|0",
    "Resistivity Log|0.20|2000|3.25|8.25|1",
    "Resistivity Lin|0|20|3.25|8.25|0",
    "Porosity 1|0.6|0|3.25|8.25|0",
    "Porosity 2|0.45|-0.15|3.25|8.25|0",
    "Porosity 3|60|0|3.25|8.25|0",
    "Porosity 4|45|-15|3.25|8.25|0",
    "Bulk Density 1|2000|3000|3.25|8.25|0",
    "Bulk Density 2|2|3|3.25|8.25|0",
    "Delta Rho 1|-50|450|3.25|5.75|0",
    "Delta Rho 2|450|-50|3.25|5.75|0",
    "Delta Rho 3|-0.05|4.50|3.25|5.75|0",
    "Delta Rho 4|4.50|-0.05|3.25|5.75|0",
    "PE|0.00|10|3.25|5.75|0",
    "Delta T 1|500|100|3.25|8.25|0",
    "Delta T 2|140|40|3.25|8.25|0",
};

QString numberText(const QString& field) {
  // Reads the field's leading number and formats it with two decimals, so "0.2" becomes "0.20" and
  // "1000" becomes "1000.00".
  QString text = QString::number(leadingNumber(field), 'f', 2);
  // A small negative value such as -0.001 formats as "-0.00" and is shown as "0.00".
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  return text;
}
}  // namespace

QString curveScalesPath() { return programFile(ProgramFile::Scales); }

QString defaultCurveScalesText() {
  QString text;
  // Each record ends in CR LF, and the extra CR LF at the end makes one empty line, which the
  // parser skips because it has no '|'.
  for (const char* line : kDefaultScales) text += QLatin1String(line) + QLatin1String("\r\n");
  return text + QLatin1String("\r\n");
}

bool writeDefaultCurveScales(const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(defaultCurveScalesText().toUtf8());
  // The file takes the path's place only when commit succeeds, so a failed write leaves any old
  // file untouched.
  return file.commit();
}

QList<CurveScale> parseCurveScales(const QString& text) {
  // "\r\n" is tried first, so a CR LF pair splits once and does not leave an empty piece between
  // CR and LF.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
  QList<CurveScale> scales;
  for (const QString& line : text.split(lineEnd)) {
    if (!line.contains(QLatin1Char('|'))) continue;
    const QStringList f = line.split(QLatin1Char('|'));
    // A line with fewer than six fields is skipped; fields after the sixth are ignored.
    if (f.size() < 6) continue;
    CurveScale s;
    s.scaleName = f.at(0);
    s.leftValue = numberText(f.at(1));
    s.rightValue = numberText(f.at(2));
    s.leftPos = numberText(f.at(3));
    s.rightPos = numberText(f.at(4));
    // Any non-zero flag means log scale: "Resistivity Log" has 1 and becomes Logarithmic, while
    // "0" gives Linear.
    s.scaleType = leadingNumber(f.at(5)) != 0 ? ScaleType::Logarithmic : ScaleType::Linear;
    scales.append(s);
  }
  return scales;
}

QList<CurveScale> loadCurveScales(const QString& path) {
  if (!QFile::exists(path)) {
    // The write's result is not used; the file's presence is checked again instead, and if it is
    // still missing the table is empty, with no second attempt.
    writeDefaultCurveScales(path);
    if (!QFile::exists(path)) return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // A read error gives an empty table rather than a table parsed from part of the file.
  if (file.error() != QFileDevice::NoError) return {};
  return parseCurveScales(imageio::textFromFile(bytes));
}

QStringList curveNames(const QList<CurveScale>& scales) {
  QStringList names;
  names.reserve(scales.size());
  for (const CurveScale& s : scales) names.append(s.scaleName);
  return names;
}

}  // namespace qx
