#pragma once
// drawMarkup without a window: draws the ticked items of a markup table into the pixels of
// an image at its own depth (a 1-bit log stays 1 bit per pixel), each at the rows its
// depths have in the image's depth index. The markup window and the batch form both call
// it; the window then scrolls its view (markupScrollRow) and keeps the undo copy.
//
// Each item is planned (MarkupPlan.h) and painted into a small colour band covering only
// the rows it touches, at most bandRows() rows at a time; the pixels painted are then
// written into the image, nearest palette entry for 1, 4 and 8 bits, grey for 12 bits.
// Pixels not painted are never rewritten. Before a row of the image changes for the first
// time, the undo copy (MarkupUndo.h) saves it.

#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/DepthRegistration.h"
#include "markup/MarkupItem.h"
#include "markup/MarkupUndo.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QString>
#include <optional>

namespace qx {
class SettingsStore;
}

namespace qx::markup {

namespace MarkupText {
inline const QString NoDepthIndex =
    QStringLiteral("The image has no depth index: pick its top and base depths before drawing markup.");
inline const QString FlatDepthIndex =
    QStringLiteral("The image's depth index has its top and base picks on the same depth or the same row: "
                   "pick two different depths before drawing markup.");
}  // namespace MarkupText

// Why an image's depth index cannot place markup (one of MarkupText), or empty when it can.
QString depthIndexProblem(const DepthIndex& index);

// Whether depth pairs place markup instead of the two-point index: they are usable and
// either differ from the two-point index (more than two pairs) or there is no usable index.
bool usePairs(const DepthIndex& index, const DepthRegistration& pairs);

struct MarkupDrawResult {
  int itemsDrawn = 0;  // items that painted at least one operation (on or off the image)
  int rowsChanged = 0; // rows of the image whose pixels changed
  int itemsSkipped = 0;  // ticked items not drawn because a depth of theirs is no number
  bool cancelled = false;  // the progress callback asked to stop; items drawn before stay
  QString error;       // why drawing did not start or stopped; items drawn before stay
  bool ok() const { return error.isEmpty(); }
};

// Why ticked items were not drawn: "3 ticked markup items were not drawn: their depths are
// not numbers (NaN or text)."; empty for none.
QString skippedItemsText(int skipped);

class MarkupRenderer {
 public:
  // settings: where a Font Properties text without "," is looked up (may be null).
  explicit MarkupRenderer(const SettingsStore* settings = nullptr) : settings_(settings) {}
  // Rows painted at a time (at least 1; 256 by default).
  void setBandRows(int rows) { bandRows_ = qMax(1, rows); }
  int bandRows() const { return bandRows_; }

  // Draws the table's ticked items into the image. Nothing is drawn when the image is
  // empty or the index cannot place markup (the result says why). undo, when given,
  // receives every row before it changes. Pass the pane's own raster: a Raster whose
  // pixels are shared with a copy is detached, that is copied whole, on its first change,
  // which is exactly the copy of the log the undo rows avoid.
  // With depth pairs (usePairs), rows come from their piecewise mapping.
  // progress: percent of the items done; returning false stops the drawing (cancelled).
  MarkupDrawResult drawMarkup(Raster& image, const DepthIndex& index, const MarkupTable& table,
                              MarkupUndo* undo = nullptr, const DepthRegistration& pairs = {},
                              const ProgressFn& progress = {}) const;

 private:
  const SettingsStore* settings_;
  int bandRows_ = 256;
};

// The row that drawing brings to the top of the view: the row of the smallest Shallow
// Depth among the ticked items, less 5 depth units. Nothing when no ticked item has a
// Shallow Depth or the index cannot place markup (the view then stays where it is).
std::optional<double> markupScrollRow(const MarkupTable& table, const DepthIndex& index,
                                      const DepthRegistration& pairs = {});

// Move Image to Depth: the image row (whole pixels) to bring to the top of the view for an
// item's Shallow Depth text. Nothing when the base pick is unset, the index cannot place
// markup, the text is blank or no number, or the row does not lie between 1 and the
// image's height.
std::optional<int> moveImageToDepthRow(const DepthIndex& index, const QString& shallowDepth, int imageHeight,
                                       const DepthRegistration& pairs = {});

}  // namespace qx::markup
