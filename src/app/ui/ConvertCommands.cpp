/*
 * Binds the text-to-image command to a modal window built on the stack over the workspace's
 * window, so the window is destroyed when exec returns.
 */
#include "app/ui/ConvertCommands.h"

#include "app/CommandRegistry.h"
#include "convert/ui/TextToImageWindow.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

ConvertCommands::ConvertCommands(CommandRegistry& commands, ImageWorkspace& workspace, SettingsStore& settings,
                                 QObject* parent)
    : QObject(parent), ws_(workspace), settings_(settings) {
  commands.bind(QStringLiteral("ID_textToTiff"), [this] { textToImage(); });
}

void ConvertCommands::textToImage() {
  TextToImageWindow window(ws_, settings_, ws_.window());
  window.exec();
}

}  // namespace qx
