#include "prefs/ui/LinkOpener.h"

#include "platform/core/Prompts.h"
#include "prefs/WebLinks.h"

#include <QDesktopServices>

namespace qx {

UrlOpener& urlOpener() {
  static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

bool shellOpen(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  if (isLocalProgram(url)) {
    const Answer answer = prompts().ask(QStringLiteral("The link names a program on this computer:\n\n") +
                                            url.toLocalFile() + QStringLiteral("\n\nDo you want to open it?"),
                                        QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Question, Answer::No);
    if (answer != Answer::Yes) return false;
  }
  try {
    return urlOpener()(url);
  } catch (...) {
    return false;  // any failure of the opener counts as not opened
  }
}

}  // namespace qx
