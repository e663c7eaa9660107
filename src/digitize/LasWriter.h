#pragma once
// Writing digitized curves as a LAS 2.0 file (Canadian Well Logging Society Log ASCII
// Standard): ~Version (VERS 2.0, WRAP NO), ~Well (STRT, STOP, STEP, NULL -999.25, the well
// name and the usual items, empty where unknown), ~Curve (DEPT and one line per curve),
// ~Parameter, and the ~A data, one line per depth. Lines end with CR LF. The file is written
// through a temporary file in the same folder and a rename.

#include <QString>
#include <QStringList>
#include <vector>

namespace qx::digitize {

struct LasCurve {
  QString mnemonic;
  QString unit;
  QString description;
  std::vector<double> values;  // one per depth; -999.25 where missing
};

// The depth unit written when none is given: the image does not say, and a LAS file
// without one is read by no plot (the converter takes feet or metres).
inline constexpr QLatin1String kDefaultDepthUnit("FT");

struct LasLog {
  QString wellName;
  QString depthUnit;
  std::vector<double> depths;
  std::vector<LasCurve> curves;
  QString source;  // the image the curves were read from (a ~Parameter item)
};

// The text of the file. Mnemonics are made safe for LAS (no blanks, dots or colons) and
// unique (a second GR becomes GR_1, ...).
QByteArray lasText(const LasLog& log);

// Why the log cannot be written (no depths, no curve, a curve of another length), or empty.
QString lasProblem(const LasLog& log);

// Writes the file; throws AppError(FileAccess / WriteFailed) when it cannot.
void writeLas(const LasLog& log, const QString& path);

// Decimals that show a depth step exactly (at least 4, at most 8).
int depthDecimals(double step);

}  // namespace qx::digitize
