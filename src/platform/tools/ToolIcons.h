#pragma once
// Icons of tools: one set of 24 x 24 line icons drawn for this program, compiled in as SVG
// under ":/icons/" and rendered by Qt's SVG image-format plugin at each size a toolbar or
// menu asks for.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace qx {

// The icon of that name (":/icons/NAME.svg"); a null icon when the name is empty, the set
// has no such icon, or SVG images cannot be read.
QIcon toolIcon(const QString& name);

// The resource path of an icon of the set.
QString toolIconPath(const QString& name);

// The names of every icon of the set.
QStringList toolIconNames();

}  // namespace qx
