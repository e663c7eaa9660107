#pragma once
// Draws a well's LAS curves as a printed log plot (see LogPlotLayout) into a Raster,
// a band of rows at a time, so that only one band is ever held at 32 bits per pixel.
// 1-bit plots are drawn in pure black and white without smoothing and thresholded;
// 8-bit plots are drawn smoothed with a light grey grid.

#include "LasFile.h"
#include "LogPlotLayout.h"
#include "platform/imaging/Raster.h"

#include <QPointF>
#include <QVector>
#include <vector>

class QPainter;

namespace qx {

class LogPlotRenderer {
 public:
  // Throws AppError when a curve named in the options is not in the file, or the layout
  // cannot be made (see LogPlotLayout). The LAS file must outlive the renderer.
  LogPlotRenderer(const LasFile& las, const LogPlotOptions& options);

  const LogPlotLayout& layout() const { return layout_; }

  // The whole plot at the options' resolution: 1 bit per pixel (0 black, 1 white) or
  // 8-bit grey.
  Raster render(int bandRows = 512) const;

  // Draws rows top .. top + rows - 1 of the plot; the painter's origin is the band's
  // top-left corner and the band is already white.
  void drawBand(QPainter& painter, int top, int rows) const;

 private:
  struct CurvePath {
    int track = 0;
    int slot = 0;  // its header box in the track, from the top
    PlotCurve curve;
    QString unit;
    int column = 0;           // the curve's column in the LAS file
    std::vector<double> checkpoints;  // drawn length at every kStride-th point, for the dash phase
  };

  // Points are made from the LAS values when a band is drawn, not kept: one per depth
  // step in depth order, NaN x where there is no value.
  static constexpr int kStride = 256;
  LogPlotLayout layout_;
  const LasFile& las_;
  std::vector<int> order_;  // rows of the LAS file in depth order
  QVector<CurvePath> paths_;

  QPointF pointAt(const CurvePath& path, int k) const;
  static double lengthAfter(double length, const QPointF& from, const QPointF& to);

  void drawTitle(QPainter& p) const;
  void drawHeaders(QPainter& p) const;
  void drawGrid(QPainter& p, int y0, int y1) const;
  void drawDepthTrack(QPainter& p, int y0, int y1) const;
  void drawCurve(QPainter& p, const CurvePath& path, int y0, int y1) const;
  void drawBorders(QPainter& p, int y0, int y1) const;
  void dotted(QPainter& p, QPoint from, QPoint to, int phaseOrigin) const;
  int px(double inches) const;
  QRect headerBox(const CurvePath& path, int top, int rows) const;
};

}  // namespace qx
