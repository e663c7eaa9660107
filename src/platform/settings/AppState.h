#pragma once
// Application values shared by the workspace and the frame for the whole run.

namespace qx {

struct AppState {
  bool isBusy = false;          // a long image operation runs: the workspace refuses to close
  bool escPressed = false;      // Esc pressed in the workspace during a long operation
  bool panWindowShown = false;  // the pan window is shown for the current pane
  int selectionMode = 0;        // 0 none, -1 vertical, 2 horizontal, 1 rectangular, 3 freehand
  bool captureFromAllPanes = false;
  int pickRow = 0;
};

}  // namespace qx
