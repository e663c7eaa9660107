/*
 * Computes the pan window's rectangle from screen and workspace rectangles: a default beside the
 * workspace, or the stored placement converted from twips to pixels and kept only when it meets
 * the screen.
 */
#include "workspace/PanWindowPlacement.h"

#include "platform/settings/WindowPlacement.h"

#include <QtGlobal>
#include <cmath>

namespace qx {

namespace {
constexpr int kTitleAllowance = 28;  // the window manager's title bar above the window
constexpr int kMinWidth = 160;
constexpr int kMaxWidth = 320;
constexpr int kMinHeight = 120;
}  // namespace

QRect defaultPanWindowRect(const QRect& workspace, const QRect& frame, const QRect& screen, double imageAspect,
                           int scrollBarWidth) {
  const int height = qMin(qMax(kMinHeight, workspace.height() - kTitleAllowance), screen.height() - kTitleAllowance);
  // A non-finite or non-positive aspect becomes 0, so the width falls to kMinWidth through the
  // bound below.
  const double aspect = std::isfinite(imageAspect) && imageAspect > 0 ? imageAspect : 0;
  const int width = qBound(kMinWidth, int(std::lround(height * aspect)), kMaxWidth);
  int left = frame.right() + 8;
  if (left + width > screen.right()) left = workspace.right() - scrollBarWidth - width - 4;
  // Whichever side was taken, the window is pushed fully onto the screen horizontally; the
  // screen's left edge wins when the screen is narrower than the window.
  left = qMax(screen.left(), qMin(left, screen.right() + 1 - width));
  int top = workspace.top() + kTitleAllowance;
  if (top + height > screen.bottom() + 1) top = qMax(screen.top() + kTitleAllowance, screen.bottom() + 1 - height);
  return {left, top, width, height};
}

QRect storedPanWindowRect(const QString& placementText, const QRect& screen, double twipsPerPixel) {
  // The placement is parsed against this screen's size in twips and each edge is divided back to
  // pixels; a non-positive twipsPerPixel falls back to 15.
  const double tpp = twipsPerPixel > 0 ? twipsPerPixel : 15.0;
  const WindowPlacement p =
      placementFromText(placementText, int(screen.width() * tpp), int(screen.height() * tpp));
  if (p.action != WindowPlacement::Action::Normal) return {};
  const QRect r(int(std::lround(p.rect.left() / tpp)), int(std::lround(p.rect.top() / tpp)),
                int(std::lround(p.rect.width() / tpp)), int(std::lround(p.rect.height() / tpp)));
  // Placed on the screen it was stored for; one that lies off this screen is not used.
  const QRect onScreen = r.translated(screen.topLeft());
  return screen.intersects(onScreen) ? onScreen : QRect();
}

}  // namespace qx
