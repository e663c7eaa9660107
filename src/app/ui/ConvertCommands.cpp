#include "app/ui/ConvertCommands.h"

#include "convert/ui/TextToImageWindow.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

ConvertCommands::ConvertCommands(ImageWorkspace& workspace, SettingsStore& settings, QObject* parent)
    : QObject(parent), ws_(workspace), settings_(settings) {}

QStringList ConvertCommands::toolIds() { return {QStringLiteral("ID_textToTiff")}; }

bool ConvertCommands::run(const QString& lowerId) {
  if (lowerId == QLatin1String("id_texttotiff")) {
    textToImage();
    return true;
  }
  return false;
}

void ConvertCommands::textToImage() {
  TextToImageWindow window(ws_, settings_, ws_.window());
  window.exec();
}

}  // namespace qx
