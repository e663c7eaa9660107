#pragma once
// The frame's commands that change the images of the workspace as a whole: black and
// white, combining all images into one, the transparent overlay and the image
// adjustment window.

#include <QObject>
#include <QString>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class SettingsStore;
class ToolCatalogue;

class AdjustCommands : public QObject {
  Q_OBJECT

 public:
  AdjustCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings,
                 QObject* parent = nullptr);

  void transparentCommand(bool on);
  void showAdjustWindow();

 signals:
  // The current image's size or depth changed.
  void imagePropertiesChanged();

 private:
  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
};

}  // namespace qx
