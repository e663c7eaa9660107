/*
 * Converts between screen heights and log depths using each pane's row-to-depth registration.
 * depthLockedTops reads the depth at the reference pane's screenY, then solves each other pane's
 * display top so that the same depth lands at its own screenY.
 */
#include "interpretation/DepthScroll.h"

#include <climits>
#include <cmath>

namespace qx {

std::optional<double> depthAtScreen(const DepthRegistration& reg, int displayTop, double screenY, double zoom) {
  if (!(zoom > 0) || !std::isfinite(zoom)) return std::nullopt;
  // Example: display top -200, screenY 100 and zoom 2 give row (100 + 200) / 2 = 150.
  return reg.depthOfRow((screenY - displayTop) / zoom);
}

std::optional<int> displayTopForDepth(const DepthRegistration& reg, double depth, double screenY, double zoom) {
  if (!(zoom > 0) || !std::isfinite(zoom)) return std::nullopt;
  const std::optional<double> row = reg.rowOfDepth(depth);
  if (!row) return std::nullopt;
  // The inverse of depthAtScreen: row 150 at zoom 2 with screenY 100 gives a top of -200, rounded
  // to whole pixels.
  const double top = std::round(screenY - *row * zoom);
  if (!std::isfinite(top) || top < double(INT_MIN) || top > double(INT_MAX)) return std::nullopt;
  return int(top);
}

DepthRegistration withRowsScaled(const DepthRegistration& reg, double factor) {
  QList<DepthPair> pairs = reg.pairs();
  for (DepthPair& p : pairs) p.row *= factor;
  return DepthRegistration(std::move(pairs));
}

QVector<std::optional<int>> depthLockedTops(const QVector<DepthScrollPane>& panes, int refPane, int refTop) {
  QVector<std::optional<int>> tops(panes.size());
  if (refPane < 0 || refPane >= panes.size()) return tops;
  const DepthScrollPane& ref = panes[refPane];
  const std::optional<double> depth = depthAtScreen(ref.reg, refTop, ref.screenY, ref.zoom);
  if (!depth) return tops;
  // The reference pane keeps refTop exactly, so rounding on the way through depth cannot move it.
  for (qsizetype i = 0; i < panes.size(); ++i)
    tops[i] = i == refPane ? std::optional<int>(refTop)
                           : displayTopForDepth(panes[i].reg, *depth, panes[i].screenY, panes[i].zoom);
  return tops;
}

}  // namespace qx
