/*
 * Opens a single markup data table window for the current pane's log and gives it, through
 * MarkupImageActions, the callbacks that act on the frame. doc_ fixes the log the table was opened
 * for. Drawing and moving go to whichever pane shows that log, using the depth index and pairs
 * that InterpretationCommands reports for it. paneActions_ keeps the pane backup behind the
 * table's keep, restore and release actions. An event filter closes the table when the workspace's
 * window closes, and destroying the window releases doc_.
 */
#include "app/ui/MarkupCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/InterpretationCommands.h"
#include "convert/ui/TextToImageWindow.h"
#include "markup/MarkupRenderer.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>

namespace qx {

MarkupCommands::MarkupCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                               SettingsStore& settings,
                               InterpretationCommands& interpretation, QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings), interpretation_(interpretation),
      paneActions_(&settings) {
  connect(&ws_, &ImageWorkspace::currentPaneChanged, this, [this] {
    // A change of current pane is passed on to an open table. doc_ stays the log the table opened
    // for.
    if (window_) window_->currentImageChanged();
  });
  if (ws_.window()) ws_.window()->installEventFilter(this);
  commands.bind(QStringLiteral("ID_index"), [this] { openMarkupTable(); }, CommandRegistry::Needs::Image);
}

bool MarkupCommands::eventFilter(QObject* watched, QEvent* event) {
  // The base filter's result is returned, so the close event still goes through.
  if (event->type() == QEvent::Close && watched == ws_.window() && window_) window_->close();
  return QObject::eventFilter(watched, event);
}

MarkupImageActions MarkupCommands::imageActions() {
  MarkupImageActions a;
  // An empty path is returned when no log was fixed at opening.
  a.currentImagePath = [this]() -> QString { return doc_ ? doc_->path() : QString(); };
  a.depthIndexReady = [this] { return doc_ && interpretation_.depthIndexShown(*doc_); };
  a.showTextToImage = [this] {
    TextToImageWindow window(ws_, settings_, ws_.window());
    window.exec();
  };
  a.showHelp = [](int contextId) { HelpViewer::instance()->showTopic(contextId); };
  a.keepBackup = [this] { paneActions_.keepBackup(ws_.paneShowing(doc_.get())); };
  a.restoreBackup = [this] { paneActions_.restore(); };
  a.releaseBackup = [this] { paneActions_.release(); };
  a.draw = [this](const markup::MarkupTable& table) {
    // Nothing is drawn while a depth field of the frame (for the current log) is empty.
    if (!doc_ || !interpretation_.depthIndexShown(*doc_)) return;
    // A long table fills the status panel as it is drawn; a confirmed Esc stops it, the
    // items drawn so far staying (Undo takes them away).
    ImagePane* pane = logPane();
    if (!pane) return;
    // Counts the items the draw could not place, which are reported after drawing ends.
    int skipped = 0;
    // No return lies between the two calls, so progress always ends after the draw.
    ws_.beginProgress();
    const QString problem = paneActions_.draw(pane, interpretation_.depthIndexOf(*doc_), table,
                                              interpretation_.depthPairsOf(*doc_), ws_.paneProgress(pane), &skipped);
    ws_.endProgress();
    if (!problem.isEmpty()) {
      prompts().inform(window_.data(), problem, QStringLiteral("Markup Data Table"), Icon::Information);
      return;
    }
    if (skipped > 0)
      prompts().inform(window_.data(), markup::skippedItemsText(skipped), QStringLiteral("Markup Data Table"),
                       Icon::Information);
    // The log is only marked changed when the draw left something to undo.
    if (!paneActions_.undo().isEmpty()) doc_->setChanged(true);
  };
  a.moveToDepth = [this](const markup::MarkupItem& item) {
    // logPane already informs the user when the log is no longer open.
    if (ImagePane* pane = logPane())
      paneActions_.moveToDepth(pane, interpretation_.depthIndexOf(*doc_), item, interpretation_.depthPairsOf(*doc_));
  };
  return a;
}

ImagePane* MarkupCommands::logPane() {
  // The pane is found by document rather than taking the current pane, so the table keeps acting
  // on its own log after the user switches panes.
  if (ImagePane* pane = ws_.paneShowing(doc_.get())) return pane;
  const QString name = doc_ ? QFileInfo(doc_->shownName()).fileName() : QString();
  prompts().inform(window_.data(),
                   QStringLiteral("The image this markup table was opened for (") + name +
                       QStringLiteral(") is no longer open; close the table and open it again for another image."),
                   QStringLiteral("Markup Data Table"), Icon::Information);
  return nullptr;
}

void MarkupCommands::openMarkupTable() {
  if (window_) {
    window_->show();
    window_->raise();
    window_->activateWindow();
    return;
  }
  // The log is fixed when the window opens. While the window exists, opening the table again only
  // brings it forward and keeps that log.
  doc_ = ws_.currentPane() ? ws_.currentPane()->document() : nullptr;
  window_ = new MarkupWindow(settings_, imageActions(), ws_.window());
  connect(window_, &MarkupWindow::frameToolsEnabled, this, &MarkupCommands::setFrameToolsEnabled);
  // A log closed meanwhile is not kept alive by a closed window.
  connect(window_, &QObject::destroyed, this, [this] { doc_.reset(); });
  window_->show();
  window_->open();
}

void MarkupCommands::setFrameToolsEnabled(bool enabled) {
  // Every toolbar and the menu bar are switched together.
  for (const QString& name : tools_.toolBarNames())
    if (QToolBar* bar = tools_.toolBar(name)) bar->setEnabled(enabled);
  if (tools_.menuBar()) tools_.menuBar()->setEnabled(enabled);
}

}  // namespace qx
