#pragma once
// The frame's conversion tools: text made into an image.

#include <QObject>
#include <QString>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class SettingsStore;

class ConvertCommands : public QObject {
  Q_OBJECT

 public:
  ConvertCommands(CommandRegistry& commands, ImageWorkspace& workspace, SettingsStore& settings,
                  QObject* parent = nullptr);

  // Shows the text-to-image window modally.
  void textToImage();

 private:
  ImageWorkspace& ws_;
  SettingsStore& settings_;
};

}  // namespace qx
