/*
 * Wires the segmentation commands: four toggles store a selection mode in the shared AppState,
 * Send To opens the modal segment window, and each pointer capture opens a segment preview.
 * enableSelectionTools switches the frame between segmenting (mode 0: most commands off,
 * crosshair, no auto-pan) and normal work (mode 1). The frame's hooks decide which tools may be
 * enabled and give the dialogs' parent. The public function members are handed on to each segment
 * window as it opens.
 */
#include "app/ui/SegmentCommands.h"

#include "app/CommandRegistry.h"
#include "app/FrameCatalogue.h"
#include "platform/settings/AppState.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "segments/SegmentStore.h"
#include "segments/ui/SegmentPreviewWindow.h"
#include "segments/ui/SegmentPrinting.h"
#include "segments/ui/SegmentWindow.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/PointerInteraction.h"

#include <QToolBar>

namespace qx {

SegmentCommands::SegmentCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                                 SettingsStore& settings,
                                 AppState& state, FrameHooks hooks, QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings), state_(state), hooks_(std::move(hooks)) {
  // Every completed capture leads to the preview.
  connect(&ws_.pointer(), &PointerInteraction::captured, this, &SegmentCommands::showSenderThing);
  // The workspace calls this when it closes an image, so the segment clean-up option runs for that
  // path with the current settings.
  ws_.segmentCleanUp = [this](const QString& path) { doCleanUpOption(path, settings_); };
  printSegment = [](const Raster& image) { ::qx::printSegment(image); };
  using Needs = CommandRegistry::Needs;
  commands.bind(QStringLiteral("ID_SendTo"), [this] { showSegmentWindow(); }, Needs::Image);
  // Each mode value is what segmentationTool stores in selectionMode: vertical bands use -1, and 0
  // means no mode.
  const struct {
    const char* id;
    int mode;
    const char* name;
  } kinds[] = {{"ID_SegWide", -1, "Vertical"}, {"ID_SegHigh", 2, "Horizontal"}, {"ID_SegRect", 1, "Rectangular"},
               {"ID_SegFree", 3, "Freehand"}};
  for (const auto& k : kinds) {
    const QString id = QString::fromLatin1(k.id);
    const QString name = QString::fromLatin1(k.name);
    // The lambda keeps its own copies of the id, name and mode, because the loop's locals end once
    // the binding is made.
    commands.bindToggle(id, [this, mode = k.mode, id, name](bool on) { segmentationTool(mode, on, id, name); },
                        Needs::Image);
  }
}

void SegmentCommands::segmentationTool(int mode, bool on, const QString& id, const QString& what) {
  if (on) {
    state_.selectionMode = mode;
    tools_.setTooltip(id, QStringLiteral("Turn ") + what + QStringLiteral(" Segmentation Off"));
    enableSelectionTools(0);
    return;
  }
  tools_.setTooltip(id, QStringLiteral("Turn ") + what + QStringLiteral(" Segmentation On"));
  state_.selectionMode = 0;
  // Releasing vertical segmentation hides the segment window.
  if (mode == -1 && segmentWindow_) segmentWindow_->hide();
  enableSelectionTools(1);
  if (hooks_.resetMousePointer) hooks_.resetMousePointer();
}

void SegmentCommands::enableSelectionTools(int mode) {
  auto enable = [this](const char* id, bool on) {
    const QString s = QString::fromLatin1(id);
    // A tool is enabled only when asked and, if an isWired hook is given, only when that hook
    // accepts its id; without the hook every tool asked for is enabled.
    tools_.setEnabled(s, on && (!hooks_.isWired || hooks_.isWired(s)));
  };
  if (mode == 0) {
    // Entering a mode clears the annotation-select and magnifier toggles and turns off
    // Transparent, the image commands and the File, Edit and Open entries, leaving the
    // segmentation tools usable.
    tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
    tools_.setState(QStringLiteral("ID_ViewMagnifier"), 0);
    tools_.setEnabled(QStringLiteral("ID_Transparent"), false);
    if (hooks_.enableImageCommands) hooks_.enableImageCommands(false);
    for (const char* id : {"ID_Open", "ID_FileMN", "ID_Editmn"}) tools_.setEnabled(QString::fromLatin1(id), false);
    for (const char* id : {"ID_SendTo", "ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree"}) enable(id, true);
    // While segmenting, every pane stops auto-panning and shows a crosshair.
    for (int i = 0; i < ws_.paneCount(); ++i) {
      ws_.pane(i)->setAutoPan(false);
      ws_.pane(i)->viewport()->setCursor(Qt::CrossCursor);
    }
    return;
  }
  // Leaving a mode shows the workspace again and re-enables the usual tools, still filtered
  // through isWired.
  ws_.setVisible(true);
  if (hooks_.enableImageCommands) hooks_.enableImageCommands(true);
  for (const char* id : {"ID_FileMN", "ID_Editmn", "ID_Open", "ID_Save", "ID_ColorBW", "ID_SendTo", "ID_Transparent",
                         "ID_OptionsMN"})
    enable(id, true);
  tools_.setState(QStringLiteral("ID_ViewMagnifier"), 0);
  for (int i = 0; i < ws_.paneCount(); ++i) ws_.pane(i)->setAutoPan(true);
  // The single-space tag that showSegmentWindow puts on Send To is cleared here; any other tag is
  // left as it is.
  if (tools_.tag(QStringLiteral("ID_SendTo")) == QLatin1String(" ")) tools_.setTag(QStringLiteral("ID_SendTo"), QString());
}

void SegmentCommands::showSegmentWindow() {
  tools_.setTag(QStringLiteral("ID_SendTo"), QStringLiteral(" "));
  // Before the window opens, the bitmap is freed and all four toggles are reset, so no selection
  // mode is active underneath it.
  ws_.lead2().freeBitmap();
  for (const char* id : {"ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree"}) tools_.setState(QString::fromLatin1(id), 0);
  state_.selectionMode = 0;
  SegmentWindow window(ws_, settings_, state_, hooks_.window ? hooks_.window() : nullptr);
  window.printSegment = printSegment;
  window.showProperties = showProperties;
  window.runConversions = runConversions;
  // segmentWindow_ points at the stack window only while exec runs, so segmentationTool can hide
  // it; it is reset before the window goes away.
  segmentWindow_ = &window;
  window.exec();
  window.hideSender();
  segmentWindow_ = nullptr;
  enableSelectionTools(1);
}

void SegmentCommands::showSenderThing() {
  // The preview may come back null, and then nothing is wired.
  preview_ = SegmentPreviewWindow::showSenderThing(ws_, settings_, hooks_.window ? hooks_.window() : nullptr);
  if (!preview_) return;
  preview_->printSegment = printSegment;
  // While the preview is the active window the main toolbar is disabled.
  auto setToolbar = [this](bool on) {
    if (QToolBar* bar = tools_.toolBar(kMainToolBar)) bar->setEnabled(on);
  };
  // A hidden or closing window no longer holds the toolbar, whatever activation news
  // arrives late.
  const auto holds = [this] { return preview_ && preview_->isVisible() && preview_->isActiveWindow(); };
  setToolbar(!holds());
  // The toolbar is checked again on each change of activation, and it is enabled outright on close
  // or destruction.
  connect(preview_, &SegmentPreviewWindow::activeChanged, this, [setToolbar, holds] { setToolbar(!holds()); });
  connect(preview_, &SegmentPreviewWindow::closed, this, [setToolbar] { setToolbar(true); });
  connect(preview_, &QObject::destroyed, this, [setToolbar] { setToolbar(true); });
}

}  // namespace qx
