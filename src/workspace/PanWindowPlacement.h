#pragma once
// Where the pan window opens: its stored placement (section "windowSize", key
// "pan_window", as every tool window keeps its own), or beside the workspace.

#include <QRect>
#include <QString>

namespace qx {

inline const QString kPanWindowPlacementKey = QStringLiteral("pan_window");

// The pan window's place (screen pixels, without its frame) when none is stored: as tall
// as the workspace below a title bar's allowance, wide enough for the image's proportions
// and its title bar (160 to 320 pixels), right of the frame when the screen has room
// there, else along the workspace's right edge clear of the last pane's scroll bar.
QRect defaultPanWindowRect(const QRect& workspace, const QRect& frame, const QRect& screen, double imageAspect,
                           int scrollBarWidth);

// The stored placement text made into a place on the screen (pixels), or an empty rect
// when the text gives none that is usable (then the default place is taken).
QRect storedPanWindowRect(const QString& placementText, const QRect& screen, double twipsPerPixel);

}  // namespace qx
