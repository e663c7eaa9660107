#pragma once
// The frame's conversion tools: text made into an image.

#include <QObject>
#include <QString>
#include <QStringList>

namespace qx {

class ImageWorkspace;
class SettingsStore;

class ConvertCommands : public QObject {
  Q_OBJECT

 public:
  ConvertCommands(ImageWorkspace& workspace, SettingsStore& settings, QObject* parent = nullptr);

  // Runs the action of one of toolIds(); false for any other id.
  bool run(const QString& lowerId);
  static QStringList toolIds();

  // Shows the text-to-image window modally.
  void textToImage();

 private:
  ImageWorkspace& ws_;
  SettingsStore& settings_;
};

}  // namespace qx
