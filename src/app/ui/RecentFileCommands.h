#pragma once
// The recent-files entries of the File menu (ID_MRU1 .. ID_MRU4): the list kept in step
// with the menu and the settings, and reopening a file from it.

#include "app/RecentFiles.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class SettingsStore;
class ToolCatalogue;

class RecentFileCommands : public QObject {
  Q_OBJECT

 public:
  RecentFileCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                     SettingsStore& settings,
                     QObject* parent = nullptr);

  // Start-up: the list as stored, tidied and shown.
  void readAtStartup();
  // Tidies the list, adds the path when it names an existing file, refreshes the menu
  // and stores the list.
  void updateRecentFiles(const QString& path);
  // Captions, tooltips and visibility of the four menu entries; the settings.
  void refreshRecentMenu();
  // The click on entry n (1..4): the file replaces the first image of the set and the set
  // is loaded again. Unsaved changes are asked about first.
  void chooseRecentFile(int n);

  const RecentFiles& list() const { return recent_; }

 private:
  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  RecentFiles recent_;
};

}  // namespace qx
