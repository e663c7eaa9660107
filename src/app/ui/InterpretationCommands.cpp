/*
 * Drives depth indexing and the curve-value read-out from the frame's tool catalogue. The
 * constructor wires catalogue signals so that typing into Top Depth or Base Depth only marks the
 * field. Leaving the field, or closing the pane menu, then turns the typed depth into a pick at
 * the row of the last right click, which is validated and written to the pane's file. index_ holds
 * the current pane's stored index, which is what the pick fields show, and refreshDepthIndex
 * reloads it from that pane's file. Choosing a curve fills the four scale fields and the
 * log/linear state, and recalculate turns them into line_, which valueReadout uses to caption the
 * value tools.
 */
#include "app/ui/InterpretationCommands.h"

#include "app/CommandRegistry.h"
#include "platform/settings/AppState.h"
#include "app/FrameCatalogue.h"
#include "platform/settings/KeyFilter.h"
#include "imagefiles/ReadOnlyCheck.h"
#include "imagefiles/comments/ImageComments.h"
#include "interpretation/DepthIndexing.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpTopics.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QMenu>
#include <QToolBar>

namespace qx {

namespace {
// Tool ids in the catalogue, compared with sameToolId against the ids the catalogue's signals
// carry.
const QString kTopDepth = QStringLiteral("ID_TopDepth");
const QString kBaseDepth = QStringLiteral("ID_BaseDepth");
const QString kCurve = QStringLiteral("ID_Curve");
const QString kLogLin = QStringLiteral("ID_LogLin");
// The order matters: curveChosen and recalculate read positions 0 to 3 as left value, right value,
// left position, right position.
const QStringList kScaleFields = {QStringLiteral("ID_ScaleLeft"), QStringLiteral("ID_ScaleRight"),
                                  QStringLiteral("ID_LeftPos"), QStringLiteral("ID_RightPos")};
}  // namespace

InterpretationCommands::InterpretationCommands(CommandRegistry& commands, ToolCatalogue& tools,
                                               ImageWorkspace& workspace, AppState& state, QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), state_(state) {
  // Depth and scale fields take digits, "." and "-", with at most one ".".
  const ToolKeyFilter decimal = [](const QString& text, int key) {
    // Each key goes through the signed-decimal filter first, and is then refused when it would put
    // a second "." into the text already in the field.
    return rejectSecondDot(text, filterKey(key, KeyMode::SignedDecimal));
  };
  for (const QString& id : QStringList{kTopDepth, kBaseDepth} + kScaleFields) tools_.setKeyFilter(id, decimal);
  // Leaving a depth field may take a pick. Leaving the curve field shows the value tools, whether
  // or not a curve was chosen.
  connect(&tools_, &ToolCatalogue::fieldLeft, this, [this](const QString& id) {
    if (sameToolId(id, kTopDepth)) pickFieldLeft(true);
    if (sameToolId(id, kBaseDepth)) pickFieldLeft(false);
    if (sameToolId(id, kCurve)) showValueTools(true);
  });
  // Closing the pane menu ends the editing of its pick fields, however it was closed.
  // The focus leaves them, so that the menu opens again for choosing a command.
  if (QMenu* paneMenu = tools_.menu(QStringLiteral("ID_PopUpImage")))
    connect(paneMenu, &QMenu::aboutToHide, this, [this, paneMenu] {
      // Both fields are tried, but pickFieldLeft returns at once for a field nobody typed into, so
      // only the pending field takes a pick.
      pickFieldLeft(true);
      pickFieldLeft(false);
      if (QWidget* focus = paneMenu->focusWidget()) focus->clearFocus();
    });
  // Typing only marks a depth field as pending, and its pick waits until the field is left. An
  // edit to any scale field rebuilds line_ at once, so the read-out follows each keystroke.
  connect(&tools_, &ToolCatalogue::textChanged, this, [this](const QString& id, const QString&) {
    if (sameToolId(id, kTopDepth)) topTyped_ = true;
    if (sameToolId(id, kBaseDepth)) baseTyped_ = true;
    for (const QString& f : kScaleFields)
      if (sameToolId(id, f)) recalculate();
  });
  connect(&tools_, &ToolCatalogue::selectionChanged, this, [this](const QString& id, int index) {
    if (sameToolId(id, kCurve)) curveChosen(index);
  });
  // The log/linear tool changes how calcValMB builds the line, so line_ is rebuilt on each click.
  connect(&tools_, &ToolCatalogue::toolClicked, this, [this](const QString& id) {
    if (sameToolId(id, kLogLin)) recalculate();
  });
  if (QToolBar* bar = tools_.toolBar(kCurveValuesToolBar))
    connect(bar, &QToolBar::visibilityChanged, this, [this](bool visible) {
      // Hiding the Curve Values toolbar by any means also releases the Values toggle, so the two
      // stay in step. The state is only set when it is not already 0.
      if (!visible && tools_.state(QStringLiteral("ID_Values"))) tools_.setState(QStringLiteral("ID_Values"), 0);
    });
  // The Values command is only available with an image open. Depth indexing has no such need.
  commands.bindToggle(QStringLiteral("ID_depthIndex"), [this](bool on) { depthIndexCommand(on); });
  commands.bindToggle(QStringLiteral("ID_Values"), [this](bool on) { valuesCommand(on); },
                      CommandRegistry::Needs::Image);
  // The fields and the scale choice act when they are edited or left, not on a click.
  for (const QString& id : QStringList{kTopDepth, kBaseDepth, QStringLiteral("ID_Value"), kCurve} + kScaleFields +
                               QStringList{QStringLiteral("ID_Inch"), kLogLin})
    commands.declare(id);
}

// The curve list is built from scales_, and curveChosen uses the chosen list index directly as an
// index into scales_.
void InterpretationCommands::loadScales() {
  scales_ = loadCurveScales(curveScalesPath());
  tools_.setItems(kCurve, curveNames(scales_));
}

// --- depth indexing ----------------------------------------------------------------------

void InterpretationCommands::depthIndexCommand(bool on) {
  const QString id = QStringLiteral("ID_depthIndex");
  // On shows the progress caption and the instruction message, whose Help button leads to the
  // depth-indexing topic. Off restores the menu caption.
  if (on) {
    tools_.setMenuCaption(QStringLiteral("ID_Toolsmn"), id, QStringLiteral("Depth Indexing in Progress..."));
    prompts().message({QStringLiteral("To depth index the image, go near a shallow depth of a log section, right click on a "
                                      "known depth line, then enter the corresponding log depth in the 'Top Depth' field. "
                                      "Repeat at a deep depth line near the end of the same log section, this time fill the "
                                      "'Base Depth' field.") +
                           QStringLiteral("\r\n\r\n") + QStringLiteral("Click Help for complete instructions."),
                       QStringLiteral("Depth Indexing Information"), Buttons::Ok, Icon::Information, Answer::Ok,
                       HelpId::DepthIndexing});
  } else {
    tools_.setMenuCaption(QStringLiteral("ID_Toolsmn"), id, QStringLiteral("Apply Depth Indexing"));
  }
  // The pick fields are visible only while depth indexing is on.
  tools_.setVisible(kTopDepth, on);
  tools_.setVisible(kBaseDepth, on);
}

void InterpretationCommands::refreshDepthIndex() {
  ImagePane* p = ws_.currentPane();
  // With no pane, or a pane whose document has no path, the index is empty.
  index_ = (p && !p->document()->path().isEmpty()) ? readDepthIndex(*p->document(), p->document()->path()) : DepthIndex();
  // Pairs carry their own two-point index (stored in the file only for TIFF).
  if (const DepthRegistration pairs = depthPairs(); !pairs.isEmpty()) index_ = pairs.twoPointIndex();
  // showDepthIndex also clears both typed flags, so text typed for the previous pane never becomes
  // a pick on this one.
  showDepthIndex();
}

DepthRegistration InterpretationCommands::depthPairs() const {
  const ImagePane* p = ws_.currentPane();
  // With no pane, and when heldPairs gives nothing, the result is an empty registration.
  if (!p) return {};
  return heldPairs(*p->document()).value_or(DepthRegistration());
}

bool InterpretationCommands::isCurrentLog(const Document& document) const {
  const ImagePane* p = ws_.currentPane();
  // Matches the document by address, not by path.
  return p && p->document().get() == &document;
}

DepthIndex InterpretationCommands::depthIndexOf(const Document& document) const {
  // Order of sources: the current log uses index_, which includes picks taken in this session.
  // Another log uses its pairs, else comment 1 parsed against the image height (0 when it has no
  // image).
  if (isCurrentLog(document)) return index_;
  if (const DepthRegistration pairs = depthPairsOf(document); !pairs.isEmpty()) return pairs.twoPointIndex();
  return depthIndexFromText(document.comment(CommentField::DepthIndex).trimmed(),
                            document.hasImage() ? document.raster().height() : 0);
}

DepthRegistration InterpretationCommands::depthPairsOf(const Document& document) const {
  return heldPairs(document).value_or(DepthRegistration());
}

bool InterpretationCommands::depthIndexShown(const Document& document) const {
  // For the current log the text in the fields counts, even typed text that has not yet become a
  // pick.
  if (isCurrentLog(document))
    return !tools_.text(kTopDepth).isEmpty() && !tools_.text(kBaseDepth).isEmpty();
  const DepthIndex index = depthIndexOf(document);
  return !topDepthFieldText(index).isEmpty() && !baseDepthFieldText(index).isEmpty();
}

DepthRegistration InterpretationCommands::registration() const {
  const DepthRegistration pairs = depthPairs();
  // Depth pairs win over the two picks whenever any are held.
  return pairs.isEmpty() ? DepthRegistration::fromIndex(index_) : pairs;
}

void InterpretationCommands::showDepthIndex() {
  // What the fields show now is the stored index: nothing typed is pending.
  topTyped_ = baseTyped_ = false;
  tools_.setText(kTopDepth, topDepthFieldText(index_));
  tools_.setText(kBaseDepth, baseDepthFieldText(index_));
}

void InterpretationCommands::pickFieldLeft(bool top) {
  // The fields lose the focus whenever the pane menu closes, also when it was only
  // dismissed or used for another command: only a field the user typed into takes a pick.
  bool& typed = top ? topTyped_ : baseTyped_;
  if (!typed) return;
  // The flag is spent before anything else, so a second leave, for example the menu closing right
  // after the field was left, does nothing.
  typed = false;
  ImagePane* p = ws_.currentPane();
  // With no pane or no image, the typed depth is dropped.
  if (!p || !p->hasImage()) return;
  // The pick row is already in image pixels: one "twip" per pixel.
  if (top)
    setTopPick(index_, state_.pickRow, 1.0, tools_.text(kTopDepth));
  else
    setBasePick(index_, state_.pickRow, 1.0, tools_.text(kBaseDepth));
  // A changed pick replaces depth pairs: the two picks are the registration from now on.
  if (!depthPairs().isEmpty()) writeDepthPairs(*p->document(), p->document()->path(), {}, clearReadOnly);
  // The pair checked is the pair stored: picks out of order are refused (and the
  // cleared index stored) before they reach the file.
  if (!qx::validateDepthIndex(index_, *p->document(), p->document()->path(), clearReadOnly)) {
    // Refused picks: the fields show index_ again and the typed flags are cleared. Nothing further
    // is written here.
    showDepthIndex();
    return;
  }
  // Only a pair that passed validation is written as the index.
  writeDepthIndex(*p->document(), p->document()->path(), index_, clearReadOnly);
}

void InterpretationCommands::validateDepthIndex() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return;
  // The same check as after a pick, with no new pick taken.
  if (!qx::validateDepthIndex(index_, *p->document(), p->document()->path(), clearReadOnly)) showDepthIndex();
}

// --- curve values ------------------------------------------------------------------------

void InterpretationCommands::valuesCommand(bool on) {
  // When the toolbar is shown it is docked, and the value fields stay hidden until a curve is
  // chosen or the curve field is left.
  tools_.setToolBarVisible(kCurveValuesToolBar, on);
  if (on) {
    tools_.dockToolBar(kCurveValuesToolBar);
    showValueTools(false);
  }
}

void InterpretationCommands::showValueTools(bool visible) {
  for (const QString& id : kScaleFields + QStringList{kLogLin, QStringLiteral("ID_Value"), QStringLiteral("ID_Inch")})
    tools_.setVisible(id, visible);
  // The value caption is derived from the curve name in the curve field.
  tools_.setCaption(QStringLiteral("ID_Value"), valueToolCaption(tools_.text(kCurve)));
  tools_.setCaption(QStringLiteral("ID_Inch"), kInchToolCaption);
}

void InterpretationCommands::curveChosen(int index) {
  // An index outside scales_, such as -1 for an empty selection, is ignored.
  if (index < 0 || index >= scales_.size()) return;
  const CurveScale& s = scales_[index];
  tools_.setText(kScaleFields[0], s.leftValue);
  tools_.setText(kScaleFields[1], s.rightValue);
  tools_.setText(kScaleFields[2], s.leftPos);
  tools_.setText(kScaleFields[3], s.rightPos);
  // State 1 means logarithmic, matching the state == 1 test in recalculate and valueReadout.
  tools_.setState(kLogLin, s.isLinear() ? 0 : 1);
  // line_ is rebuilt before the tools are shown, so the first read-out uses the new scale.
  recalculate();
  showValueTools(true);
}

void InterpretationCommands::recalculate() {
  // The scale values and positions are passed as the raw field text, and the log flag is taken
  // from the tool state.
  line_ = calcValMB(tools_.text(kScaleFields[0]), tools_.text(kScaleFields[1]), tools_.text(kScaleFields[2]),
                    tools_.text(kScaleFields[3]), tools_.state(kLogLin) == 1);
}

void InterpretationCommands::valueReadout(ImagePane& pane, int x) {
  if (!pane.hasImage()) return;
  // The pointer is taken in image pixels, so that zoom and scrolling do not change the value.
  const double imageX = pane.viewToImage(QPointF(x, 0)).x();
  // A bitmap whose x resolution is not positive is read with a resolution of 1.
  const CurveReadout r = curveReadout(line_, tools_.state(kLogLin) == 1, tools_.text(kCurve), imageX,
                                      pane.bitmapXRes() > 0 ? pane.bitmapXRes() : 1);
  if (!r.shown) {
    // Each caption is only cleared when it is not already empty, so moving over a blank area does
    // not reset the captions on every pointer move.
    if (!tools_.caption(QStringLiteral("ID_Value")).isEmpty()) tools_.setCaption(QStringLiteral("ID_Value"), QString());
    if (!tools_.caption(QStringLiteral("ID_Inch")).isEmpty()) tools_.setCaption(QStringLiteral("ID_Inch"), QString());
    return;
  }
  tools_.setCaption(QStringLiteral("ID_Value"), r.valueCaption);
  tools_.setCaption(QStringLiteral("ID_Inch"), r.inchCaption);
}

}  // namespace qx
