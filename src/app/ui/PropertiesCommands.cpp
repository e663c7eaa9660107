/*
 * Binds Properties to a modal properties window on the current pane; for the workspace's own file,
 * each Apply repaints the first pane and emits imageChanged.
 */
#include "app/ui/PropertiesCommands.h"

#include "app/CommandRegistry.h"
#include "imagefiles/ui/PropertiesWindow.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QPushButton>

namespace qx {

PropertiesCommands::PropertiesCommands(CommandRegistry& commands, ImageWorkspace& workspace, SettingsStore& settings,
                                       QObject* parent)
    : QObject(parent), ws_(workspace), settings_(settings) {
  commands.bind(QStringLiteral("ID_PROP"), [this] { showProperties(); }, CommandRegistry::Needs::Image);
}

void PropertiesCommands::showProperties(const QString& ownFile) {
  PropertiesWindow window(ws_.currentPane(), settings_, ws_.window(), ownFile);
  // Only the current pane's log can change; a file of its own is no pane's.
  if (ownFile.isEmpty())
    connect(window.applyButton(), &QPushButton::clicked, this, [this] {
      if (ImagePane* first = ws_.pane(0)) first->update();
      emit imageChanged();
    });
  window.exec();
}

}  // namespace qx
