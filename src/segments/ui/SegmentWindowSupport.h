#pragma once
// Small pieces both segment windows share: their stored placement, the clipboard copy of
// the image they show, and the zoom box rule.

#include "platform/imaging/Raster.h"

#include <QString>

class QWidget;

namespace qx {

class SettingsStore;

// Restores the placement stored under section "windowSize" / key, or shows the window
// normal and centred on the screen's work area when nothing usable is stored.
void restorePlacement(QWidget* window, const SettingsStore& settings, const QString& key);
void storePlacement(const QWidget* window, SettingsStore& settings, const QString& key);

// Puts the image on the clipboard at its own depth (emptied first). Images too large for
// the clipboard are refused with a message. Returns whether it was copied.
bool copyRasterToClipboard(const Raster& image);

// The zoom box's value, or 100 when it is below 10 or above 400.
double zoomBoxPercent(const QString& text);

}  // namespace qx
