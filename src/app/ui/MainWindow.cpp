#include "app/ui/MainWindow.h"

#include "app/ui/PrintCommands.h"

#include "app/CommandLine.h"
#include "app/FrameCatalogue.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/RecentFileCommands.h"
#include "app/ui/InterpretationCommands.h"
#include "platform/tools/ToolCatalogue.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/StatusPanel.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "workspace/MemoryCheck.h"
#include "workspace/ui/ImageWorkspace.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qx {

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), tools_(std::make_unique<ToolCatalogue>(frameCatalogue())) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Tarvek Quorlex"));
  tools_->install(this);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  workspace_ = new ImageWorkspace(settings_, state_, *this, central);
  status_ = new StatusPanel(central);
  layout->addWidget(workspace_, 1);
  layout->addWidget(status_);
  setCentralWidget(central);
  commands_ = new FrameCommands(*tools_, *workspace_, settings_, state_, this);
  connect(commands_, &FrameCommands::exitRequested, this, &QWidget::close);
  connect(commands_, &FrameCommands::aboutRequested, this, &MainWindow::showAbout);
  connect(commands_, &FrameCommands::statusLineToggled, status_, &QWidget::setVisible);
  connect(commands_, &FrameCommands::imagePropertiesChanged, this, [this] {
    const ImagePane* p = workspace_->currentPane();
    status_->setCaption(p && p->hasImage() ? imagePropertiesText(p->bitmap()) : QString());
  });
  bindWorkspaceModes();
  // F1 in the workspace gives the pan window's topic while the pan window tool is pressed.
  if (QAction* pan = tools_->action(QStringLiteral("ID_ViewPanWindow")))
    connect(pan, &QAction::toggled, workspace_, [this](bool on) {
      HelpContext::setHelpContext(workspace_, on ? HelpId::PanWindow : HelpId::Workspace);
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::bindWorkspaceModes() {
  // The workspace owns the zoom mode: the fit tool and the zoom box show it, and the fit
  // tool, pressed or released by anyone, sets it.
  connect(workspace_, &ImageWorkspace::zoomModeChanged, this, [this](bool fit, const QString& zoom) {
    const QString fitId = QStringLiteral("ID_DPIComp");
    tools_->setState(fitId, fit ? 1 : 0);
    tools_->setTooltip(fitId, fit ? QStringLiteral("Show Images at Native Width") : QStringLiteral("Fit Images to Full Screen Width"));
    if (tools_->text(QStringLiteral("ID_ZoomList")) != zoom) tools_->setText(QStringLiteral("ID_ZoomList"), zoom);
  });
  if (QAction* fit = tools_->action(QStringLiteral("ID_DPIComp")))
    connect(fit, &QAction::toggled, workspace_, &ImageWorkspace::setFitToWidth);
  // The other modes: their tools' clicks call the workspace's setters (the command
  // registry's handlers); these show the modes, however they changed.
  connect(workspace_, &ImageWorkspace::scrollLockChanged, this, [this](bool on) {
    const QString id = QStringLiteral("ID_ScrollLock");
    tools_->setState(id, on ? 1 : 0);
    tools_->setTooltip(id, on ? QStringLiteral("Unlock Window Scrolling") : QStringLiteral("Lock Window Scrolling"));
    // The overlay waits while the panes scroll together, also when a new set ended it.
    tools_->setEnabled(QStringLiteral("ID_Transparent"), !on && commands_->isWired(QStringLiteral("ID_Transparent")));
  });
  connect(workspace_, &ImageWorkspace::scrollByDepthChanged, this,
          [this](bool on) { tools_->setState(QStringLiteral("ID_ScrollByDepth"), on ? 1 : 0); });
  connect(workspace_, &ImageWorkspace::overlayChanged, this, [this](bool on) {
    const QString id = QStringLiteral("ID_Transparent");
    tools_->setState(id, on ? 1 : 0);
    tools_->setTooltip(id, on ? QStringLiteral("Turn Overlay Off") : QStringLiteral("Overlay Images"));
  });
  connect(workspace_, &ImageWorkspace::fixedCombinePaletteChanged, this,
          [this](bool on) { tools_->setState(QStringLiteral("ID_Palette"), on ? 1 : 0); });
  connect(workspace_, &ImageWorkspace::combineGapChanged, this, [this](const QString& inches) {
    const QString id = QStringLiteral("ID_SegmentGap");
    if (tools_->text(id) != inches) tools_->setText(id, inches);
  });
}

int MainWindow::menuBarHeight() const { return menuBar() ? menuBar()->sizeHint().height() : 19; }

void MainWindow::setFrameCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::setStatusVisible(bool visible) { status_->setVisible(visible); }

void MainWindow::setStatusProgress(int percent, bool whiteText) {
  status_->setPercent(percent);
  status_->setWhiteText(whiteText);
}

void MainWindow::setStatusCaption(const QString& caption) { status_->setCaption(caption); }

bool MainWindow::showStatusLineChecked() const { return tools_->state(QStringLiteral("ID_ShowStatusLine")) == 1; }

void MainWindow::enableImageCommands(bool on) { commands_->enableImageCommands(on); }

void MainWindow::setToolEnabled(const QString& id, bool on) { tools_->setEnabled(id, on && commands_->isWired(id)); }

void MainWindow::showAnnSelectChecked() { tools_->setState(QStringLiteral("ID_AnnSelect"), 1); }

void MainWindow::clearSegmentationModes() { commands_->clearSegmentationModes(); }

void MainWindow::setSaveAllVisible(bool visible) { tools_->setVisible(QStringLiteral("ID_SaveAllAs"), visible); }


void MainWindow::setMultiImageToolsVisible(bool visible) {
  for (const char* id : {"ID_ScrollLock", "ID_ScrollByDepth", "ID_Transparent", "ID_Combine"})
    tools_->setVisible(QString::fromLatin1(id), visible);
}

bool MainWindow::panWindowChecked() const { return tools_->state(QStringLiteral("ID_ViewPanWindow")) == 1; }

void MainWindow::setPanWindowChecked(bool checked) {
  const QString id = QStringLiteral("ID_ViewPanWindow");
  tools_->setState(id, checked ? 1 : 0);
  tools_->setTooltip(id, checked ? QStringLiteral("Close Pan Window") : QStringLiteral("Show Pan Window"));
}

void MainWindow::showPaneMenu(const QPoint& globalPos) { tools_->popupMenu(QStringLiteral("ID_PopUpImage"), globalPos); }

AboutWindow* MainWindow::aboutWindow() const { return about_.data(); }

void MainWindow::showAbout() {
  // One About window at a time: asking again brings the open one forward.
  if (about_) {
    about_->show();
    about_->bringForward();
    return;
  }
  about_ = new AboutWindow(this);
  about_->setAttribute(Qt::WA_DeleteOnClose);
  about_->show();
}

bool MainWindow::startupSequence(const QString& commandLine, const QStringList& arguments) {
  try {
    // 1, 2: maximised frame; the workspace starts empty.
    setWindowState(windowState() | Qt::WindowMaximized);
    workspace_->setFolder(QString());
    // 3: help for the frame's controls.
    HelpContext::installF1Handler();
    HelpContext::setHelpContext(this, HelpId::Frame);
    HelpContext::setHelpContext(workspace_, HelpId::Workspace);
    HelpContext::setHelpContext(status_, HelpId::StatusPanel);
    // 7: the curve scales file and the curve list.
    commands_->interpretation().loadScales();
    // 8: a stale toolbar layout is removed.
    const QString toolbarSave = programFile(ProgramFile::ToolbarSave);
    if (QFile::exists(toolbarSave)) QFile::remove(toolbarSave);
    // 9: the first links table becomes the defaults copy, once.
    const QString linksTable = programFile(ProgramFile::LinksTable);
    const QString linksDefault = programFile(ProgramFile::LinksDefault);
    if (QFile::exists(linksTable) && !QFile::exists(linksDefault)) QFile::copy(linksTable, linksDefault);
    // 10, 11: no image yet; nothing runs.
    state_.isBusy = false;
    // 12: the restore position is centred on the screen.
    if (const QScreen* s = screen()) {
      const QRect g = s->availableGeometry();
      const QSize size(g.width() * 3 / 4, g.height() * 3 / 4);
      setGeometry(QRect(g.left() + (g.width() - size.width()) / 2, g.top() + (g.height() - size.height()) / 2,
                        size.width(), size.height()));
      setWindowState(windowState() | Qt::WindowMaximized);
    }
    // 6: the curve values bar starts hidden.
    tools_->setToolBarVisible(kCurveValuesToolBar, false);
    // 10, 14 to 17: tool states; the status panel is hidden until the next long operation.
    commands_->applyStartupStates();
    status_->hide();
    // 18: the recent-files list as stored, tidied.
    commands_->recentFiles().readAtStartup();
    // 19: the workspace is shown.
    workspace_->show();
    // 20: files named on the command line open as a set.
    const QString line = commandLine.trimmed();
    if (!line.isEmpty()) {
      // They take the road of the open command (plots are converted first); that puts
      // the answer's files in reverse order, so they are handed over last first. The
      // arguments themselves are used when given: a path holding a double quote cannot
      // pass through the text.
      FileSet named;
      if (arguments.isEmpty())
        parseCommand(line, named);
      else
        fileListFromArguments(arguments, named);
      QStringList paths = named.paths;
      std::reverse(paths.begin(), paths.end());
      commands_->openFiles(paths);
    }
    // 21
    if (workspace_->isVisible()) workspace_->setFocus();
  } catch (const AppError& e) {
    prompts().inform(QStringLiteral("Unexpected error during Quorlex load. Error was :") + e.text(), QStringLiteral("Error!"),
                     Icon::Error);
    return false;
  } catch (const std::exception& e) {
    prompts().inform(QStringLiteral("Unexpected error during Quorlex load. Error was :") + QString::fromLocal8Bit(e.what()),
                     QStringLiteral("Error!"), Icon::Error);
    return false;
  }
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!workspace_->requestClose()) {
    event->ignore();
    return;
  }
  shutdownSequence();
  event->accept();
}

void MainWindow::shutdownSequence() {
  // The help viewer quits; every other window closes, the most recent first.
  HelpViewer::quit();
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it)
    if (*it != this && (*it)->isVisible()) (*it)->close();
  settings_.sync();
}

bool MainWindow::printPreviewOpen() const { return PrintCommands::previewOnOpen(); }

}  // namespace qx
