#include "app/ui/MainWindow.h"

#include "app/CommandLine.h"
#include "app/PathHelpers.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/StatusPanel.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qx {

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent) : QMainWindow(parent), settings_(settings) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Tarvek Quorlex"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  workspace_ = new ImageWorkspace(settings_, state_, *this, central);
  status_ = new StatusPanel(central);
  layout->addWidget(workspace_, 1);
  layout->addWidget(status_);
  setCentralWidget(central);
  buildMenus();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&Help Topics"), this, &MainWindow::showHelpContents);
  help->addAction(QStringLiteral("&About Quorlex"), this, &MainWindow::showAbout);
}

int MainWindow::menuBarHeight() const { return menuBar()->sizeHint().height(); }

void MainWindow::setFrameCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::setStatusVisible(bool visible) { status_->setVisible(visible); }

void MainWindow::setStatusProgress(int percent, bool whiteText) {
  status_->setPercent(percent);
  status_->setWhiteText(whiteText);
}

void MainWindow::setStatusCaption(const QString& caption) { status_->setCaption(caption); }

void MainWindow::enableImageCommands(bool on) {
  for (QAction* a : imageActions_) a->setEnabled(on);
}

void MainWindow::showAbout() {
  auto* about = new AboutWindow(this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->show();
}

void MainWindow::showHelpContents() { HelpViewer::instance()->showContents(); }

bool MainWindow::startupSequence(const QString& commandLine) {
  try {
    // 1, 2: maximised frame; the workspace starts empty.
    setWindowState(windowState() | Qt::WindowMaximized);
    workspace_->fileList.reset();
    // 3: help for the frame's controls.
    HelpContext::installF1Handler();
    HelpContext::setHelpContext(this, HelpId::Frame);
    HelpContext::setHelpContext(workspace_, HelpId::Workspace);
    HelpContext::setHelpContext(status_, HelpId::StatusPanel);
    // 8: a stale toolbar layout is removed.
    const QString toolbarSave = programFile(ProgramFile::ToolbarSave);
    if (QFile::exists(toolbarSave)) QFile::remove(toolbarSave);
    // 9: the first links table becomes the defaults copy, once.
    const QString linksTable = programFile(ProgramFile::LinksTable);
    const QString linksDefault = programFile(ProgramFile::LinksDefault);
    if (QFile::exists(linksTable) && !QFile::exists(linksDefault)) QFile::copy(linksTable, linksDefault);
    // 10, 11: no image yet; nothing runs.
    enableImageCommands(false);
    state_.isBusy = false;
    // 12: the restore position is centred on the screen.
    if (const QScreen* s = screen()) {
      const QRect g = s->availableGeometry();
      const QSize size(g.width() * 3 / 4, g.height() * 3 / 4);
      setGeometry(QRect(g.left() + (g.width() - size.width()) / 2, g.top() + (g.height() - size.height()) / 2,
                        size.width(), size.height()));
      setWindowState(windowState() | Qt::WindowMaximized);
    }
    // 15, 16: the segment gap field and "Fit to Width" from their settings.
    segmentGap = settings_.get(QStringLiteral("Segmentgap"), QStringLiteral("0"));
    bool ok = false;
    const int dpiComp = strictInteger(settings_.get(QStringLiteral("DPIComp"), QStringLiteral("0")), &ok);
    if (!ok)
      throw AppError(13, QStringLiteral("Type mismatch: DPIComp = ") + settings_.get(QStringLiteral("DPIComp")));
    fitToWidth = dpiComp != 0;
    // 17: the status panel is hidden until the next long operation.
    status_->hide();
    showStatusLine = int(leadingNumber(settings_.get(QStringLiteral("showstatus"), QStringLiteral("1")))) != 0;
    // 19: the workspace is shown.
    workspace_->show();
    // 20: files named on the command line open as a set.
    const QString line = commandLine.trimmed();
    if (!line.isEmpty()) {
      workspace_->fileList.reset();
      parseCommand(line, workspace_->fileList);
      workspace_->fillCrd();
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

}  // namespace qx
