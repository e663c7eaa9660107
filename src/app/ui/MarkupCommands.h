#pragma once
// The frame's markup tool: "Open Markup Table" opens the single markup window for the
// current image and tells it when the current image changes. The window reaches the
// image through the actions given here, never through the frame.

#include "markup/ui/MarkupPaneActions.h"
#include "markup/ui/MarkupWindow.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class InterpretationCommands;
class SettingsStore;
class ToolCatalogue;

class MarkupCommands : public QObject {
  Q_OBJECT

 public:
  MarkupCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings,
                 InterpretationCommands& interpretation, QObject* parent = nullptr);

  // Opens the window, or brings the open one to the front.
  void openMarkupTable();
  MarkupWindow* window() const { return window_; }
  // The actions the window uses on the workspace's current image.
  MarkupImageActions imageActions();
  MarkupPaneActions& paneActions() { return paneActions_; }

 protected:
  // The frame's close: the open markup window closes first, as with its close box.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setFrameToolsEnabled(bool enabled);

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  InterpretationCommands& interpretation_;
  MarkupPaneActions paneActions_;
  QPointer<MarkupWindow> window_;
};

}  // namespace qx
