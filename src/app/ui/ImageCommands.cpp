/*
 * Binds the image tools of the frame (saving, clipboard, annotation selection and drawing, burning
 * annotations in and the half turn) into the command registry, each as a lambda on this object.
 * The workspace's save confirmation is routed through this object as well, so every save prompt
 * and save uses the same hooks, which clear the segmentation modes through the callback the frame
 * passes in. Save, the annotation tools, burn-in and the turn act on the workspace's current pane
 * and return early when it has no image.
 */
#include "app/ui/ImageCommands.h"

#include "app/CommandRegistry.h"
#include "app/FrameCatalogue.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/InterpretationCommands.h"
#include "workspace/ClipboardExchange.h"
#include "interpretation/DepthIndexing.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/RasterOps.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

namespace {

// Each entry becomes a toggle binding below, and its code is what setAnnTool receives when that
// tool is turned on.
struct AnnotationTool {
  const char* id;
  int code;
};
// The drawing tools and the annotation tool code each one selects.
constexpr AnnotationTool kAnnotationTools[] = {
    {"ID_annLine", 1},   {"ID_annRect", 2},    {"ID_annCircle", 3}, {"ID_annPolyO", 4},
    {"ID_annPolyC", 5},  {"ID_annArrow", 6},   {"ID_annDoodle", 7}, {"ID_annhilite", 8},
    {"ID_annText", 10},  {"ID_annSticky", 11}, {"ID_annStamp", 12},
};

}  // namespace

ImageCommands::ImageCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                             SettingsStore& settings,
                             InterpretationCommands& interpretation, std::function<void()> clearSegmentationModes,
                             QObject* parent)
    : QObject(parent),
      tools_(tools),
      ws_(workspace),
      settings_(settings),
      interpretation_(interpretation),
      clearSegmentationModes_(std::move(clearSegmentationModes)) {
  // Whenever the workspace asks whether to save pane i, the question goes through
  // confirmSaveChanges with this object's settings and hooks.
  ws_.confirmSaveChangesFn = [this](int i) { return confirmSaveChanges(ws_, i, settings_, saveHooks()); };
  using Needs = CommandRegistry::Needs;
  commands.bind(QStringLiteral("ID_Save"), [this] { save(false); }, Needs::Image);
  commands.bind(QStringLiteral("ID_SaveAs"), [this] { save(true); }, Needs::Image);
  commands.bind(QStringLiteral("ID_SaveAllAs"), [this] { saveAll(); });
  commands.bind(QStringLiteral("ID_Copy"), [this] { Clip_Copy(ws_); });
  commands.bind(QStringLiteral("ID_Paste"), [this] {
    PasteHooks hooks;
    hooks.saveHooks = saveHooks();
    clip_paste(ws_, settings_, hooks);
  });
  commands.bindToggle(QStringLiteral("ID_AnnSelect"), [this](bool on) { annotationSelect(on); }, Needs::Image);
  // Each toggle captures its own code by value, so all drawing tools share annotationTool.
  for (const AnnotationTool& t : kAnnotationTools)
    commands.bindToggle(QString::fromLatin1(t.id), [this, code = t.code](bool on) { annotationTool(code, on); },
                        Needs::Image);
  commands.bind(QStringLiteral("ID_BurnInAnnos"), [this] { burnIn(); }, Needs::Image);
  commands.bind(QStringLiteral("ID_ImageFlip"), [this] { imageFlip(); }, Needs::Image);
}

PaneSaveHooks ImageCommands::saveHooks() const {
  PaneSaveHooks hooks;
  hooks.clearSegmentationModes = clearSegmentationModes_;
  return hooks;
}

// Annotation selection is turned off before saving, even when there is no image to save.
void ImageCommands::save(bool saveAs) {
  tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return;
  savePane(ws_, ws_.currentIndex(), paneSaveRequest(ws_, ws_.currentIndex(), saveAs), settings_, saveHooks());
}

void ImageCommands::saveAll() {
  tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
  // Without an image there is nothing to save: no dialog.
  if (ws_.loadedImageCount() == 0) return;
  save_RasterAll(ws_, settings_);
}

// Turning selection on clears the drawing tool (0) and sets user mode 1; turning it off sets mode
// 2, the same mode toolClickDispatch sets before most clicks.
void ImageCommands::annotationSelect(bool on) {
  tools_.setTooltip(QStringLiteral("ID_AnnSelect"),
                    on ? QStringLiteral("Turn Annotation Selection Off") : QStringLiteral("Select Annotation Objects"));
  ImagePane* p = ws_.currentPane();
  if (!p) return;
  if (on) {
    p->setAnnTool(0);
    p->setAnnUserMode(1);
  } else {
    p->setAnnUserMode(2);
  }
}

// Turning a drawing tool off does nothing here; the pane keeps its mode until the next dispatched
// click sets 2.
void ImageCommands::annotationTool(int code, bool on) {
  ImagePane* p = ws_.currentPane();
  if (!on || !p || !p->hasImage()) return;
  p->setAnnTool(code);
  p->setAnnUserMode(1);
}

// A failure in annRealize ends busy and rethrows before anything is marked changed; on success the
// image is marked changed and saved through a Save As request with saveAnn off, since the
// annotations are now part of the pixels.
void ImageCommands::burnIn() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage() || p->annotations().isEmpty()) return;
  const Answer a = prompts().ask(QStringLiteral("This selection makes the current annotations a permanent part of the image "
                                                "and deletes the current annotation objects. Proceed?"),
                                 QStringLiteral("Please Confirm"));
  if (a != Answer::Yes) return;
  ws_.beginBusy();
  try {
    p->annRealize();
  } catch (...) {
    ws_.endBusy();
    throw;
  }
  ws_.endBusy();
  p->document()->setChanged(true);
  SaveRequest request = paneSaveRequest(ws_, ws_.currentIndex(), true);
  request.saveAnn = false;
  savePane(ws_, ws_.currentIndex(), request, settings_, saveHooks());
}

// A Yes burns the annotations in before the turn and outside the busy bracket, No turns the image
// under annotations that stay where they are, and the document is marked changed only after every
// turning step succeeded.
void ImageCommands::imageFlip() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return;
  // The note is shown when any depth index is set, but it does not stop the turn.
  if (interpretation_.depthIndex().anySet())
    prompts().inform(DepthIndexText::FlipNote, DepthIndexText::FlipNoteTitle, Icon::Information);
  if (!p->annotations().isEmpty()) {
    const Answer a = prompts().ask(QStringLiteral("Current Annotation objects will NOT flip with the image. Burn existing "
                                                  "annotations into image before flipping?"),
                                   QStringLiteral("Annotations Present!"), Buttons::YesNoCancel, Icon::Question, Answer::Yes);
    if (a == Answer::Cancel) return;
    if (a == Answer::Yes) p->annRealize();
  }
  ws_.beginBusy();
  try {
    // A half turn: top to bottom, then left to right.
    flipVertical(p->mutableBitmap());
    mirrorHorizontal(p->mutableBitmap());
    p->bitmapChanged();
    // Depth pairs cannot go up the image: the turned image keeps only the stored index.
    p->clearDepthPairs();
  } catch (...) {
    ws_.endBusy();
    throw;
  }
  p->document()->setChanged(true);
  ws_.endBusy();
}

}  // namespace qx
