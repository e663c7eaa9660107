#pragma once
// Handing a link to the desktop's opener (xdg-open through QDesktopServices), never to a
// shell command line. A link naming a local program file is opened only after the user
// agreed. Tests replace the opener.

#include <QUrl>
#include <functional>

namespace qx {

// Opens the URL with the desktop's associated program; false when nothing opened it.
using UrlOpener = std::function<bool(const QUrl&)>;

// The opener in use: QDesktopServices::openUrl unless replaced.
UrlOpener& urlOpener();

// shellOpen: asks first for a local program file; false when refused or not opened.
bool shellOpen(const QUrl& url);

}  // namespace qx
