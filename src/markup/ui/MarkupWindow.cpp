/*
 * Runs the markup table window: the table sits in a GridControl whose per-column rules live in
 * MarkupGrid, and ToolCatalogue reports menu and toolbar clicks that toolClick dispatches by
 * lower-cased id. open chooses the .lmu beside the image or the program-folder temp table.
 * setupGrids, which runs after each successful load, asks the image side to back up and clears
 * tableChanged_. Image work (backup, restore, draw, move) goes through MarkupImageActions
 * callbacks, each checked for being set. closing_ and drawing_ decide what closeEvent does: a
 * close not started by OK, Cancel or Exit runs the Cancel steps, and no close passes while
 * drawing.
 */
#include "markup/ui/MarkupWindow.h"

#include "platform/imaging/codecs/TextFile.h"
#include "markup/FontText.h"
#include "markup/LmuFile.h"
#include "markup/ui/MarkupCatalogue.h"
#include "markup/ui/MarkupGrid.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"
#include "platform/tools/ToolCatalogue.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace qx {

using namespace markup;

namespace {

// Help context ids passed to HelpContext and to the showHelp callback.
constexpr int kMarkupHelp = 1028;
constexpr int kDepthIndexHelp = 1010;
const QString kTitle = QStringLiteral("Markup Data Table");
// Description and pattern separated by a bar, the form the file dialogs here take as their filter.
const QString kLmuFilter = QStringLiteral("Log Markup Files|*.lmu");
const QString kPlacementKey = QStringLiteral("markup_window");

// Tools enabled only with at least one data row.
const QStringList kRowTools{"ID_CopyItem", "ID_DeleteItem", "ID_TableToTiff", "ID_Save", "ID_DrawMarkupItems",
                            "ID_MoveImagetoDepth"};

}  // namespace

QString MarkupWindow::tempTablePath() { return programFile(QStringLiteral("lmu_temp.lmu")); }

MarkupWindow::MarkupWindow(SettingsStore& settings, MarkupImageActions actions, QWidget* parent)
    : QMainWindow(parent, Qt::Window), settings_(settings), actions_(std::move(actions)) {
  // The window deletes itself once closed, so the destructor runs after closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kTitle);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  // Installing the catalogue builds the window's menus and toolbars from markupCatalogueSpec.
  tools_ = new ToolCatalogue(markupCatalogueSpec(), this);
  tools_->install(this);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  mrd_ = new GridControl(central);
  mrd_->setObjectName(QStringLiteral("mrd"));
  rules_ = new MarkupGrid(mrd_->grid());
  layout->addWidget(mrd_, 1);
  auto* buttons = new QHBoxLayout;
  okBut_ = new QPushButton(QStringLiteral("&OK"), central);
  okBut_->setToolTip(QStringLiteral("Save items and exit."));
  cancelBut_ = new QPushButton(QStringLiteral("&Cancel"), central);
  buttons->addStretch(1);
  buttons->addWidget(okBut_);
  buttons->addWidget(cancelBut_);
  layout->addLayout(buttons);
  setCentralWidget(central);
  connect(okBut_, &QPushButton::clicked, this, &MarkupWindow::ok);
  connect(cancelBut_, &QPushButton::clicked, this, &MarkupWindow::cancel);
  connect(tools_, &ToolCatalogue::toolClicked, this, &MarkupWindow::toolClick);
  // The Edit menu's Paste state is refreshed each time it opens, since the clipboard may have
  // changed.
  connect(tools_, &ToolCatalogue::menuAboutToShow, this, [this](const QString& id) {
    if (id.compare(QLatin1String("ID_Editmn"), Qt::CaseInsensitive) == 0) editMenuOpening();
  });
  connectGrid();

  // Opening, steps 1 and 2.
  HelpContext::setHelpContext(this, kMarkupHelp);
  // Top-most is set before placement; dialogs below clear it briefly so they are not hidden behind
  // the window.
  setTopMost(true);
  restorePlacement();
  // The two popup menus are kept out of the menu bar; rightClick opens them with popupMenu.
  tools_->setVisible(QStringLiteral("ID_PopUp"), false);
  tools_->setVisible(QStringLiteral("ID_popup2"), false);
  // Undo stays disabled until drawCommand enables it.
  tools_->setEnabled(QStringLiteral("ID_Undo"), false);
  tools_->setEnabled(QStringLiteral("ID_DeleteItem"), false);
}

MarkupWindow::~MarkupWindow() {
  // rules_ is owned here and deleted in the destructor body, while the child grid it was built on
  // still exists.
  delete rules_;
  // Also emitted here so the frame's toolbars come back even when the window is destroyed without
  // a closeEvent.
  emit frameToolsEnabled(true);
}

void MarkupWindow::connectGrid() {
  connect(mrd_, &GridControl::keyDown, this, [this](int& code, int shift) {
    // Only keys with shift equal to 2 are handled. C and V go to doClipBoard, and the code is
    // zeroed for C, V and X so the grid gets no key code for them.
    if (shift != 2) return;
    if (code == 'C' || code == 'V') doClipBoard(code == 'V');
    if (code == 'C' || code == 'V' || code == 'X') code = 0;
  });
  connect(mrd_, &GridControl::mouseDown, this, [this](int button, int, int x, int y) {
    // Button 2 opens the context menu for the cell under the mouse; x and y are viewport
    // coordinates and are mapped to the screen.
    if (button == 2) rightClick(mrd_->mouseRow(), mrd_->mouseCol(), mrd_->viewport()->mapToGlobal(QPoint(x, y)));
  });
  connect(mrd_, &GridControl::mouseUp, this, [this] { selectionToolStates(false); });
  connect(mrd_, &GridControl::selChange, this, [this] { selectionToolStates(true); });
  connect(mrd_, &GridControl::afterEdit, this, [this](int r, int c) {
    // Defaults for other cells of the edited row are applied before columns are resized, so the
    // sizing covers the filled-in text.
    rules_->applyEditDefaults(r, c);
    autoSizeAll();
    tableChanged_ = true;
  });
  connect(mrd_, &GridControl::keyPressEdit, this,
          [this](int, int c, int& key) { key = rules_->filterEditorKey(c, key, mrd_->editText()); });
  connect(mrd_, &GridControl::keyDownEdit, this, [this](int r, int c, int& code, int) {
    // Code 27 puts the cell's stored text back into the editor.
    if (code == 27) mrd_->setEditText(mrd_->text(r, c));
  });
  connect(mrd_, &GridControl::changeEdit, this, [this] {
    // For columns whose edit ends on change, selecting column 0 of the row moves the selection off
    // the edited cell; the header row is left alone.
    if (mrd_->row() > 0 && rules_->endsEditOnChange(mrd_->col())) mrd_->select(mrd_->row(), 0);
  });
  connect(mrd_, &GridControl::cellButtonClick, this, &MarkupWindow::cellButton);
}

// Empty when no callback is set, which makes open and saveCommand fall back to markupFile_ or the
// temp table.
QString MarkupWindow::imagePath() const { return actions_.currentImagePath ? actions_.currentImagePath() : QString(); }

void MarkupWindow::open() {
  const QString image = imagePath();
  // With no image, markupFile_ stays empty and drawCommand saves nowhere before drawing.
  markupFile_ = image.isEmpty() ? QString() : changeExtension(image, QStringLiteral("lmu"));
  setupGrids();
  // Loading the temp table does not set markupFile_, because doLoadLMU skips it for that path.
  if (!markupFile_.isEmpty() && fileExists(markupFile_))
    doLoadLMU(markupFile_);
  else if (fileExists(tempTablePath()))
    doLoadLMU(tempTablePath());
  allowButs();
}

void MarkupWindow::setupGrids() {
  // This runs after every successful load too, so the backup is refreshed for the image shown at
  // that time.
  if (actions_.keepBackup) actions_.keepBackup();
  rules_->setupColumns();
  allowButs();
  tableChanged_ = false;
  autoSizeAll();
}

void MarkupWindow::autoSizeAll() { mrd_->autoSize(0, mrd_->cols() - 1); }

void MarkupWindow::allowButs() {
  // Row 0 is the header, so at least two rows mean at least one item. For example, rows() == 1
  // disables every tool in kRowTools.
  const bool rows = mrd_->rows() > 1;
  for (const QString& id : kRowTools) tools_->setEnabled(id, rows);
  // When the callback is missing, the index counts as not ready and the two depth-index tools are
  // shown.
  const bool ready = actions_.depthIndexReady && actions_.depthIndexReady();
  tools_->setVisible(QStringLiteral("ID_NoDepthIndexing"), !ready);
  tools_->setVisible(QStringLiteral("ID_HelpDI"), !ready);
}

void MarkupWindow::doUnDo() {
  try {
    // The image side's errors are ignored, so the Undo tool and markupDrawn_ are reset in every
    // case.
    if (actions_.restoreBackup) actions_.restoreBackup();
  } catch (...) {
  }
  tools_->setEnabled(QStringLiteral("ID_Undo"), false);
  markupDrawn_ = false;
}

bool MarkupWindow::saveGrids(const QString& path) {
  try {
    writeLmuFile(path, rules_->table());
    return true;
  } catch (const AppError& e) {
    prompts().inform(this, QStringLiteral("The markup table was not saved. ") + e.text(), kTitle, Icon::Error);
    return false;
  }
}

// Returns true only on a full load. It returns false for an invalid format or any status other
// than Loaded or Failed, and throws AppError for other failures.
bool MarkupWindow::LoadGrids(const QString& path) {
  LmuReadResult result = readLmuFile(path);
  // A file that cannot be read whole leaves the table as it was: the user's rows are never
  // traded for the part of a damaged file read before the fault.
  if (result.status == LmuReadResult::Status::Loaded) {
    rules_->setTable(result.table);
    setupGrids();
    return true;
  }
  // Button states are refreshed even though the table is unchanged.
  allowButs();
  if (result.status == LmuReadResult::Status::Failed && result.errorNumber != ErrorCode::InvalidFormat)
    throw AppError(result.errorNumber, result.error);
  return false;
}

void MarkupWindow::showInvalidFile(const QString& path) {
  prompts().inform(this, path + QStringLiteral(" is not a valid Quorlex Log Markup data file. ") +
                       QStringLiteral("\r\n\r\nSelect only '.lmu' files saved from the Quorlex Markup window."),
                   QStringLiteral("Invalid File"), Icon::Error);
}

void MarkupWindow::doLoadLMU(const QString& path) {
  try {
    const bool loaded = LoadGrids(path);
    // markupFile_ and the title follow any path other than the temp table, whether or not it
    // loaded; a thrown AppError skips this.
    if (path != tempTablePath()) {
      markupFile_ = path;
      setWindowTitle(kTitle + QStringLiteral(" :") + imagePath());
    }
    if (!loaded) {
      showInvalidFile(path);
      // After an invalid file the grid is set up again over the table that was kept.
      setupGrids();
    }
  } catch (const AppError& e) {
    prompts().inform(this, QStringLiteral("Error in save_Tiff was ") + e.text() + QStringLiteral(", # ") +
                         QString::number(e.number()),
                     kTitle, Icon::None);
  }
  // Runs after both success and error, so a busy cursor set while reading is always cleared.
  QApplication::restoreOverrideCursor();
}

void MarkupWindow::checksaveChanges() {
  if (!tableChanged_) return;
  const Answer a = prompts().ask(this, QStringLiteral("Markup table changes have not been saved. Saved table now?"),
                                 QStringLiteral("Changes Not Saved!"));
  // Only Yes saves. If the save dialog is then cancelled, tableChanged_ stays set.
  if (a == Answer::Yes) saveCommand();
}

void MarkupWindow::takeSelection() { mrd_->getSelection(selRow1_, selCol1_, selRow2_, selCol2_); }

void MarkupWindow::addItem(bool copy) {
  // A negative position means no row was inserted and nothing changes.
  const int p = rules_->insertItem(mrd_->row(), copy);
  if (p < 0) return;
  tableChanged_ = true;
  allowButs();
  autoSizeAll();
  if (!copy) {
    // A new blank item is opened for editing at its Type cell; a copied item is not.
    mrd_->select(p, rules_->col(Column::Type));
    mrd_->editCell();
  }
}

void MarkupWindow::deleteSelectedRows() {
  takeSelection();
  // A selection that touches the header row deletes nothing.
  if (selRow1_ > 0 && selRow2_ > 0) {
    const Answer a = prompts().ask(this, QStringLiteral("Delete selected rows now? "), QStringLiteral("Please Confirm"));
    // Any answer but No deletes. Rows are removed from the bottom up, so lower indices stay valid
    // while higher rows go.
    if (a != Answer::No)
      for (int r = selRow2_; r >= selRow1_; --r) mrd_->grid().removeItem(r);
  }
  // The table is marked changed even when nothing was deleted.
  tableChanged_ = true;
  allowButs();
}

void MarkupWindow::applyTo(bool all) {
  // Needs a right-clicked item cell. applyTo uses the selection that rightClick took, not the
  // current one.
  if (clickRow_ < 1 || clickCol_ < 0) return;
  if (all)
    rules_->applyCell(clickRow_, clickCol_, 1, mrd_->rows() - 1);
  else
    rules_->applyCell(clickRow_, clickCol_, selRow1_, selRow2_);
  tableChanged_ = true;
  autoSizeAll();
}

void MarkupWindow::rightClick(int row, int col, const QPoint& globalPos) {
  if (row < 0 || col < 0) return;
  clickRow_ = row;
  // The Use column has its own menu (check all, none or just this one), which needs only the click
  // position.
  if (col == rules_->col(Column::Use)) {
    clickCol_ = col;
    tools_->popupMenu(QStringLiteral("ID_popup2"), globalPos);
    return;
  }
  // The current row differs from the selection's other end when several rows are selected, so only
  // "just this one" makes sense and the selection is kept.
  if (mrd_->row() != mrd_->rowSel()) {
    tools_->setEnabled(QStringLiteral("ID_CheckAll"), false);
    tools_->setEnabled(QStringLiteral("ID_CheckJustThisOne"), true);
    takeSelection();
  } else {
    // A single-cell click makes that cell the selection for Apply to Selected.
    selRow1_ = selRow2_ = mrd_->row();
    selCol1_ = selCol2_ = col;
    tools_->setEnabled(QStringLiteral("ID_CheckAll"), true);
    tools_->setEnabled(QStringLiteral("ID_CheckJustThisOne"), false);
    if (row > 0) mrd_->setRow(row);
  }
  clickRow_ = row;
  clickCol_ = col;
  const QString s = rules_->applySourceText(row, col);
  const QString q = QStringLiteral("\"");
  tools_->setCaption(QStringLiteral("ID_ApplyToAll"), QStringLiteral("Apply ") + q + s + q + QStringLiteral(" to All"));
  tools_->setCaption(QStringLiteral("ID_ApplyToSelected"),
                     QStringLiteral("Apply ") + q + s + q + QStringLiteral(" to Selected"));
  const QString depth = mrd_->text(row, rules_->col(Column::ShallowDepth));
  // With an empty depth, the caption keeps whatever text it had before.
  if (row > 0 && !depth.trimmed().isEmpty())
    tools_->setCaption(QStringLiteral("ID_MoveImagetoDepth"), QStringLiteral("Move Image to ") + depth);
  // The header row is no item: nothing is applied from it and no depth is taken from it.
  tools_->setEnabled(QStringLiteral("ID_ApplyToAll"), row > 0);
  tools_->setEnabled(QStringLiteral("ID_ApplyToSelected"), row > 0);
  // Move Image to Depth needs an item row, and toolClick checks the row again before calling
  // moveToDepth.
  tools_->setEnabled(QStringLiteral("ID_MoveImagetoDepth"), row > 0 && mrd_->rows() > 1);
  tools_->popupMenu(QStringLiteral("ID_PopUp"), globalPos);
}

void MarkupWindow::selectionToolStates(bool afterSelChange) {
  // Rows 0 and 1 leave the tool states as they are.
  if (mrd_->row() < 2) return;
  tools_->setEnabled(QStringLiteral("ID_DeleteItem"), true);
  // Copy is allowed only for a one-row selection.
  tools_->setEnabled(QStringLiteral("ID_CopyItem"), mrd_->row() == mrd_->rowSel());
  if (afterSelChange)
    tools_->setEnabled(QStringLiteral("ID_DeleteItem"), tools_->isEnabled(QStringLiteral("ID_CopyItem")));
}

void MarkupWindow::cellButton(int row, int col) {
  takeSelection();
  // With no item row selected, the clicked row alone is the range; first and last order a
  // selection made upward.
  if (selRow1_ < 1) selRow1_ = selRow2_ = row;
  const int first = std::min(selRow1_, selRow2_), last = std::max(selRow1_, selRow2_);
  if (col == rules_->col(Column::LineColor) || col == rules_->col(Column::FillColor)) {
    QColor color = GridModel::toColor(mrd_->grid().backColor(row, col));
    setTopMost(false);
    const bool chosen = prompts().chooseColor(color, QStringLiteral("Color"));
    setTopMost(true);
    // A cancelled dialog writes the cell's current back colour over the whole range and still
    // marks the table changed.
    const int rgb = chosen ? GridModel::fromColor(color) : mrd_->grid().backColor(row, col);
    rules_->setColor(col, first, last, rgb);
    tableChanged_ = true;
  } else if (col == rules_->col(Column::FontProperties)) {
    QString text = mrd_->text(row, col);
    int fontRgb = fixBlackColor(mrd_->grid().foreColor(row, col));
    const FontSpec spec = parseFontText(text);
    QFont font(spec.name);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    setTopMost(false);
    if (prompts().chooseFont(font, QStringLiteral("Font"))) {
      FontSpec chosen;
      chosen.name = font.family();
      // A font with no point size (pointSizeF of -1 for a pixel-sized font) keeps the size parsed
      // from the cell.
      chosen.size = font.pointSizeF() > 0 ? font.pointSizeF() : spec.size;
      chosen.bold = font.bold();
      text = makeFontText(chosen);
      // The font dialog has no colour: the font colour is chosen right after it.
      QColor color = GridModel::toColor(fontRgb);
      if (prompts().chooseColor(color, QStringLiteral("Font Color"))) fontRgb = GridModel::fromColor(color);
    }
    setTopMost(true);
    // A cancelled font dialog keeps the cell's text, and its colour passes through fixBlackColor,
    // both applied across the range.
    rules_->setFont(col, first, last, text, fontRgb);
    tableChanged_ = true;
  } else {
    // Other columns have no button action, so nothing is resized.
    return;
  }
  autoSizeAll();
}

void MarkupWindow::doClipBoard(bool paste) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // A cell being edited in a QLineEdit takes the clipboard work in place of the grid.
  const bool inEditor = mrd_->isEditing() && editor;
  if (!paste) {
    clipboard->clear();
    // Copy takes only the editor's selected text while editing, and otherwise the grid's clip of
    // the selection.
    clipboard->setText(inEditor ? editor->selectedText() : mrd_->clip());
    return;
  }
  const QString text = clipboard->text();
  if (inEditor) {
    // Paste replaces the editor's whole text, not just its selection.
    editor->setText(text);
    return;
  }
  takeSelection();
  // The table is marked changed only when the rules report that the paste changed cells.
  if (rules_->paste(text, selRow1_, selCol1_, selRow2_, selCol2_)) {
    tableChanged_ = true;
    autoSizeAll();
  }
}

void MarkupWindow::editMenuOpening() {
  tools_->setEnabled(QStringLiteral("ID_Paste"), false);
  tools_->setEnabled(QStringLiteral("ID_Copy"), true);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Paste needs clipboard text and at least one item row.
  if (data && data->hasText() && mrd_->rows() > 1) tools_->setEnabled(QStringLiteral("ID_Paste"), true);
}

void MarkupWindow::openCommand() {
  // The window drops its top-most state while the dialog is up and gets it back afterwards,
  // whatever the answer.
  setTopMost(false);
  FileDialogRequest request;
  request.title = QStringLiteral("Open MarkUp Data");
  request.filter = kLmuFilter;
  request.initialName = markupFile_;
  request.helpTopic = kMarkupHelp;
  request.owner = this;
  const FileDialogResult answer = prompts().openFiles(request);
  setTopMost(true);
  if (!answer.accepted || answer.paths.isEmpty() || answer.paths.first().isEmpty()) return;
  // A changed table is offered for saving before another file replaces it.
  checksaveChanges();
  doUnDo();
  const QString path = answer.paths.first();
  // The table's file changes only when the chosen file was read: Draw writes the table to
  // markupFile, which must never be a damaged file the table did not come from.
  const QString previous = markupFile_;
  markupFile_ = path;
  try {
    if (!LoadGrids(path)) {
      showInvalidFile(path);
      markupFile_ = previous;
    }
  } catch (const AppError&) {
    markupFile_ = previous;
    // The busy cursor is cleared only on this path; any other exception type is not caught here.
    QApplication::restoreOverrideCursor();
  }
}

void MarkupWindow::saveCommand() {
  setTopMost(false);
  FileDialogRequest request;
  request.title = QStringLiteral("Save MarkUp Data As");
  request.filter = kLmuFilter;
  request.confirmOverwrite = true;
  request.helpTopic = kMarkupHelp;
  request.owner = this;
  const QString image = imagePath();
  // The image's name with .lmu is offered first, and markupFile_ when no image is known.
  request.initialName = image.isEmpty() ? markupFile_ : changeExtension(image, QStringLiteral("lmu"));
  const FileDialogResult answer = prompts().saveFile(request);
  setTopMost(true);
  if (!answer.accepted || answer.paths.isEmpty() || answer.paths.first().isEmpty()) return;
  markupFile_ = answer.paths.first();
  // tableChanged_ is cleared only after a successful write; markupFile_ takes the chosen path
  // either way.
  if (saveGrids(markupFile_)) tableChanged_ = false;
}

void MarkupWindow::drawCommand() {
  // Any earlier drawing is undone first, so only one drawing is on the image at a time.
  doUnDo();
  markupDrawn_ = true;
  // The table is saved to its file before drawing; a failed save is reported by saveGrids and does
  // not stop the draw.
  if (!markupFile_.isEmpty()) saveGrids(markupFile_);
  // Drawing a long table lets events run for its progress: nothing of the window may
  // change the table or the image meanwhile.
  drawing_ = true;
  for (const QString& name : tools_->toolBarNames())
    if (QToolBar* bar = tools_->toolBar(name)) bar->setEnabled(false);
  if (menuBar()) menuBar()->setEnabled(false);
  centralWidget()->setEnabled(false);
  try {
    // Exceptions are swallowed so the window is always enabled again below.
    if (actions_.draw) actions_.draw(rules_->table());
  } catch (...) {
  }
  centralWidget()->setEnabled(true);
  if (menuBar()) menuBar()->setEnabled(true);
  for (const QString& name : tools_->toolBarNames())
    if (QToolBar* bar = tools_->toolBar(name)) bar->setEnabled(true);
  drawing_ = false;
  // Undo is enabled after every draw, even one that drew nothing.
  tools_->setEnabled(QStringLiteral("ID_Undo"), true);
}

void MarkupWindow::captureTableToTiff() {
  // The listing is written to kTextToTiffFile in the program folder before the text-to-image
  // window is shown.
  writeTextFile(programFile(kTextToTiffFile), rules_->tableListing());
  setTopMost(false);
  if (actions_.showTextToImage) actions_.showTextToImage();
  setTopMost(true);
}

void MarkupWindow::toolClick(const QString& toolId) {
  // Ids are compared in lower case, so the catalogue's mixed-case ids match.
  const QString id = toolId.toLower();
  if (id == "id_new") {
    doUnDo();
    checksaveChanges();
    // Only the header row is kept, and one blank item is then added and opened for editing.
    mrd_->setRows(1);
    setupGrids();
    addItem(false);
  } else if (id == "id_open") {
    openCommand();
  } else if (id == "id_save") {
    saveCommand();
  } else if (id == "id_exit") {
    checksaveChanges();
    // Exit does not undo, so a drawing stays on the image, unlike Cancel, and no question is asked
    // as OK does.
    if (actions_.releaseBackup) actions_.releaseBackup();
    // With closing_ set, closeEvent skips the Cancel steps.
    closing_ = true;
    close();
  } else if (id == "id_additem") {
    addItem(false);
  } else if (id == "id_copyitem") {
    addItem(true);
  } else if (id == "id_deleteitem") {
    deleteSelectedRows();
  } else if (id == "id_undo") {
    doUnDo();
  } else if (id == "id_copy" || id == "id_paste") {
    doClipBoard(id == "id_paste");
  } else if (id == "id_checkall") {
    // Rows 1 to rows() - 1 cover every item and leave the header out.
    rules_->setUse(1, mrd_->rows() - 1, int(UseState::Ticked));
  } else if (id == "id_checknone") {
    rules_->setUse(1, mrd_->rows() - 1, int(UseState::NotTicked));
  } else if (id == "id_checkjustthisone") {
    if (clickRow_ >= 1) rules_->setUse(clickRow_, clickRow_, int(UseState::Ticked));
  } else if (id == "id_applytoall" || id == "id_applytoselected") {
    applyTo(id == "id_applytoall");
  } else if (id == "id_moveimagetodepth") {
    // The bounds check keeps a stale clickRow_ from a shorter table from reaching item().
    if (clickRow_ >= 1 && clickRow_ < mrd_->rows() && actions_.moveToDepth) actions_.moveToDepth(rules_->item(clickRow_));
  } else if (id == "id_drawmarkupitems") {
    drawCommand();
  } else if (id == "id_tabletotiff") {
    captureTableToTiff();
  } else if (id == "id_helpdi") {
    if (actions_.showHelp) actions_.showHelp(kDepthIndexHelp);
  }
}

void MarkupWindow::currentImageChanged() {
  // markupFile_ is not changed; only the buttons and the title follow the new image.
  allowButs();
  setWindowTitle(kTitle + QStringLiteral(" :") + imagePath());
  activateWindow();
  mrd_->setFocus();
}

void MarkupWindow::ok() {
  checksaveChanges();
  try {
    // The temp table is written before the question, so it is kept even when the user then stays
    // in the window.
    writeLmuFile(tempTablePath(), rules_->table());
  } catch (const AppError&) {
    // The table kept for the next opening is a convenience; the window closes without it.
  }
  if (markupDrawn_) {
    const Answer a = prompts().ask(
        this,
        QStringLiteral("All applied Markup items will now become a permanent part of the image. Proceed?") +
            QStringLiteral("\r\n\r\nHint: Save this image as a different image file to preserve the original "
                           "un-marked image."),
        QStringLiteral("Please Confirm"));
    // No keeps the window open with the drawing in place.
    if (a == Answer::No) return;
  }
  if (actions_.releaseBackup) actions_.releaseBackup();
  closing_ = true;
  close();
}

// Shared by the Cancel button and by closes the window did not start; closing_ stops closeEvent
// from running these steps twice.
void MarkupWindow::cancelSteps() {
  checksaveChanges();
  doUnDo();
  if (actions_.releaseBackup) actions_.releaseBackup();
  closing_ = true;
}

void MarkupWindow::cancel() {
  cancelSteps();
  close();
}

void MarkupWindow::closeEvent(QCloseEvent* event) {
  // A close arriving while events run during drawing is refused, so the table and image stay in
  // place until the draw ends.
  if (drawing_) {
    event->ignore();
    return;
  }
  // The close box (and any close not decided by the window) acts as Cancel.
  if (!closing_) cancelSteps();
  // The open cell edit is ended first; the false argument is passed to GridControl::finishEdit.
  mrd_->finishEdit(false);
  storePlacement();
  emit frameToolsEnabled(true);
  QMainWindow::closeEvent(event);
}

void MarkupWindow::changeEvent(QEvent* event) {
  // Each time the window becomes active the frame's toolbars are disabled; they come back on close
  // or destruction.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit frameToolsEnabled(false);
  QMainWindow::changeEvent(event);
}

void MarkupWindow::setTopMost(bool on) {
  // Nothing happens if the flag already has the wanted value, which avoids a needless hide and
  // show.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing window flags hides a visible widget in Qt, so the window is shown again when it was
  // visible.
  if (shown) show();
}

void MarkupWindow::restorePlacement() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // tpp converts screen pixels to the stored units; 96 dpi is used when there is no primary
  // screen.
  const double tpp = twipsPerPixel(screen ? screen->logicalDotsPerInch() : 96);
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Stored values are in tpp units. For example, with tpp 15 a stored x of 1500 becomes pixel 100.
  const WindowPlacement p =
      placementFromText(settings_.getSetting(Section::WindowSize, kPlacementKey, QString()),
                        int(work.width() * tpp), int(work.height() * tpp));
  if (p.action == WindowPlacement::Action::Normal) {
    setGeometry(int(p.rect.x() / tpp), int(p.rect.y() / tpp), int(p.rect.width() / tpp), int(p.rect.height() / tpp));
  } else {
    // Without a saved normal placement, the window is sized to at most 1100 by 420 and at least 40
    // pixels inside the work area, then centred.
    resize(std::min(1100, work.width() - 40), std::min(420, work.height() - 40));
    move(work.center() - rect().center());
    if (p.action == WindowPlacement::Action::Maximize) setWindowState(Qt::WindowMaximized);
  }
}

void MarkupWindow::storePlacement() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double tpp = twipsPerPixel(screen ? screen->logicalDotsPerInch() : 96);
  // When maximized, the normal geometry is stored so a later Normal restore gets the unmaximized
  // size.
  const QRect g = isMaximized() ? normalGeometry() : geometry();
  // The state is 2 for maximized, 1 for minimized and 0 otherwise, passed to windowPlacementText
  // with the rectangle in tpp units.
  const int state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
  settings_.saveSetting(Section::WindowSize, kPlacementKey,
                        windowPlacementText(state, QRect(int(g.x() * tpp), int(g.y() * tpp), int(g.width() * tpp),
                                                         int(g.height() * tpp))));
}

}  // namespace qx
