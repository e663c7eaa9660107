#include "app/ui/AdjustCommands.h"

#include "convert/ui/AdjustWindow.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

AdjustCommands::AdjustCommands(ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings, QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings) {}

QStringList AdjustCommands::toolIds() {
  // "ID_Palette" has no action: combining reads its state.
  return {QStringLiteral("ID_ColorBW"), QStringLiteral("ID_Combine"), QStringLiteral("ID_Transparent"),
          QStringLiteral("ID_Resize"), QStringLiteral("ID_Palette")};
}

bool AdjustCommands::run(const QString& id, int state) {
  if (id == QLatin1String("id_colorbw")) {
    ws_.doBlackWhite();
    emit imagePropertiesChanged();
  } else if (id == QLatin1String("id_combine")) {
    ws_.combineFilesSbS();
    emit imagePropertiesChanged();
  } else if (id == QLatin1String("id_transparent")) {
    transparentCommand(state == 1);
  } else if (id == QLatin1String("id_resize")) {
    showAdjustWindow();
    emit imagePropertiesChanged();
  } else if (id == QLatin1String("id_palette")) {
    // A state read by combining.
  } else {
    return false;
  }
  return true;
}

void AdjustCommands::transparentCommand(bool on) {
  const QString id = QStringLiteral("ID_Transparent");
  if (on) {
    tools_.setTooltip(id, QStringLiteral("Turn Overlay Off"));
    if (ws_.leadCurrent == 0 && ws_.paneCount() > 1) {
      ws_.leadCurrent = 1;
      ws_.makeMeCurrent();
      if (ImagePane* p = ws_.currentPane()) p->setFocus();
    }
  } else {
    tools_.setTooltip(id, QStringLiteral("Overlay Images"));
  }
  tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
  tools_.setState(QStringLiteral("ID_ScrollLock"), 0);
  if (!on && ws_.leadTrans < 0) return;
  ws_.makeTransparent(on ? 1 : 0);
}

void AdjustCommands::showAdjustWindow() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return;
  AdjustWindow window(ws_, settings_, ws_.window());
  window.exec();
}

}  // namespace qx
