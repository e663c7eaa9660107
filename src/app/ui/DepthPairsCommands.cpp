/*
 * Ties the Depth Pair field, the Depth Pairs window and the scroll-by-depth toggle to the current
 * image's depth registration. A typed depth is taken when the field or the pane menu is left, and
 * it becomes a pair at the last picked row. A single pair waits in memory for its file until a
 * second pair lets both be written. The scroll-by-depth state is read from and saved to the
 * settings key ScrollByDepth.
 */
#include "app/ui/DepthPairsCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/InterpretationCommands.h"
#include "imagefiles/ReadOnlyCheck.h"
#include "interpretation/DepthIndexing.h"
#include "interpretation/DepthPairsTable.h"
#include "interpretation/DepthScroll.h"
#include "imagefiles/comments/StoredDepth.h"
#include "interpretation/ui/DepthPairsWindow.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/AppState.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QMenu>

namespace qx {

namespace {
const QString kPairField = QStringLiteral("ID_DepthPair");
const QString kScrollByDepth = QStringLiteral("ID_ScrollByDepth");
const QString kScrollByDepthKey = QStringLiteral("ScrollByDepth");
}  // namespace

DepthPairsCommands::DepthPairsCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace,
                                       SettingsStore& settings, AppState& state, InterpretationCommands& interpretation,
                                       QObject* parent)
    : QObject(parent), tools_(tools), ws_(workspace), settings_(settings), state_(state), interpretation_(interpretation) {
  // Keys typed into the field are filtered as a signed decimal number.
  tools_.setKeyFilter(kPairField, [](const QString& text, int key) {
    return rejectSecondDot(text, filterKey(key, KeyMode::SignedDecimal));
  });
  // Hidden until depth indexing is switched on, as the toolClicked handler below shows.
  tools_.setVisible(kPairField, false);
  connect(&tools_, &ToolCatalogue::textChanged, this, [this](const QString& id, const QString&) {
    // Only a text change marks the field as typed, so leaving it untouched adds no pair.
    if (sameToolId(id, kPairField)) typed_ = true;
  });
  connect(&tools_, &ToolCatalogue::fieldLeft, this, [this](const QString& id) {
    if (sameToolId(id, kPairField)) pairFieldLeft();
  });
  // Closing the pane menu also counts as leaving the field.
  if (QMenu* paneMenu = tools_.menu(QStringLiteral("ID_PopUpImage")))
    connect(paneMenu, &QMenu::aboutToHide, this, [this] { pairFieldLeft(); });
  // The pair field is shown with the two pick fields, while depth indexing is on.
  connect(&tools_, &ToolCatalogue::toolClicked, this, [this](const QString& id) {
    if (sameToolId(id, QStringLiteral("ID_depthIndex"))) tools_.setVisible(kPairField, tools_.state(id) == 1);
  });
  // Each pane's registration for scrolling by depth: the pairs it holds, else what is
  // stored with its file (pairs or picks, in the file's rows: an image resampled since
  // it was opened has them moved with its rows), else the picks held in memory.
  ws_.paneRegistration = [this](int i) -> DepthRegistration {
    ImagePane* p = ws_.pane(i);
    if (!p || !p->hasImage()) return {};
    if (auto held = heldPairs(*p->document())) return *held;
    DepthRegistration reg;
    int fileHeight = 0;
    if (const QString path = p->document()->path(); !path.isEmpty()) {
      try {
        fileHeight = imageio::queryFileInfo(path).height;
      } catch (const AppError&) {
        // An unreadable file counts as height 0, so no stored pairs are read and no rescaling
        // happens.
        fileHeight = 0;
      }
      if (fileHeight > 0) reg = readStoredDepth(path, fileHeight).registration;
    }
    // Only the current pane falls back to the picks held in memory; these are already in bitmap
    // rows, so setting fileHeight to the bitmap height skips rescaling.
    if (reg.isEmpty() && i == ws_.currentIndex()) {
      reg = interpretation_.registration();
      fileHeight = p->bitmapHeight();
    }
    if (fileHeight > 0 && fileHeight != p->bitmapHeight())
      reg = withRowsScaled(reg, double(p->bitmapHeight()) / fileHeight);
    return reg;
  };
  connect(&ws_, &ImageWorkspace::currentPaneChanged, this, [this] {
    if (window_) window_->setPairs(currentPairs());
  });
  // Only the text "1", after trimming, turns the mode on; a missing key reads as "0".
  const bool byDepth = settings_.get(kScrollByDepthKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
  tools_.setState(kScrollByDepth, byDepth ? 1 : 0);
  ws_.setScrollByDepth(byDepth);
  commands.bind(QStringLiteral("ID_DepthPairs"), [this] { showWindow(); }, CommandRegistry::Needs::Image);
  commands.bindToggle(kScrollByDepth, [this](bool on) { scrollByDepthCommand(on); });
  // An edit field: its text is taken when it is left.
  commands.declare(kPairField);
}

DepthRegistration DepthPairsCommands::currentPairs() const {
  const DepthRegistration held = interpretation_.depthPairs();
  if (!held.isEmpty()) return held;
  // A waiting single pair counts only while its file is still the current one.
  if (!waiting_.isEmpty() && waitingFile_ == ws_.currentPath()) return waiting_;
  return DepthRegistration::fromIndex(interpretation_.depthIndex());
}

void DepthPairsCommands::pairFieldLeft() {
  if (!typed_) return;
  typed_ = false;
  const QString typed = tools_.text(kPairField).trimmed();
  tools_.setText(kPairField, QString());
  // Reset again in case clearing the field reported a text change, which would mark the empty
  // field as typed.
  typed_ = false;
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage() || typed.isEmpty()) return;
  // The new pair joins the row of the last right-click pick to the leading number of the typed
  // text.
  const DepthPairsCheck added = addDepthPair(currentPairs(), {double(state_.pickRow), leadingNumber(typed)});
  if (!added.ok()) {
    prompts().inform(added.problem, DepthPairsText::Title, Icon::Warning);
    return;
  }
  // A single pair is only held, tied to the current file, until a second pair is added.
  if (added.pairs.pairs().size() < 2) {
    waiting_ = added.pairs;
    waitingFile_ = ws_.currentPath();
    return;
  }
  store(added.pairs);
}

bool DepthPairsCommands::store(const DepthRegistration& pairs) {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return false;
  if (!pairs.isEmpty() && !pairs.isUsable()) {
    prompts().inform(pairs.problem(), DepthPairsText::Title, Icon::Warning);
    return false;
  }
  QString error;
  const bool ok = writeDepthPairs(*p->document(), p->document()->path(), pairs, clearReadOnly, &error);
  // Any waiting pair is dropped whatever the write's outcome, and the depth index is refreshed
  // from what is now stored.
  waiting_ = {};
  waitingFile_.clear();
  interpretation_.refreshDepthIndex();
  if (!ok && !error.isEmpty()) prompts().inform(error, DepthPairsText::Title, Icon::Error);
  return ok;
}

DepthPairsWindow* DepthPairsCommands::showWindow() {
  ImagePane* p = ws_.currentPane();
  if (!p || !p->hasImage()) return nullptr;
  // There is one window at a time: it deletes itself on close, the QPointer then reads null, and
  // the next call builds a new window.
  if (!window_) {
    window_ = new DepthPairsWindow(ws_.window());
    window_->setAttribute(Qt::WA_DeleteOnClose);
    connect(window_, &DepthPairsWindow::applied, this, [this](const DepthRegistration& pairs) { store(pairs); });
  }
  window_->setPairs(currentPairs());
  window_->show();
  window_->raise();
  return window_;
}

void DepthPairsCommands::scrollByDepthCommand(bool on) {
  settings_.save(kScrollByDepthKey, on ? QStringLiteral("1") : QStringLiteral("0"));
  ws_.setScrollByDepth(on);
}

}  // namespace qx
