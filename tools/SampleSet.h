#pragma once
// The sample log images shipped with the program, drawn from the LAS files built into the
// sample maker by the converter library's own plot and TIFF writer (plugins/): two real
// wells as 1-bit CCITT G4 TIFFs and the standard's LAS 2.0 example as an 8-bit grey
// PackBits TIFF.

#include <QString>
#include <QVector>

namespace qx {

struct SampleSpec {
  QString source;      // LAS file (a resource path of the sample maker)
  QString output;      // file name written in the output folder
  int compression = 4; // TIFF compression code: 4 CCITT G4, 32773 PackBits
  bool oneBit = true;
  double scale = 0;    // vertical scale 1:scale; 0 as the converter chooses
};

class SampleSet {
 public:
  static QVector<SampleSpec> samples();
  static constexpr double kDpi = 200;

  // Renders one sample and writes it into the folder; throws AppError.
  static void write(const SampleSpec& spec, const QString& folder);
};

}  // namespace qx
