#pragma once
// The curve scales table: known log track scales read from "QX_Scales.txt" in the program
// folder, one record a line: name|left value|right value|left position|right position|log.
// When the file is missing it is written with the default scales and read again.

#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

struct CurveScale {
  QString scaleName;
  QString leftValue;   // value at the track's left edge, "0.00"
  QString rightValue;  // value at the right edge, "0.00"
  QString leftPos;     // left edge in inches from the image's left edge, "0.00"
  QString rightPos;    // right edge in inches, "0.00"
  QString scaleType;   // "Linear" or "Logarithmic"

  bool isLinear() const { return scaleType == QLatin1String("Linear"); }
  bool operator==(const CurveScale&) const = default;
};

namespace ScaleType {
inline const QString Linear = QStringLiteral("Linear");
inline const QString Logarithmic = QStringLiteral("Logarithmic");
}  // namespace ScaleType

// The program folder's scales file.
QString curveScalesPath();

// The default file: 21 records, each line ended by CR LF, then one empty line.
QString defaultCurveScalesText();
// Writes the default file (through a temporary file and a rename). False on failure.
bool writeDefaultCurveScales(const QString& path);

// The records of a scales text. A line is a record when it contains "|" and has at least
// six fields (further fields ignored); other lines are skipped. Numbers are read by their
// leading numeric part and kept formatted "0.00"; a non-zero log flag is "Logarithmic".
QList<CurveScale> parseCurveScales(const QString& text);

// Loads the table from the file; a missing file is first written with the defaults (once).
// An unreadable file gives an empty table.
QList<CurveScale> loadCurveScales(const QString& path);

// The names of the curve list, in table order: list position k is row k.
QStringList curveNames(const QList<CurveScale>& scales);

}  // namespace qx
