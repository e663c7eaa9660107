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
  PropertiesWindow window(ws_, settings_, ws_.window(), ownFile);
  // Only the workspace's current image can change; a file of its own is no pane's.
  if (ownFile.isEmpty())
    connect(window.applyButton(), &QPushButton::clicked, this, &PropertiesCommands::imageChanged);
  window.exec();
}

}  // namespace qx
