#pragma once
// The frame's "Digitize Curve" tool: opens the digitizing window over the current pane,
// with that image's depth registration and the curve scales table, and closes it when the
// current image changes or the frame closes (offering to save unsaved traces first).

#include "platform/imaging/DepthRegistration.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class InterpretationCommands;
class ToolCatalogue;

namespace digitize {
class DigitizeWindow;
}

class DigitizeCommands : public QObject {
  Q_OBJECT

 public:
  DigitizeCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                   InterpretationCommands& interpretation,
                   QObject* parent = nullptr);

  // The depth registration of the current pane's image: rows to depths for the tool.
  DepthRegistration currentRegistration() const;
  // Opens the window on the current pane (a message when there is no image or no index).
  void openDigitizer();
  digitize::DigitizeWindow* window() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString currentPath() const;
  // Closes the window as the workspace changes (it may ask and be kept open).
  void endWindow();

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  InterpretationCommands& interpretation_;
  QPointer<digitize::DigitizeWindow> window_;
  bool keptOpen_ = false;  // the user kept the window during the change under way
};

}  // namespace qx
