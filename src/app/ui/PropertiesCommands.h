#pragma once
// The frame's file properties tool: the "Properties" window on the current file.

#include <QObject>
#include <QString>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class SettingsStore;

class PropertiesCommands : public QObject {
  Q_OBJECT

 public:
  PropertiesCommands(CommandRegistry& commands, ImageWorkspace& workspace, SettingsStore& settings,
                     QObject* parent = nullptr);

  // Shows the properties window modally: on the workspace's current file and pane, or,
  // given a file (a segment shown in the segment window), on that file alone.
  void showProperties(const QString& ownFile = {});

 signals:
  // Apply changed the current image (depth or resolution).
  void imageChanged();

 private:
  ImageWorkspace& ws_;
  SettingsStore& settings_;
};

}  // namespace qx
