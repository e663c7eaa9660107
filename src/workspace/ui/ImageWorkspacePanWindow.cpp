/*
 * Opens the current pane's pan window at a placement kept in settings, held in twips relative to
 * the available screen area, or at a computed default, and stores the placement again when pan
 * windows are hidden. ShowPanWindow disables the image commands except the pan-window tool and
 * sets state_.panWindowShown; hidePanWindows stores the placement, hides every pane's pan window
 * and enables the commands again.
 */
#include "workspace/ui/ImageWorkspace.h"

#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"
#include "workspace/PanWindowPlacement.h"
#include "workspace/WorkspaceHost.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

// The pan window of the current pane: where it opens, and its placement kept on closing.

namespace qx {

namespace {
const QScreen* screenOf(const QWidget* w) {
  const QScreen* s = w->screen();
  return s ? s : QGuiApplication::primaryScreen();
}
// Uses 96 dots per inch when no screen is known.
double twipsPerPixelOf(const QScreen* s) { return twipsPerPixel(s ? s->logicalDotsPerInch() : 96); }
}  // namespace

void ImageWorkspace::ShowPanWindow() {
  ImagePane* p = currentPane();
  if (!p || !p->hasImage()) return;
  host_.enableImageCommands(false);
  host_.setToolEnabled(QStringLiteral("ID_ViewPanWindow"), true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QScreen* s = screenOf(this);
  const QRect screenArea = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  QRect place = storedPanWindowRect(settings_.getSetting(Section::WindowSize, kPanWindowPlacementKey), screenArea,
                                    twipsPerPixelOf(s));
  // An empty stored rect gives way to a default fitted to the workspace's global area, the frame,
  // the screen area and the image's aspect, with the height taken as at least 1.
  if (place.isEmpty()) {
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    const double aspect = double(p->bitmapWidth()) / double(qMax(1, p->bitmapHeight()));
    place = defaultPanWindowRect(area, host_.frameRect(), screenArea, aspect,
                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
  p->setPanWinGeometry(place);
  p->showPanWin(true);
  QApplication::restoreOverrideCursor();
  state_.panWindowShown = true;
}

void ImageWorkspace::storePanWindowPlacement(const ImagePane* p) {
  if (!p) return;
  const QRect g = p->panWinGeometry();
  if (g.isEmpty()) return;
  const QScreen* s = screenOf(this);
  const QRect screenArea = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  const double tpp = twipsPerPixelOf(s);
  // Stored relative to the screen area's top-left and in twips: with tpp 15, a left of 100 pixels
  // is saved as 1500.
  const QRect r = g.translated(-screenArea.topLeft());
  settings_.saveSetting(Section::WindowSize, kPanWindowPlacementKey,
                        windowPlacementText(0, QRect(int(r.x() * tpp), int(r.y() * tpp), int(r.width() * tpp),
                                                     int(r.height() * tpp))));
}

void ImageWorkspace::hidePanWindows() {
  // Only an open pan window is stored, so a closed one leaves the last stored placement in place.
  if (state_.panWindowShown && currentPane() && currentPane()->panWinShown()) storePanWindowPlacement(currentPane());
  state_.panWindowShown = false;
  for (ImagePane* p : panes_) p->showPanWin(false);
  host_.enableImageCommands(true);
}

}  // namespace qx
