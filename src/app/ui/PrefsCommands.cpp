#include "app/ui/PrefsCommands.h"

#include "prefs/ui/LinksWindow.h"
#include "prefs/ui/PreferencesWindow.h"

namespace qx {

PrefsCommands::PrefsCommands(SettingsStore& settings, QWidget* dialogParent, QObject* parent)
    : QObject(parent), settings_(settings), dialogParent_(dialogParent) {}

QStringList PrefsCommands::toolIds() { return {QStringLiteral("ID_Preferences"), QStringLiteral("ID_WWWLinks")}; }

bool PrefsCommands::run(const QString& lowerId) {
  if (lowerId == QLatin1String("id_preferences")) {
    preferences();
  } else if (lowerId == QLatin1String("id_wwwlinks")) {
    links();
  } else {
    return false;
  }
  return true;
}

void PrefsCommands::preferences() {
  PreferencesWindow window(settings_, dialogParent_ ? dialogParent_->window() : nullptr);
  window.exec();
}

void PrefsCommands::links() {
  LinksWindow window(settings_, dialogParent_ ? dialogParent_->window() : nullptr);
  window.exec();
}

}  // namespace qx
