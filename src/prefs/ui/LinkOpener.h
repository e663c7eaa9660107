#pragma once
// Handing a link to the desktop's opener (xdg-open through QDesktopServices), never to a
// shell command line. A link naming a local program file is opened only after the user
// agreed. When nothing on the desktop is associated with the link, the user chooses a
// program (one of the desktop's applications that declare the link's type, or any other
// program file), which is started with the link as one argument. Tests replace the
// opener, the chooser and the starter.

#include "prefs/DesktopApps.h"

#include <QUrl>
#include <functional>

namespace qx {

// Opens the URL with the desktop's associated program; false when nothing opened it.
using UrlOpener = std::function<bool(const QUrl&)>;

// The opener in use: QDesktopServices::openUrl when an application of the desktop is
// associated with the link (xdg-open reports no failure of its own), unless replaced.
UrlOpener& urlOpener();

// The user's choice of program for a link: one of the applications offered, another
// program file (its path), or none.
struct ProgramChoice {
  enum class Kind { Cancelled, Application, OtherProgram };
  Kind kind = Kind::Cancelled;
  int index = -1;   // of the application offered
  QString program;  // the other program's path
};
using ProgramChooser = std::function<ProgramChoice(const QUrl&, const QList<DesktopApp>&)>;
// The chooser in use: the "Open With" window unless replaced.
ProgramChooser& programChooser();

// Starts a program detached (QProcess::startDetached); false when it could not start.
using ProgramStarter = std::function<bool(const LaunchCommand&)>;
ProgramStarter& programStarter();

// Whether an application of the desktop takes the link: one declares its type, or a web
// link and a $BROWSER.
bool hasAssociatedProgram(const QUrl& url);

// shellOpen: asks first for a local program file; then the desktop's opener, and when it
// cannot open the link, the choice of program. False when refused or not opened.
bool shellOpen(const QUrl& url);

// Starts the program chosen for a link; a message says so when the program cannot run it.
bool openWithChoice(const QUrl& url, const QList<DesktopApp>& apps, const ProgramChoice& choice);

}  // namespace qx
