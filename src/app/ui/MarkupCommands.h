#pragma once
// The frame's markup tool: "Open Markup Table" opens the single markup window for the
// current image and tells it when the current image changes. The window reaches the
// image through the actions given here, never through the frame: they act on the log
// (document) that was current when the window opened, wherever its pane is now, and
// say so instead of acting on another log once no pane shows it.

#include "markup/ui/MarkupPaneActions.h"
#include "markup/ui/MarkupWindow.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace qx {

class CommandRegistry;
class Document;
class ImageWorkspace;
class ImagePane;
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
  // The actions the window uses on its log.
  MarkupImageActions imageActions();
  // The log the open window acts on (null before it opened).
  const std::shared_ptr<Document>& document() const { return doc_; }
  MarkupPaneActions& paneActions() { return paneActions_; }

 protected:
  // The frame's close: the open markup window closes first, as with its close box.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setFrameToolsEnabled(bool enabled);
  // The pane showing the window's log; null, after saying so over the window, when none
  // does any more.
  ImagePane* logPane();

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  InterpretationCommands& interpretation_;
  MarkupPaneActions paneActions_;
  QPointer<MarkupWindow> window_;
  std::shared_ptr<Document> doc_;  // the current log when the window opened
};

}  // namespace qx
