#pragma once
// The frame's command dispatch: every click on a tool of the frame (menu entry, toolbar
// button, context-menu entry) arrives in toolClickDispatch, which runs the action the
// command registry holds for the tool's id with the common error treatment. Each command
// group binds its tools in the registry when it is made. Also the enabling rules of the
// frame's tools.

#include "app/CommandRegistry.h"
#include "imagefiles/ConversionList.h"

#include <QObject>
#include <QString>
#include <functional>

namespace qx {

class ImageWorkspace;
class ConvertCommands;
class DigitizeCommands;
class PropertiesCommands;
class AdjustCommands;
class DepthPairsCommands;
class ImageCommands;
class PrintCommands;
class InterpretationCommands;
class PrefsCommands;
class MarkupCommands;
class RecentFileCommands;
class SegmentCommands;
class SettingsStore;
class ToolCatalogue;
struct AppState;

class FrameCommands : public QObject {
  Q_OBJECT

 public:
  FrameCommands(ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings, AppState& state,
                QObject* parent = nullptr);

  void toolClickDispatch(const QString& id);
  InterpretationCommands& interpretation() const { return *interpretation_; }
  ImageCommands& imageCommands() const { return *imageCommands_; }
  RecentFileCommands& recentFiles() const { return *recentFiles_; }
  MarkupCommands& markupCommands() const { return *markupCommands_; }
  AdjustCommands& adjustCommands() const { return *adjustCommands_; }
  DepthPairsCommands& depthPairsCommands() const { return *depthPairs_; }
  SegmentCommands& segmentCommands() const { return *segmentCommands_; }
  DigitizeCommands& digitizeCommands() const { return *digitizeCommands_; }

  // Whether a tool is bound in the registry; the others stay disabled.
  bool isWired(const QString& id) const { return registry_.contains(id); }
  const CommandRegistry& registry() const { return registry_; }

  // Enabling helpers of the frame's tools.
  void enableImageCommands(bool on);
  void clearSegmentationModes();
  void setEditMenuEnable();
  void resetMousePointer();

  // The tool states of start-up: hidden and disabled tools, the fields from the settings.
  void applyStartupStates();

  // Opens one file into the current pane (mode 0) or a new pane right of it (mode 1).
  void AddImageToList(int mode);
  void openCommand();
  // Opens the files as the open command does with the dialog's answer (format checks,
  // plot conversion, recent files), replacing the set: also the files named when the
  // program starts.
  void openFiles(const QStringList& paths);

  // The file-dialog answer used by the open commands; replaced by tests.
  std::function<QStringList(int maxOpen, bool* cancelled)> chooseFiles;
  // Shows the conversion window for plot files chosen to open; replaced by tests.
  RunConversions runConversions;

 signals:
  void exitRequested();
  void aboutRequested();
  void statusLineToggled(bool visible);
  // The current image's size or depth changed: the status line shows its properties anew.
  void imagePropertiesChanged();

 private:
  // Runs one step of an action: errors 91, 438, 75 and 20136 skip the step, any other
  // error ends the action (rethrown).
  void step(const std::function<void()>& fn);
  void runAction(const QString& id);
  // Binds the tools the frame runs itself.
  void bindFrameTools();
  void rotateCommand();
  void scrollLockCommand(bool on);
  void panWindowCommand(bool on);
  void magnifierCommand(bool on);
  void applyZoomField();

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  AppState& state_;
  CommandRegistry registry_;  // before the groups, which bind their tools in it
  InterpretationCommands* interpretation_ = nullptr;
  ImageCommands* imageCommands_ = nullptr;
  ConvertCommands* convertCommands_ = nullptr;
  RecentFileCommands* recentFiles_ = nullptr;
  PrefsCommands* prefsCommands_ = nullptr;
  MarkupCommands* markupCommands_ = nullptr;
  PropertiesCommands* propertiesCommands_ = nullptr;
  PrintCommands* printCommands_ = nullptr;
  AdjustCommands* adjustCommands_ = nullptr;
  DepthPairsCommands* depthPairs_ = nullptr;
  SegmentCommands* segmentCommands_ = nullptr;
  DigitizeCommands* digitizeCommands_ = nullptr;
  bool scrollLockHintShown_ = false;
};

}  // namespace qx
