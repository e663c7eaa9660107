/*
 * Registers the commands that act on all of the workspace's images, each as a lambda that calls
 * into the workspace. Black and white, combine and resize emit imagePropertiesChanged afterwards.
 * Only black and white and combine are bound as needing an image.
 */
#include "app/ui/AdjustCommands.h"

#include "app/CommandRegistry.h"
#include "convert/ui/AdjustWindow.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

AdjustCommands::AdjustCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                               SettingsStore& settings, QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings) {
  commands.bind(QStringLiteral("ID_ColorBW"), [this] {
    ws_.doBlackWhite();
    emit imagePropertiesChanged();
  }, CommandRegistry::Needs::Image);
  commands.bind(QStringLiteral("ID_Combine"), [this] {
    ws_.setCombineGap(tools_.text(QStringLiteral("ID_SegmentGap")));  // the gap as the field shows it
    ws_.combineFilesSbS();
    emit imagePropertiesChanged();
  }, CommandRegistry::Needs::Image);
  commands.bindToggle(QStringLiteral("ID_Transparent"), [this](bool on) { transparentCommand(on); });
  commands.bind(QStringLiteral("ID_Resize"), [this] {
    showAdjustWindow();
    // Emitted even when no window opened, because showAdjustWindow returns early when there is no
    // image.
    emit imagePropertiesChanged();
  });
  commands.bindToggle(QStringLiteral("ID_Palette"), [this](bool on) { ws_.setFixedCombinePalette(on); });
}

void AdjustCommands::transparentCommand(bool on) {
  // The annotation selection tool is switched off first, whichever way the overlay goes.
  tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
  if (ws_.scrollLock()) ws_.setScrollLock(false);  // the overlay and scroll lock exclude each other
  ws_.setOverlay(on);
}

void AdjustCommands::showAdjustWindow() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return;
  // Runs modally on the stack, so the window is destroyed when exec returns.
  AdjustWindow window(ws_, settings_, ws_.window());
  window.exec();
}

}  // namespace qx
