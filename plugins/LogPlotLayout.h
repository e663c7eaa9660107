#pragma once
// The geometry of a printed log plot: a title block and curve header boxes at the top,
// then the log body, where depth runs down the image at a fixed vertical scale (1:N).
// Across the page: one curve track, the depth track, and up to two more curve tracks.
// A track's scale is linear, or logarithmic over whole decades when it holds a
// resistivity curve.

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qx {

enum class CurveLine { Solid, Dashed, Dotted };

struct PlotCurve {
  QString mnemonic;   // the curve's column in the LAS file
  double left = 0;    // value at the track's left edge
  double right = 100; // value at the right edge (smaller than left for a reversed scale)
  CurveLine line = CurveLine::Solid;
  bool logarithmic = false;
  // The curve's scale spans these inches from the image's left edge instead of its
  // track when both are set (right > left).
  double leftInches = -1, rightInches = -1;
  QString scaleName;  // the named scale the curve is drawn on, shown in its header box
};

struct PlotTrack {
  QVector<PlotCurve> curves;
  bool logarithmic = false;  // the grid: decades of the first curve, else tenths
  // Where the track lies, in inches from the image's left edge; when unset the tracks
  // share the width left of the margins and the depth track.
  double leftInches = -1, rightInches = -1;
};

struct LogPlotOptions {
  double dpi = 200;
  double widthInches = 8.25;
  double scale = 200;          // vertical scale 1:scale
  double top = 0, base = 0;    // depth range drawn; both 0: the data's range rounded out
  QVector<PlotTrack> tracks;   // 1 to 3; the first goes left of the depth track
  QStringList titleLines;      // first line (the well name) large
  bool oneBit = true;          // 1-bit output: pure black and white, dotted light grid
  // Where the depth track lies when the tracks are placed in inches (see PlotTrack).
  double depthLeftInches = -1, depthRightInches = -1;
  // Added to every x position: a reader that measures a pixel's distance from the left
  // edge with an offset of its own reads the scales right.
  double xShiftPixels = 0;
};

// Spacing of the horizontal depth lines and labels, in depth units.
struct DepthSteps {
  double minor = 1;
  double major = 5;
  double label = 5;
};

class LogPlotLayout {
 public:
  // depthUnit: the unit of the depth curve (m or ft); dataTop/dataBase: the depth range
  // of the data. Throws AppError for an unknown depth unit, a bad scale or no tracks.
  LogPlotLayout(const LogPlotOptions& options, const QString& depthUnit, double dataTop, double dataBase);

  const LogPlotOptions& options() const { return options_; }
  int width() const { return width_; }
  int height() const { return bodyTop_ + bodyRows_ + kFooterRows; }
  int titleHeight() const { return titleRows_; }
  int bodyTop() const { return bodyTop_; }      // first row of the log body
  int bodyBottom() const { return bodyTop_ + bodyRows_; }
  double top() const { return top_; }
  double base() const { return base_; }
  const DepthSteps& steps() const { return steps_; }
  QString depthUnit() const { return unit_; }

  double pixelsPerUnit() const { return pixelsPerUnit_; }
  double rowOfDepth(double depth) const { return bodyTop_ + (depth - top_) * pixelsPerUnit_; }
  double depthOfRow(double row) const { return top_ + (row - bodyTop_) / pixelsPerUnit_; }

  // Horizontal extents (x and width; y and height span the body).
  int trackCount() const { return int(tracks_.size()); }
  QRect trackRect(int track) const { return tracks_[track]; }
  QRect depthTrackRect() const { return depthTrack_; }
  int headerBoxRows() const { return boxRows_; }  // one box per curve

  // The x position of a value on a curve of a track; NaN when it has none (a missing
  // value, or zero or less on a logarithmic scale). Values off the scale lie outside.
  double xOfValue(int track, const PlotCurve& curve, double value) const;

  // Positions of the vertical grid lines of a track, and whether each is a major line
  // (a decade on a logarithmic track, the middle line on a linear one).
  QVector<QPair<double, bool>> gridLines(int track) const;

  // Inches per unit of depth: 39.37 for metres, 12 for feet; 0 for an unknown unit.
  static double inchesPerUnit(const QString& unit);
  // Depth line spacing for a vertical resolution: minor lines at least 20 pixels apart,
  // on 1, 2 or 5 times a power of ten.
  static DepthSteps chooseSteps(double pixelsPerUnit);
  // Resistivity curves are drawn on a logarithmic scale.
  static bool isResistivity(const QString& mnemonic, const QString& unit);
  // "width^height" in inches with two decimals, e.g. 8.25^27.96.
  static QString logicalSizeText(int width, int height, double dpi);

  static constexpr int kFooterRows = 20;

 private:
  LogPlotOptions options_;
  QString unit_;
  double pixelsPerUnit_ = 0;
  double top_ = 0, base_ = 0;
  DepthSteps steps_;
  int width_ = 0;
  int titleRows_ = 0;
  int boxRows_ = 0;
  int bodyTop_ = 0;
  int bodyRows_ = 0;
  QVector<QRect> tracks_;
  QRect depthTrack_;

  bool placedInInches() const;
  double xOfInches(double inches) const { return inches * options_.dpi + options_.xShiftPixels; }
};

}  // namespace qx
