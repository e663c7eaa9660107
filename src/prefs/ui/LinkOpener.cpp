/*
 * Opens a link through three replaceable function objects: urlOpener for the desktop's associated
 * program, programChooser for the user's pick, and programStarter for starting that program
 * detached. shellOpen runs them in that order, after a Yes/No question when the URL is a local
 * executable. openWithChoice turns the choice into a launch command and reports a failure to
 * start.
 */
#include "prefs/ui/LinkOpener.h"

#include "platform/core/Prompts.h"
#include "prefs/WebLinks.h"
#include "prefs/ui/OpenWithDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace qx {

namespace {
const QString kLinksTitle = QStringLiteral("Tarvek www Links");
}  // namespace

bool hasAssociatedProgram(const QUrl& url) {
  if (!DesktopApps::appsForLink(url).isEmpty()) return true;
  const QString scheme = url.scheme().toLower();
  // $BROWSER counts only for http and https links; any other scheme needs an application that
  // declares its type.
  return (scheme == u"http" || scheme == u"https") && !qEnvironmentVariableIsEmpty("BROWSER");
}

UrlOpener& urlOpener() {
  // Each accessor returns a reference to a function-local static, so assigning to it replaces the
  // behaviour for every later call. The default opener returns false without calling
  // QDesktopServices when no application is associated, which sends shellOpen on to the chooser.
  static UrlOpener opener = [](const QUrl& url) {
    return hasAssociatedProgram(url) && QDesktopServices::openUrl(url);
  };
  return opener;
}

ProgramChooser& programChooser() {
  static ProgramChooser chooser = [](const QUrl& url, const QList<DesktopApp>& apps) {
    return OpenWithDialog::choose(url, apps);
  };
  return chooser;
}

ProgramStarter& programStarter() {
  static ProgramStarter starter = [](const LaunchCommand& command) {
    return QProcess::startDetached(command.program, command.arguments);
  };
  return starter;
}

bool openWithChoice(const QUrl& url, const QList<DesktopApp>& apps, const ProgramChoice& choice) {
  LaunchCommand command;
  QString name;
  // An application index outside the offered list, like a cancelled choice, returns false without
  // a message.
  if (choice.kind == ProgramChoice::Kind::Application && choice.index >= 0 && choice.index < apps.size()) {
    const DesktopApp& app = apps[choice.index];
    name = app.name;
    command = DesktopApps::commandFor(app, url);
  } else if (choice.kind == ProgramChoice::Kind::OtherProgram) {
    name = choice.program;
    const QFileInfo info(choice.program);
    // The other program must be an executable file; otherwise the user is told and nothing is
    // started.
    if (!info.isFile() || !info.isExecutable()) {
      prompts().inform(choice.program + QStringLiteral("\n\nis not a program that can be run."), kLinksTitle,
                       Icon::Warning);
      return false;
    }
    command = DesktopApps::commandForProgram(info.absoluteFilePath(), url);
  } else {
    return false;
  }
  bool started = false;
  if (command.isValid()) {
    try {
      // An invalid command and an exception from the starter both leave started false, so the
      // message below is shown with the program's name.
      started = programStarter()(command);
    } catch (...) {
      started = false;
    }
  }
  if (!started)
    prompts().inform(QStringLiteral("The link could not be opened:\n\n") + DesktopApps::linkArgument(url) +
                         QStringLiteral("\n\n") + name + QStringLiteral(" could not be started."),
                     kLinksTitle, Icon::Warning);
  return started;
}

bool shellOpen(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  if (isLocalProgram(url)) {
    const Answer answer = prompts().ask(QStringLiteral("The link names a program on this computer:\n\n") +
                                            url.toLocalFile() + QStringLiteral("\n\nDo you want to open it?"),
                                        QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Question, Answer::No);
    if (answer != Answer::Yes) return false;
  }
  bool opened = false;
  try {
    opened = urlOpener()(url);
  } catch (...) {
    opened = false;  // any failure of the opener counts as not opened
  }
  if (opened) return true;
  // Nothing associated with the link: the user picks the program.
  const QList<DesktopApp> apps = DesktopApps::appsForLink(url);
  return openWithChoice(url, apps, programChooser()(url, apps));
}

}  // namespace qx
