#pragma once
// The frame's commands that change or write images: saving, the clipboard, the
// annotation tools, burning annotations in and reversing the log direction.

#include <QObject>
#include <QString>
#include <functional>

#include "workspace/SaveChanges.h"

namespace qx {

class CommandRegistry;
class ImagePane;
class ImageWorkspace;
class InterpretationCommands;
class SettingsStore;
class ToolCatalogue;

class ImageCommands : public QObject {
  Q_OBJECT

 public:
  // clearSegmentationModes: the frame's, run when a saved pane is opened again.
  ImageCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings,
                InterpretationCommands& interpretation, std::function<void()> clearSegmentationModes,
                QObject* parent = nullptr);

  void save(bool saveAs);
  void saveAll();
  void annotationSelect(bool on);
  void annotationTool(int code, bool on);
  void burnIn();
  void imageFlip();

 private:
  PaneSaveHooks saveHooks() const;

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  InterpretationCommands& interpretation_;
  std::function<void()> clearSegmentationModes_;
};

}  // namespace qx
