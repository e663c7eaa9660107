#pragma once
// The frame's tools of preferences and links: the "Preferences" and "Tarvek www Links"
// windows.

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace qx {

class CommandRegistry;
class SettingsStore;

class PrefsCommands : public QObject {
  Q_OBJECT

 public:
  // dialogParent: the window the dialogs are shown over.
  PrefsCommands(CommandRegistry& commands, SettingsStore& settings, QWidget* dialogParent, QObject* parent = nullptr);

  void preferences();
  void links();

 private:
  SettingsStore& settings_;
  QWidget* dialogParent_;
};

}  // namespace qx
