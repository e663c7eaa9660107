#pragma once
// The sample log images shipped with the program, rendered from the LAS files built
// into the sample maker: two real wells as 1-bit CCITT G4 TIFFs and the standard's
// LAS 2.0 example as an 8-bit grey PackBits TIFF.

#include "LogPlotLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qx {

class LasFile;

struct SampleSpec {
  QString source;      // LAS file (a resource path of the sample maker)
  QString output;      // file name written in the output folder
  LogPlotOptions plot;
  int format = 0;      // FileFormat code
};

class SampleSet {
 public:
  static QVector<SampleSpec> samples();

  // The well name stored with a plot: the lease and well number where the file has a
  // lease name (LEAS) the well name leaves out, else the WELL item.
  static QString wellName(const LasFile& las);
  // Well name, then company, field and location, then scale and depth unit.
  static QStringList titleLines(const LasFile& las, const LogPlotOptions& plot);

  // Renders one sample and writes it into the folder; throws AppError.
  static void write(const SampleSpec& spec, const QString& folder);
};

}  // namespace qx
