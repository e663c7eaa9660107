#include "app/ui/DigitizeCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/InterpretationCommands.h"
#include "digitize/DigitizeJob.h"
#include "digitize/ui/DigitizeWindow.h"
#include "interpretation/CurveScale.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QEvent>
#include <QTimer>

namespace qx {

DigitizeCommands::DigitizeCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                                   InterpretationCommands& interpretation, QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), interpretation_(interpretation) {
  // The window works on one image: another current image, a closed image or a newly
  // loaded set ends it, after it offered to save unsaved traces (Cancel keeps it open on
  // its own image). A click on its own image makes that image current again, which
  // leaves the window and its traces as they are.
  const auto end = [this] { endWindow(); };
  connect(&ws_, &ImageWorkspace::currentPaneChanged, this, [this] {
    if (window_ && ws_.currentPane() != window_->pane()) endWindow();
  });
  connect(&ws_, &ImageWorkspace::paneCountChanged, this, end);
  connect(&ws_, &ImageWorkspace::setLoadEnded, this, end);
  if (ws_.window()) ws_.window()->installEventFilter(this);
  commands.bind(QStringLiteral("ID_Digitize"), [this] { openDigitizer(); }, CommandRegistry::Needs::Image);
}

void DigitizeCommands::endWindow() {
  // One change of the workspace may signal several times (another set: panes closed,
  // another current pane, the load ended): the user who kept the window is asked once.
  if (!window_ || keptOpen_) return;
  if (window_->close()) return;
  keptOpen_ = true;
  QTimer::singleShot(0, this, [this] { keptOpen_ = false; });
}

bool DigitizeCommands::eventFilter(QObject* watched, QEvent* event) {
  // The frame closing: unsaved traces are offered first, and Cancel keeps the program open.
  if (event->type() == QEvent::Close && watched == ws_.window() && window_ && !window_->close()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

digitize::DigitizeWindow* DigitizeCommands::window() const { return window_.data(); }

DepthRegistration DigitizeCommands::currentRegistration() const {
  return interpretation_.registration();
}

QString DigitizeCommands::currentPath() const {
  const ImagePane* pane = ws_.currentPane();
  return pane ? pane->document()->path() : QString();
}

void DigitizeCommands::openDigitizer() {
  if (window_) {
    window_->show();
    window_->raise();
    return;
  }
  ImagePane* pane = ws_.currentPane();
  if (!pane || !pane->hasImage()) {
    prompts().inform(QStringLiteral("Open a log image first."), digitize::DigitizeText::Title);
    return;
  }
  const DepthRegistration registration = currentRegistration();
  if (const QString problem = digitize::registrationProblem(registration); !problem.isEmpty()) {
    prompts().inform(problem, digitize::DigitizeText::Title, Icon::Warning);
    return;
  }
  window_ = new digitize::DigitizeWindow(pane, registration, loadCurveScales(curveScalesPath()), currentPath(),
                                         pane->document()->comment(3), ws_.window());
  // F1 anywhere in the window gives its own topic, not the frame's.
  HelpContext::setHelpContext(window_, HelpId::Digitize);
  window_->show();
}

}  // namespace qx
