/*
 * Binds the preferences and links commands to two modal windows, each built on the settings store
 * and shown over the top-level window of the given dialog parent, or with no parent when none was
 * given.
 */
#include "app/ui/PrefsCommands.h"

#include "app/CommandRegistry.h"
#include "prefs/ui/LinksWindow.h"
#include "prefs/ui/PreferencesWindow.h"

namespace qx {

PrefsCommands::PrefsCommands(CommandRegistry& commands, SettingsStore& settings, QWidget* dialogParent, QObject* parent)
    : QObject(parent), settings_(settings), dialogParent_(dialogParent) {
  commands.bind(QStringLiteral("ID_Preferences"), [this] { preferences(); });
  commands.bind(QStringLiteral("ID_WWWLinks"), [this] { links(); });
}

void PrefsCommands::preferences() {
  // The window lives on the stack only while exec runs, so each call shows a fresh dialog.
  PreferencesWindow window(settings_, dialogParent_ ? dialogParent_->window() : nullptr);
  window.exec();
}

void PrefsCommands::links() {
  LinksWindow window(settings_, dialogParent_ ? dialogParent_->window() : nullptr);
  window.exec();
}

}  // namespace qx
