#pragma once
// The frame's depth registration tools: the "Depth Pair" pick field of the pane menu, the
// "Depth Pairs" window of the Tools menu and the "Scroll by Depth" mode of scroll lock.

#include "platform/imaging/DepthRegistration.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace qx {

class CommandRegistry;
class DepthPairsWindow;
class ImageWorkspace;
class InterpretationCommands;
class SettingsStore;
class ToolCatalogue;
struct AppState;

class DepthPairsCommands : public QObject {
  Q_OBJECT

 public:
  DepthPairsCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                     SettingsStore& settings, AppState& state,
                     InterpretationCommands& interpretation, QObject* parent = nullptr);

  // The Depth Pair field was left: when the user typed a depth into it, a pair at the row
  // of the last right click joins the current pairs (or the two picks of the index).
  void pairFieldLeft();
  // Opens the Depth Pairs window on the current image's pairs (non-modal; one at a time).
  DepthPairsWindow* showWindow();
  // Stores pairs for the current image (empty: removes them); false after a message.
  bool store(const DepthRegistration& pairs);
  // The pairs the current image has, or picks waiting for a second pair.
  DepthRegistration currentPairs() const;

  void scrollByDepthCommand(bool on);

 private:
  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  AppState& state_;
  InterpretationCommands& interpretation_;
  bool typed_ = false;
  DepthRegistration waiting_;  // a single picked pair, for waitingFile_
  QString waitingFile_;
  QPointer<DepthPairsWindow> window_;
};

}  // namespace qx
