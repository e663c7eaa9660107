#include "app/ui/RecentFileCommands.h"

#include "app/CommandRegistry.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

namespace {
const QString kFileMenu = QStringLiteral("ID_FileMN");
QString toolOf(int n) { return QStringLiteral("ID_MRU") + QString::number(n); }
}  // namespace

RecentFileCommands::RecentFileCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                                       SettingsStore& settings,
                                       QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings) {
  for (int n = 1; n <= RecentFiles::kCount; ++n) commands.bind(toolOf(n), [this, n] { chooseRecentFile(n); });
}

void RecentFileCommands::readAtStartup() {
  recent_.read(settings_);
  updateRecentFiles(QString());
}

void RecentFileCommands::updateRecentFiles(const QString& path) {
  recent_.update(path);
  refreshRecentMenu();
}

void RecentFileCommands::refreshRecentMenu() {
  for (int n = 1; n <= RecentFiles::kCount; ++n) {
    const QString entry = recent_.entry(n);
    tools_.setMenuCaption(kFileMenu, toolOf(n), recentFileCaption(entry, n));
    tools_.setTooltip(toolOf(n), entry);
    tools_.setVisible(toolOf(n), !entry.isEmpty() && fileExists(entry));
  }
  recent_.store(settings_);
}

void RecentFileCommands::chooseRecentFile(int n) {
  const QString path = recent_.entry(n);
  if (!fileExists(path)) {
    recent_.setEntry(n, QString());  // the menu and the settings follow at the next refresh
    return;
  }
  // Reloading the set drops whatever was changed in its images: the user may save first.
  if (!ws_.confirmSaveChanges(-1)) return;
  // The chosen file takes the first pane's place; the files of the other panes load again.
  QStringList files{path};
  for (int i = 1; i < ws_.paneCount(); ++i) files << ws_.pane(i)->document()->path();
  ws_.setFolder(folderOf(path));
  updateRecentFiles(path);
  ws_.fillCrd(files);
}

}  // namespace qx
