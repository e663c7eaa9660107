#pragma once
// Icons of toolbar buttons: the desktop theme's icon of a freedesktop name, falling back
// to the style's standard pixmap where one fits.

#include <QIcon>
#include <QString>

namespace qx {

// A null icon when the name is empty or neither the theme nor the style has one.
QIcon toolIcon(const QString& themeName);

}  // namespace qx
