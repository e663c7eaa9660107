/*
 * Binds Print and Print Preview to one modal print window, and keeps a file-wide flag, read
 * through previewOnOpen, that says whether the window now shown was opened for preview.
 */
#include "app/ui/PrintCommands.h"

#include "app/CommandRegistry.h"
#include "printing/ui/PrintWindow.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

namespace {
bool gPreviewOnOpen = false;
}

PrintCommands::PrintCommands(CommandRegistry& commands, ImageWorkspace& workspace, SettingsStore& settings,
                             QObject* parent)
    : QObject(parent), ws_(workspace), settings_(settings) {
  commands.bind(QStringLiteral("ID_Print"), [this] {
    // Print does nothing unless the first pane exists and holds an image.
    if (ws_.pane(0) && ws_.pane(0)->hasImage()) showPrintWindow(false);
  }, CommandRegistry::Needs::Image);
  commands.bind(QStringLiteral("ID_PrintPreview"), [this] { showPrintWindow(true); }, CommandRegistry::Needs::Image);
}

bool PrintCommands::previewOnOpen() { return gPreviewOnOpen; }

void PrintCommands::showPrintWindow(bool preview) {
  // The flag is set before the window is built and cleared once exec returns, so it reads true
  // only while a preview window is up.
  gPreviewOnOpen = preview;
  PrintWindow window(ws_, settings_, preview, ws_.window());
  window.exec();
  gPreviewOnOpen = false;
}

}  // namespace qx
