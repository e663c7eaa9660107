#pragma once
// The plot the converter draws for any LAS file: the curves it recognises, each on the
// named default scale of the viewer's curve value tool, placed where that scale says
// (inches from the image's left edge), so that the tool reads the plotted values back:
//   0 .. 2.50 in   gamma ray, SP, caliper
//   2.50 .. 3.25   depth track
//   3.25 .. 8.25   resistivity (logarithmic), conductivity, porosity, density, sonic;
//                  density correction and PE over 3.25 .. 5.75
// A track holds up to four curves, one of each scale first (in file order), then more of
// the same scales. Curves it does not recognise are drawn only when it recognises none,
// on scales of their own data's range. The vertical scale is 1:240 for feet and 1:200 for metres, or
// a larger one that gives a short log a readable length.

#include "LasFile.h"
#include "LogPlotLayout.h"

#include <QString>
#include <QStringList>

namespace qx {

// A named default scale of the curve value tool.
struct DefaultScale {
  const char* name;
  double left, right;
  double leftInches, rightInches;
  bool logarithmic;
};

class DefaultPlot {
 public:
  // The scale a curve is drawn on (by its mnemonic and unit); nullptr when none fits.
  static const DefaultScale* scaleFor(const QString& mnemonic, const QString& unit);

  // The plot of a LAS file at a resolution; scale 0 chooses the vertical scale.
  // Throws AppError when the file's depth unit is not feet or metres.
  static LogPlotOptions options(const LasFile& las, double dpi, double scale = 0);

  // The vertical scale for a depth range in a unit: the standard one, or for a short
  // log the largest of 1:100, 1:50, 1:20, 1:10, 1:5 that gives at least 8 inches.
  static double chooseScale(const QString& depthUnit, double depthRange);

  // The well name stored with a plot: the lease and well number where the file has a
  // lease name (LEAS) the well name leaves out, else the WELL item.
  static QString wellName(const LasFile& las);
  // Well name, then company, field and location, then scale and depth unit.
  static QStringList titleLines(const LasFile& las, double scale);

  static constexpr double kWidthInches = 8.25;
  // Curves are drawn where their values lie: the curve value tool reads a pointer where it is.
  static constexpr double kReadoutShiftPixels = 0;
};

}  // namespace qx
