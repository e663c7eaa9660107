/*
 * Saves and restores a window's placement, copies a raster to the clipboard and reads the zoom
 * box. Placements are kept in settings in units of tpp per pixel, the value twipsPerPixel gives
 * for the screen's logical DPI, so restoring divides by tpp and storing multiplies by it.
 */
#include "segments/ui/SegmentWindowSupport.h"

#include "platform/core/Prompts.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qx {

namespace {
constexpr qint64 kMaxClipboardPixels = 64LL * 1024 * 1024;
}

void restorePlacement(QWidget* window, const SettingsStore& settings, const QString& key) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // Without any screen, a 1024 x 768 work area and 96 DPI are assumed.
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const double tpp = twipsPerPixel(screen ? screen->logicalDotsPerInch() : 96);
  const WindowPlacement p = placementFromText(settings.getSetting(Section::WindowSize, key),
                                              int(work.width() * tpp), int(work.height() * tpp));
  if (p.action == WindowPlacement::Action::Normal) {
    // If tpp were 15, a stored left of 1500 would place the window at pixel 100.
    window->setGeometry(QRect(int(p.rect.left() / tpp), int(p.rect.top() / tpp), int(p.rect.width() / tpp),
                              int(p.rect.height() / tpp)));
  } else if (p.action == WindowPlacement::Action::Maximize) {
    window->setWindowState(Qt::WindowMaximized);
  } else {
    // Any other action keeps the window's current size and centres it on the work area.
    QRect r = window->geometry();
    r.moveCenter(work.center());
    window->setGeometry(r);
  }
}

void storePlacement(const QWidget* window, SettingsStore& settings, const QString& key) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const double tpp = twipsPerPixel(screen ? screen->logicalDotsPerInch() : 96);
  // normalGeometry keeps the restored rectangle of a maximized window, so that rectangle is what
  // gets stored; the state is 2 for maximized, 1 for minimized and 0 for normal.
  const QRect g = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
  const int state = window->isMaximized() ? 2 : (window->isMinimized() ? 1 : 0);
  settings.saveSetting(Section::WindowSize, key,
                       windowPlacementText(state, QRect(int(g.left() * tpp), int(g.top() * tpp), int(g.width() * tpp),
                                                        int(g.height() * tpp))));
}

bool copyRasterToClipboard(const Raster& image) {
  if (image.isNull()) return false;
  // The limit is 64 x 1024 x 1024 = 67,108,864 pixels; the product is taken in 64 bits so large
  // sizes cannot overflow.
  if (qint64(image.width()) * image.height() > kMaxClipboardPixels) {
    prompts().inform(QStringLiteral("The image is too large to copy to the clipboard (%1 x %2 pixels).")
                         .arg(image.width())
                         .arg(image.height()),
                     QStringLiteral("Image Too Large To Copy"), Icon::Information);
    return false;
  }
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  cb->clear();
  QImage q = image.toImage();
  if (image.xRes() > 0 && image.yRes() > 0) {
    // Dots per inch become dots per metre: 300 / 0.0254 rounds to 11811.
    q.setDotsPerMeterX(qRound(image.xRes() / 0.0254));
    q.setDotsPerMeterY(qRound(image.yRes() / 0.0254));
  }
  cb->setImage(q);
  return true;
}

double zoomBoxPercent(const QString& text) {
  const double v = leadingNumber(text);
  // For example "150" gives 150, while "5" or "500" give 100.
  return v < 10 || v > 400 ? 100 : v;
}

}  // namespace qx
