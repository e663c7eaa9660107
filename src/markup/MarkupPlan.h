#pragma once
// What one markup item draws, in image pixels at 100 % zoom: a list of lines, boxes,
// circles, half circles, shapes and texts with the item's pen, fill and font. Planning
// works out the geometry once; the renderer then paints the list band by band into the
// image, so that no copy of a whole log is ever made.
//
// Rows come from the depth index: the row of depth z is topRow + (z - topDepth) x k with
// k = (baseRow - topRow) / (baseDepth - topDepth), rounded to the nearest row (halves
// down the image). Columns: inches x the image's horizontal resolution (96 dots per inch
// when the image states none). Coordinates far outside the image are held a few million
// pixels out, where they still draw nothing, so that absurd depths cannot overflow.

#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/DepthRegistration.h"

#include <optional>
#include "markup/FontText.h"
#include "markup/MarkupItem.h"

#include <QFont>
#include <QLineF>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <vector>

class QPainter;

namespace qx::markup {

// Shape codes of the predefined shapes: DST flag, core, other item, packer.
namespace Shape {
constexpr int Flag = 5010;
constexpr int Core = 4003;
constexpr int Ellipse = 2000;
constexpr int Packer = 2001;
}  // namespace Shape

struct DrawOp {
  enum class Kind { Line, Rect, Ellipse, Polyline, Shape, Text };
  Kind kind = Kind::Line;
  QLineF line;
  QRectF rect;      // Rect, Ellipse, Shape; Text: the text box before turning
  QPolygonF points;
  int shape = 0;
  bool opaque = false;  // Shape: a white back under a hatched fill
  QString text;
  bool rotated = false;  // Text: turned by 90 degrees, reading upwards, from (left, top)
  bool wordWrap = false;
  double top = 0, bottom = 0;  // rows the operation may touch, pen and glyphs included
  double left = 0, right = 0;  // and columns

  void paint(QPainter& painter) const;
};

struct ItemPlan {
  QPen pen;
  QBrush brush;
  QFont font;
  QColor textColor;
  std::vector<DrawOp> ops;
  double top = 0, bottom = -1;  // rows of all operations together
  double left = 0, right = -1;  // and their columns
};

// The mapping from inches and depths to image pixels.
class MarkupGeometry {
 public:
  // index must be usable (depthIndexProblem() empty). yRes sizes the remark text.
  MarkupGeometry(const DepthIndex& index, double xRes, double yRes, int imageWidth, int imageHeight);
  // Rows from depth pairs: piecewise between them, the nearest piece extended outside.
  // pairs must be usable (problem() empty).
  MarkupGeometry(const DepthRegistration& pairs, double xRes, double yRes, int imageWidth, int imageHeight);
  double x(double inches) const;
  double y(double depth) const;
  // Rows per depth unit; with pairs, that of the steepest piece.
  double rowsPerDepth() const { return k_; }
  double depthOfRow(double row) const;
  // Dots per inch of the image's rows: remark points become pixels with it.
  double textDpi() const { return yRes_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  DepthIndex index_;
  std::optional<DepthRegistration> pairs_;
  double k_ = 1;
  double xRes_ = 96;
  double yRes_ = 96;
  int width_ = 0, height_ = 0;
};

// Plans items one after the other: a remark with a position not in the list is drawn where
// the previous item's remark box was.
class MarkupPlanner {
 public:
  MarkupPlanner(const MarkupGeometry& geometry, const SettingsStore* settings = nullptr)
      : g_(geometry), settings_(settings) {}
  // The plan of an item; nothing to draw (no operations) when it is not ticked, both its
  // depths are empty or not numbers, or its type draws nothing.
  ItemPlan plan(const MarkupItem& item);

 private:
  void planRemark(const MarkupItem& item, bool isTop, double xL, double xR, double yS, double yD, double w,
                  double h, ItemPlan& plan);
  const MarkupGeometry& g_;
  const SettingsStore* settings_;
  double lastLeft_ = 0, lastTop_ = 0;
};

// The depth value of a depth cell: its leading number; an empty text counts as 0. False
// for a text with no leading number at all.
bool depthValue(const QString& text, double* value);
// A ticked item that is not drawn because a depth of it is filled but no number (NaN,
// text, out of range): the drawing says how many there were.
bool hasBadDepth(const MarkupItem& item);

}  // namespace qx::markup
