#pragma once
// Scrolling panes in step by depth: the display top that puts a log depth at a given
// height on the screen, for logs of different vertical scales or depth ranges. A display
// top is in view pixels (0 shows the image's first row at the pane's top; negative further
// down); zoom is view pixels per image row; rows are taken at 100 % zoom, as the depth
// registration gives them.

#include "platform/imaging/DepthRegistration.h"

#include <QVector>
#include <optional>

namespace qx {

// The depth shown at screen height screenY of a pane with that display top.
std::optional<double> depthAtScreen(const DepthRegistration& reg, int displayTop, double screenY, double zoom);

// The display top that shows depth at screenY (nothing without a usable registration or
// for a top beyond any image).
std::optional<int> displayTopForDepth(const DepthRegistration& reg, double depth, double screenY, double zoom);

// The registration of an image resized to factor times its rows (row x factor).
DepthRegistration withRowsScaled(const DepthRegistration& reg, double factor);

struct DepthScrollPane {
  DepthRegistration reg;  // empty or unusable: the pane keeps scrolling by rows
  double zoom = 1;
  double screenY = 0;     // the height on the screen where depths are kept in line
};

// Every pane's display top that keeps the reference pane's depth at screenY in line, for
// the reference pane at refTop; nothing for panes without a usable registration, and for
// all of them when the reference pane has none.
QVector<std::optional<int>> depthLockedTops(const QVector<DepthScrollPane>& panes, int refPane, int refTop);

}  // namespace qx
