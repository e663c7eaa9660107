/*
 * Builds the frame's command groups around one command registry and routes every tool click
 * through it. The constructor makes each group, which binds its tool ids in registry_, binds the
 * frame's own tools, and wires the tool catalogue's signals (clicks, menu opening, field keys,
 * selection, leaving a field, text edits) and the workspace pointer's callbacks. A click arrives
 * in toolClickDispatch, which resets the current pane's annotation mode, runs the bound action and
 * reports any error other than the skippable numbers and Cancelled. Zoom, pan window, magnifier
 * and scroll lock keep their on/off state as tool states in the catalogue, which the commands here
 * read and set.
 */
#include "app/ui/FrameCommands.h"

#include "platform/settings/AppState.h"
#include "app/CommandRegistry.h"
#include "app/FrameCatalogue.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/ConvertCommands.h"
#include "app/ui/MarkupCommands.h"
#include "app/ui/PropertiesCommands.h"
#include "app/ui/AdjustCommands.h"
#include "app/ui/DepthPairsCommands.h"
#include "app/ui/ImageCommands.h"
#include "app/ui/PrintCommands.h"
#include "app/ui/InterpretationCommands.h"
#include "app/ui/PrefsCommands.h"
#include "app/ui/RecentFileCommands.h"
#include "convert/ConverterLocation.h"
#include "convert/ui/ConvertWindow.h"
#include "app/ui/SegmentCommands.h"
#include "app/ui/DigitizeCommands.h"
#include "workspace/ClipboardExchange.h"
#include "imagefiles/AddImageFile.h"
#include "imagefiles/OpenDialog.h"
#include "imagefiles/OpenList.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "platform/imaging/RasterOps.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/PointerInteraction.h"

#include <QApplication>
#include <QWidget>

namespace qx {

namespace {

// Only these four error numbers count as a step to skip; step and toolClickDispatch share this
// list, so a change here changes both.
bool skippable(int number) { return number == 91 || number == 438 || number == 75 || number == 20136; }

}  // namespace

// Members are initialized in declaration order, with registry_ declared before the groups, so each
// group can bind its tools while being constructed; interpretation_ comes first because
// ImageCommands and MarkupCommands take a reference to it.
FrameCommands::FrameCommands(ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings, AppState& state,
                             QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings), state_(state),
      interpretation_(new InterpretationCommands(registry_, tools, workspace, state, this)),
      imageCommands_(new ImageCommands(registry_, tools, workspace, settings, *interpretation_,
                                       [this] { clearSegmentationModes(); }, this)),
      convertCommands_(new ConvertCommands(registry_, workspace, settings, this)),
      recentFiles_(new RecentFileCommands(registry_, tools, workspace, settings, this)),
      prefsCommands_(new PrefsCommands(registry_, settings, &workspace, this)),
      markupCommands_(new MarkupCommands(registry_, tools, workspace, settings, *interpretation_, this)),
      propertiesCommands_(new PropertiesCommands(registry_, workspace, settings, this)),
      adjustCommands_(new AdjustCommands(registry_, tools, workspace, settings, this)) {
  // Together with the groups' bindings this fills the registry that isWired reads;
  // applyStartupStates later disables every catalogue tool whose id is not bound.
  bindFrameTools();
  connect(propertiesCommands_, &PropertiesCommands::imageChanged, this, &FrameCommands::imagePropertiesChanged);
  connect(adjustCommands_, &AdjustCommands::imagePropertiesChanged, this, &FrameCommands::imagePropertiesChanged);
  connect(&ws_, &ImageWorkspace::currentPaneChanged, interpretation_, &InterpretationCommands::refreshDepthIndex);
  // These groups are made in the body, after interpretation_ exists; DepthPairsCommands and
  // DigitizeCommands take it by reference.
  printCommands_ = new PrintCommands(registry_, workspace, settings, this);
  depthPairs_ = new DepthPairsCommands(registry_, tools, workspace, settings, state, *interpretation_, this);
  digitizeCommands_ = new DigitizeCommands(registry_, tools, workspace, *interpretation_, this);
  // SegmentCommands reaches the frame through four callbacks in this order: enable or disable the
  // image tools, reset the mouse pointer, ask whether a tool id is bound, and give the parent
  // widget, which is null when the parent is not a QWidget.
  segmentCommands_ = new SegmentCommands(
      registry_, tools, workspace, settings, state,
      {[this](bool on) { enableImageCommands(on); }, [this] { resetMousePointer(); },
       [this](const QString& id) { return isWired(id); }, [this] { return qobject_cast<QWidget*>(this->parent()); }},
      this);
  // From the segment window the properties window acts on the segment shown there, on that
  // file alone; with none shown, on the workspace's current file as the frame's tool does.
  segmentCommands_->showProperties = [this](const QString& file) { propertiesCommands_->showProperties(file); };
  // The pointer handling reads tool states and depths through these callbacks; a tool counts as
  // checked only when its state is exactly 1.
  PointerInteraction& pointer = ws_.pointer();
  pointer.valuesChecked = [this] { return tools_.state(QStringLiteral("ID_Values")) == 1; };
  pointer.annSelectChecked = [this] { return tools_.state(QStringLiteral("ID_AnnSelect")) == 1; };
  // The value readout is skipped when the pointer reports no pane.
  pointer.showValueAt = [this](ImagePane* p, int x) {
    if (p) interpretation_->valueReadout(*p, x);
  };
  pointer.validateDepthIndex = [this] { interpretation_->validateDepthIndex(); };
  // A row with no depth in the current registration gives an empty string, so no depth is shown
  // for it.
  pointer.depthAtRow = [this](double row) {
    const std::optional<double> depth = interpretation_->registration().depthOfRow(row);
    return depth ? depthText(*depth) : QString();
  };
  // Every click on a catalogue tool goes through toolClickDispatch.
  connect(&tools_, &ToolCatalogue::toolClicked, this, &FrameCommands::toolClickDispatch);
  // Only the Edit menu, matched without regard to case, recomputes the enabling of Copy and Paste,
  // just before it opens.
  connect(&tools_, &ToolCatalogue::menuAboutToShow, this, [this](const QString& id) {
    if (id.compare(QLatin1String("ID_Editmn"), Qt::CaseInsensitive) == 0) setEditMenuEnable();
  });
  // The zoom field takes digits only; Enter or a chosen entry applies it; leaving it with
  // a value outside 10..400 puts "100" back.
  tools_.setKeyFilter(QStringLiteral("ID_ZoomList"),
                      [](const QString&, int key) { return filterKey(key, KeyMode::Digits); });
  connect(&tools_, &ToolCatalogue::keyPressed, this, [this](const QString& id, int key) {
    // Key code 13 is Enter; other keys are left to the digits-only filter set above.
    if (id.compare(QLatin1String("ID_ZoomList"), Qt::CaseInsensitive) == 0 && key == 13) applyZoomField();
  });
  connect(&tools_, &ToolCatalogue::selectionChanged, this, [this](const QString& id, int) {
    if (id.compare(QLatin1String("ID_ZoomList"), Qt::CaseInsensitive) == 0) applyZoomField();
  });
  connect(&tools_, &ToolCatalogue::fieldLeft, this, [this](const QString& id) {
    if (id.compare(QLatin1String("ID_ZoomList"), Qt::CaseInsensitive) != 0) return;
    // A value left unapplied gives way to the zoom that is shown.
    const double v = tools_.text(id).trimmed().toDouble();
    if (v < 10 || v > 400) tools_.setText(id, ws_.zoomText());
  });
  // Every edit of the gap field is saved at once and handed to the workspace, so the value used
  // when combining and the one applyStartupStates restores are the same.
  connect(&tools_, &ToolCatalogue::textChanged, this, [this](const QString& id, const QString& text) {
    if (id.compare(QLatin1String("ID_SegmentGap"), Qt::CaseInsensitive) != 0) return;
    settings_.save(QStringLiteral("Segmentgap"), text);
    ws_.setCombineGap(text);
  });
  // The plot converter is looked up once at start; each conversion runs in a child
  // process of this program, so that a faulty converter cannot end the viewer.
  setConverterPath(findConverterLibrary());
  // Blocks in exec until the conversion window is done; the converter runs in a child process of
  // this executable, and the last flag tells the window whether a converter library was found.
  runConversions = [this](ConversionList& list) {
    setConverterPath(findConverterLibrary());  // looked up again for every conversion window
    const QString program = QCoreApplication::applicationFilePath();
    ConvertWindow window(settings_, list, childProcessConverter(program, converterPath()), !converterPath().isEmpty(),
                         ws_.window());
    window.exec();
  };
  // The segment window gets a copy of the callback made now, so replacing runConversions after
  // construction does not reach it.
  segmentCommands_->runConversions = runConversions;
  // The answer's cancelled flag is written through the pointer, which must therefore not be null.
  chooseFiles = [this](int maxOpen, bool* cancelled) {
    const OpenAnswer answer = open_Raster(maxOpen, settings_, !converterPath().isEmpty());
    *cancelled = answer.cancelled;
    return answer.paths;
  };
}

// A skippable AppError ends only fn; any other AppError, and any exception of another type,
// propagates to the caller.
void FrameCommands::step(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const AppError& e) {
    if (!skippable(e.number())) throw;
  }
}

// Before the action the current pane's annotation mode goes back to 2, except for the Edit menu,
// Copy and Paste, which leave it as it is; that reset runs as a step, so a skippable error in it
// does not stop the action. Afterwards every stacked override cursor is removed, whether the
// action succeeded or failed.
void FrameCommands::toolClickDispatch(const QString& id) {
  if (ws_.inProgress()) return;  // a click that arrives while a load lets events run
  // Ids are compared in lower case, and the lowered id is what runAction passes to the registry
  // and to tools_.state.
  const QString key = id.toLower();
  try {
    if (key != QLatin1String("id_editmn") && key != QLatin1String("id_copy") && key != QLatin1String("id_paste"))
      step([this] {
        if (ImagePane* p = ws_.currentPane()) p->setAnnUserMode(2);
      });
    // An AppError with a skippable number or with Cancelled is dropped silently; any other is
    // shown with its text and number, and exceptions other than AppError and bad_alloc leave this
    // method.
    runAction(key);
  } catch (const AppError& e) {
    // A failing step of these kinds is skipped; nothing after it depends on it here.
    if (!skippable(e.number()) && e.number() != ErrorCode::Cancelled)
      prompts().inform(QStringLiteral("Error in sstools.toolclick was ") + e.text() + QStringLiteral(", # ") +
                         QString::number(e.number()),
                     QStringLiteral("Error"), Icon::None);
  } catch (const std::bad_alloc&) {
    prompts().inform(QStringLiteral("Error in sstools.toolclick was Out of memory, # 7"), QStringLiteral("Error"), Icon::None);
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The tool's current catalogue state goes to the registry along with its id.
void FrameCommands::runAction(const QString& id) { registry_.run(id, tools_.state(id)); }

void FrameCommands::bindFrameTools() {
  using Needs = CommandRegistry::Needs;
  CommandRegistry& r = registry_;
  // The menus open; those of the image tools wait for an image.
  for (const char* id : {"ID_FileMN", "ID_Editmn", "ID_Helpmn", "ID_PopUpImage"}) r.declare(QString::fromLatin1(id));
  for (const char* id : {"ID_Viewmn", "ID_OptionsMN", "ID_Toolsmn"}) r.declare(QString::fromLatin1(id), Needs::Image);
  r.bind(QStringLiteral("ID_Open"), [this] { openCommand(); });
  r.bind(QStringLiteral("ID_Exit"), [this] { emit exitRequested(); });
  // Panes are deleted from the last index down, so the indices still to visit stay valid while the
  // list shrinks; each deletion is its own step, so a skippable error on one pane does not stop
  // the others.
  r.bind(QStringLiteral("ID_New"), [this] {
    for (int i = ws_.paneCount() - 1; i >= 0; --i) step([this, i] { ws_.deleteImageFromList(i); });
  }, Needs::Image);
  r.bind(QStringLiteral("ID_Refresh"), [this] {
    // Setting each pane's zoom factor to its own value keeps the zoom as it is; panes without an
    // image are passed over.
    for (int i = 0; i < ws_.paneCount(); ++i)
      if (ImagePane* p = ws_.pane(i); p->hasImage()) p->setPaintZoomFactor(p->paintZoomFactor());
  }, Needs::Image);
  r.bind(QStringLiteral("ID_Rotate"), [this] { rotateCommand(); }, Needs::Image);
  // The setting is saved as 1 or 0, the form applyStartupStates reads back as a whole number, and
  // the zoom is reapplied only when the current pane has an image.
  r.bindToggle(QStringLiteral("ID_DPIComp"), [this](bool on) {
    ws_.setFitToWidth(on);
    settings_.save(QStringLiteral("DPIComp"), QString::number(on ? 1 : 0));
    if (ws_.currentPane() && ws_.currentPane()->hasImage()) ws_.applyZoom();
  }, Needs::Image);
  // The zoom field applies when Enter is pressed or an entry chosen; the gap field is read
  // when combining.
  r.declare(QStringLiteral("ID_ZoomList"), Needs::Image);
  r.declare(QStringLiteral("ID_SegmentGap"));
  // Saved as 1 or 0; applyStartupStates reads it back with a default of 1, so the status line is
  // on when the setting is absent.
  r.bindToggle(QStringLiteral("ID_ShowStatusLine"), [this](bool on) {
    emit statusLineToggled(on);
    settings_.save(QStringLiteral("showstatus"), QString::number(on ? 1 : 0));
  });
  r.bindToggle(QStringLiteral("ID_ViewPanWindow"), [this](bool on) { panWindowCommand(on); }, Needs::Image);
  r.bindToggle(QStringLiteral("ID_ViewMagnifier"), [this](bool on) { magnifierCommand(on); }, Needs::Image);
  r.bindToggle(QStringLiteral("ID_ScrollLock"), [this](bool on) { scrollLockCommand(on); }, Needs::Image);
  r.bind(QStringLiteral("ID_Help"), [] { HelpViewer::instance()->showContents(); });
  r.bind(QStringLiteral("ID_TechnicalSupport"), [] { HelpViewer::instance()->showTopic(HelpId::TechnicalSupport); });
  r.bind(QStringLiteral("ID_About"), [this] { emit aboutRequested(); });
  r.bind(QStringLiteral("ID_OpenImage"), [this] { AddImageToList(0); });
  r.bind(QStringLiteral("ID_AddImage"), [this] { AddImageToList(1); });
  r.bind(QStringLiteral("ID_DeleteImage"), [this] { ws_.deleteImageFromList(ws_.currentIndex()); });
  // moveImageOver takes 1 for the move left and 2 for the move right.
  r.bind(QStringLiteral("ID_MoveLeft"), [this] { ws_.moveImageOver(1); });
  r.bind(QStringLiteral("ID_MoveRight"), [this] { ws_.moveImageOver(2); });
}

// The workspace leaves its busy state on both paths: the catch ends it and rethrows, and the
// normal path ends it before the zoom is reapplied, which happens only after a successful turn.
void FrameCommands::rotateCommand() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return;
  ws_.beginBusy();
  try {
    p->setBitmap(rotate90(p->bitmap()));
    p->clearDepthPairs();  // rows became columns: no depth pairs fit the turned image
    // The turned image differs from its file: it is offered for saving.
    p->document()->setChanged(true);
  } catch (...) {
    ws_.endBusy();
    throw;
  }
  ws_.endBusy();
  ws_.applyZoom();
  emit imagePropertiesChanged();
}

// The field's text is handed to the workspace in any case; it is applied at once only when the
// current pane has an image.
void FrameCommands::applyZoomField() {
  ws_.setZoomText(tools_.text(QStringLiteral("ID_ZoomList")));
  if (ws_.currentPane() && ws_.currentPane()->hasImage()) ws_.applyZoom();
}

// A cancelled dialog or an empty choice leaves every mode and window as it was; otherwise the
// modes and the viewer windows are turned off before openFiles, so they stay off even when
// openFiles stops at the save prompt.
void FrameCommands::openCommand() {
  bool cancelled = false;
  const QStringList answer = chooseFiles(0, &cancelled);
  if (cancelled || answer.isEmpty()) return;
  clearSegmentationModes();
  // The overlay pane gets its whole image back before the set is replaced.
  ws_.setOverlay(false);
  tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
  if (tools_.state(QStringLiteral("ID_ViewMagnifier"))) {
    tools_.setState(QStringLiteral("ID_ViewMagnifier"), 0);
    magnifierCommand(false);
  }
  if (tools_.state(QStringLiteral("ID_ViewPanWindow"))) {
    tools_.setState(QStringLiteral("ID_ViewPanWindow"), 0);
    panWindowCommand(false);
  }
  openFiles(answer);
}

// The set is replaced only when the built list has files and confirmSaveChanges(-1) agrees;
// otherwise the workspace keeps its panes, although the list building may already have run
// conversions and updated the recent files through the hooks.
void FrameCommands::openFiles(const QStringList& paths) {
  OpenListHooks hooks;
  hooks.updateRecentFiles = [this](const QString& path) { recentFiles_->updateRecentFiles(path); };
  hooks.runConversions = runConversions;
  const FileSet list = buildOpenList(paths, hooks);
  if (!list.hasFiles()) return;
  if (!ws_.confirmSaveChanges(-1)) return;
  ws_.setFolder(list.folder);
  ws_.fillCrd(list.paths);
}

// A path of a single space or of blanks only means nothing was chosen; in either case endProgress
// closes the progress display.
void FrameCommands::AddImageToList(int mode) {
  const QString path = getAddImageFile(settings_, !converterPath().isEmpty(), runConversions);
  if (path == QLatin1String(" ") || path.trimmed().isEmpty()) {
    ws_.endProgress();
    return;
  }
  ws_.DoAddImageToList(path, mode);
  clearSegmentationModes();
  ws_.updateSaveAllVisibility();
  ws_.endProgress();
}

// Turning on disables every image tool and then enables Scroll Lock itself again so that it can be
// turned off; turning off enables them all. The hint shows only on the first turn-on for this
// object, and fit-to-width goes off without its setting or tool state changing.
void FrameCommands::scrollLockCommand(bool on) {
  tools_.setState(QStringLiteral("ID_AnnSelect"), 0);
  const QString id = QStringLiteral("ID_ScrollLock");
  if (on) {
    if (tools_.state(QStringLiteral("ID_ViewPanWindow"))) {
      tools_.setState(QStringLiteral("ID_ViewPanWindow"), 0);
      panWindowCommand(false);
    }
    enableImageCommands(false);
    tools_.setEnabled(id, true);
    if (!scrollLockHintShown_) {
      scrollLockHintShown_ = true;
      prompts().inform(QStringLiteral("Use the scroll bar, Page Up/Down keys, or the Up/Down arrow keys to scroll all "
                                      "images in sync. "),
                       QStringLiteral("Scroll Lock On"));
    }
    ws_.setFitToWidth(false);
    ws_.setScrollLock(true);
    return;
  }
  enableImageCommands(true);
  ws_.setScrollLock(false);
}

// The position is saved as "x|y", for example "120|80", only when the current pane shows its pan
// window, before every pan window is hidden.
void FrameCommands::panWindowCommand(bool on) {
  const QString id = QStringLiteral("ID_ViewPanWindow");
  if (on) {
    tools_.setTooltip(id, QStringLiteral("Close Pan Window"));
    ws_.ShowPanWindow();
    return;
  }
  tools_.setTooltip(id, QStringLiteral("Show Pan Window"));
  if (ImagePane* p = ws_.currentPane(); p && p->panWinShown()) {
    const QPoint pos = p->panWinPosition();
    settings_.save(QStringLiteral("PanWinPosition"), QString::number(pos.x()) + QLatin1Char('|') + QString::number(pos.y()));
  }
  ws_.hidePanWindows();
}

// Each pane stops auto-panning while its magnifier runs, which uses the pane's window colour, and
// auto-pans again once the magnifier stops.
void FrameCommands::magnifierCommand(bool on) {
  tools_.setTooltip(QStringLiteral("ID_ViewMagnifier"), on ? QStringLiteral("Turn Magnifier Off") : QStringLiteral("Turn Magnifier On"));
  for (int i = 0; i < ws_.paneCount(); ++i) {
    ImagePane* p = ws_.pane(i);
    if (on) {
      p->setAutoPan(false);
      p->startMagGlass(150, 100, 200, p->palette().color(QPalette::Window));
      p->forceRepaint();
    } else {
      p->stopMagGlass();
      p->setAutoPan(true);
    }
  }
}

void FrameCommands::enableImageCommands(bool on) {
  for (const QString& id : registry_.imageToolIds()) tools_.setEnabled(id, on);
}

// Both the segmentation tool states and the shared selection mode in AppState go to 0.
void FrameCommands::clearSegmentationModes() {
  for (const QString& id : segmentationToolIds()) tools_.setState(id, 0);
  state_.selectionMode = 0;
}

// Copy needs an image in the current pane and a bound ID_Copy; Paste is decided by canPaste from
// the current clipboard data, with a pane that may be null.
void FrameCommands::setEditMenuEnable() {
  const ImagePane* p = ws_.currentPane();
  tools_.setEnabled(QStringLiteral("ID_Copy"), p && p->hasImage() && isWired(QStringLiteral("ID_Copy")));
  tools_.setEnabled(QStringLiteral("ID_Paste"), canPaste(p, false, clipboardData()));
}

// Auto-scroll is restored on the current pane only, while every pane's viewport loses any cursor
// set on it.
void FrameCommands::resetMousePointer() {
  if (ImagePane* c = ws_.currentPane()) c->setAutoScroll(true);
  for (int i = 0; i < ws_.paneCount(); ++i) ws_.pane(i)->viewport()->unsetCursor();
}

// Unbound tools and image tools are disabled first, then the tools for several images are hidden.
// A DPIComp setting that is not a whole number throws AppError 13 before the DPIComp and status
// line states are set; any nonzero value such as "2" checks DPIComp. For showstatus only the
// leading number counts, cut to an integer: "0.7" gives 0 and unchecks the status line, "1.5"
// gives 1 and checks it.
void FrameCommands::applyStartupStates() {
  // Tools whose actions are not built stay visible and disabled.
  for (const QString& id : tools_.ids())
    if (!isWired(id)) tools_.setEnabled(id, false);
  enableImageCommands(false);
  // Tools for two or more images wait for them; so does saving them all.
  for (const char* id : {"ID_PopUpImage", "ID_ScrollLock", "ID_ScrollByDepth", "ID_Combine", "ID_Interpretation",
                         "ID_Transparent", "ID_TopDepth", "ID_BaseDepth", "ID_SaveAllAs"})
    tools_.setVisible(QString::fromLatin1(id), false);
  tools_.setEnabled(QStringLiteral("ID_Copy"), false);
  tools_.setVisible(QStringLiteral("ID_Values"), true);
  const QString gap = settings_.get(QStringLiteral("Segmentgap"), QStringLiteral("0"));
  tools_.setText(QStringLiteral("ID_SegmentGap"), gap);
  ws_.setCombineGap(gap);
  bool ok = false;
  const QString dpiCompText = settings_.get(QStringLiteral("DPIComp"), QStringLiteral("0"));
  const int dpiComp = strictInteger(dpiCompText, &ok);
  // The message names the key and the file, so that the user can mend the value.
  if (!ok)
    throw AppError(13, QStringLiteral("Type mismatch: the setting \"DPIComp\" in %1 must be a whole number, not \"%2\"")
                           .arg(settings_.fileName(), dpiCompText));
  tools_.setState(QStringLiteral("ID_DPIComp"), dpiComp != 0 ? 1 : 0);
  tools_.setState(QStringLiteral("ID_ShowStatusLine"),
                  int(leadingNumber(settings_.get(QStringLiteral("showstatus"), QStringLiteral("1")))) != 0 ? 1 : 0);
}

}  // namespace qx
