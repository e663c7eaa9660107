#include "app/ui/PrintCommands.h"

#include "printing/ui/PrintWindow.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

namespace {
bool gPreviewOnOpen = false;
}

PrintCommands::PrintCommands(ImageWorkspace& workspace, SettingsStore& settings, QObject* parent)
    : QObject(parent), ws_(workspace), settings_(settings) {}

QStringList PrintCommands::toolIds() { return {QStringLiteral("ID_Print"), QStringLiteral("ID_PrintPreview")}; }

bool PrintCommands::previewOnOpen() { return gPreviewOnOpen; }

bool PrintCommands::run(const QString& id, int) {
  if (id == QLatin1String("id_print")) {
    if (ws_.pane(0) && ws_.pane(0)->hasImage()) showPrintWindow(false);
  } else if (id == QLatin1String("id_printpreview")) {
    showPrintWindow(true);
  } else {
    return false;
  }
  return true;
}

void PrintCommands::showPrintWindow(bool preview) {
  gPreviewOnOpen = preview;
  PrintWindow window(ws_, settings_, preview, ws_.window());
  window.exec();
  gPreviewOnOpen = false;
}

}  // namespace qx
