#pragma once
// The frame's printing commands: Print opens the print window with its options only,
// Print Preview opens it with the preview built.

#include <QObject>
#include <QString>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class SettingsStore;

class PrintCommands : public QObject {
  Q_OBJECT

 public:
  PrintCommands(CommandRegistry& commands, ImageWorkspace& workspace, SettingsStore& settings,
                QObject* parent = nullptr);

  // Shows the print window modally; preview: built at once.
  void showPrintWindow(bool preview);
  // True while the print window opened by Print Preview is shown.
  static bool previewOnOpen();

 private:
  ImageWorkspace& ws_;
  SettingsStore& settings_;
};

}  // namespace qx
