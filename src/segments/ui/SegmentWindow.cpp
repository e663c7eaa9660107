/*
 * Keeps a modal list of the segment files of the current log's folder in a grid, with an optional
 * preview of one segment and optional thumbnails. fillGrids rebuilds rows_ from the workspace's
 * pane files and the order file, and grid row r always shows rows_[r-1] because row 0 holds the
 * headers. Tool clicks, popup actions and grid events all end in doSenderPopUp, showSelectedFile
 * or fillGrids. Moving a row or renaming an ordered segment rewrites the order file through
 * saveOrder. hideSender frees the images and saves any pending order once, when the window closes.
 */
#include "segments/ui/SegmentWindow.h"

#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/grid/GridControl.h"
#include "platform/help/HelpContext.h"
#include "platform/imaging/view/ImagingControl.h"
#include "platform/settings/AppState.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "imagefiles/OpenDialog.h"
#include "segments/OrderFile.h"
#include "segments/SegmentNaming.h"
#include "segments/SegmentStore.h"
#include "segments/ui/SegmentWindowCatalogue.h"
#include "segments/ui/SegmentWindowSupport.h"
#include "segments/ui/ThumbnailLoader.h"
#include "workspace/MemoryCheck.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

namespace {

constexpr int kSegmentWindowHelpContext = 1021;
constexpr int kCols = 13;
// This packs red in the low byte, so the value is 51*256 + 102*65536 = 6697728.
constexpr int kImageBackColor = 0 + 51 * 256 + 102 * 65536;  // RGB(0, 51, 102)
const QStringList kHeaders{"#",    "Use",   "File Name", "File Size", "Height",       "Width",     "Bits",
                           "DPI X", "DPI Y", "Type",      "Align Marker", "Well Name", "Comment"};


// Twips to pixels at the screen's resolution.
int twips(int t) { return qRound(t / 15.0); }

}  // namespace

// Builds the tool catalogue, the grid and the hidden preview, then restores placement and fills
// the list from the current pane's folder.
SegmentWindow::SegmentWindow(ImageWorkspace& workspace, SettingsStore& settings, const AppState& state,
                             QWidget* parent)
    : QDialog(parent), ws_(workspace), settings_(settings) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  tools_ = new ToolCatalogue(segmentWindowCatalogue(), this);
  tools_->install(layout);
  auto* body = new QHBoxLayout;
  prd_ = new GridControl(this);
  prd_->setObjectName(QStringLiteral("prd"));
  prd_->setRowDragEnabled(true);
  image_ = new ImagingControl(this);
  image_->setObjectName(QStringLiteral("LEAD1"));
  image_->setStyleSheet(QStringLiteral("background-color: rgb(0, 51, 102)"));
  image_->hide();
  body->addWidget(prd_, 2);
  body->addWidget(image_, 3);
  layout->addLayout(body, 1);
  close_ = new QPushButton(QStringLiteral("&Close"), this);
  close_->setToolTip(QStringLiteral("Exit window"));
  layout->addWidget(close_, 0, Qt::AlignRight);
  // Both the Close button and ID_Exit go through reject(), so the cleanup in hideSender runs for
  // each of them.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  thumbs_ = new ThumbnailLoader(this);
  connect(thumbs_, &ThumbnailLoader::ready, this, &SegmentWindow::thumbnailReady);
  resize(1000, 700);

  connect(tools_, &ToolCatalogue::toolClicked, this, &SegmentWindow::onTool);
  connect(tools_, &ToolCatalogue::textChanged, this, [this](const QString& id, const QString& text) {
    if (sameToolId(id, "ID_SegmentGap")) settings_.save(QStringLiteral("Splicegap"), text);
  });
  // A zoom choice is applied only while a segment is shown; otherwise it waits until
  // showSelectedFile reads the box.
  connect(tools_, &ToolCatalogue::selectionChanged, this, [this](const QString& id, int) {
    if (sameToolId(id, "ID_ZoomList") && image_->hasImage())
      image_->setPaintZoomFactor(zoomBoxPercent(tools_->text(id)));
  });
  connect(tools_, &ToolCatalogue::keyPressed, this, [this](const QString& id, int key) {
    // Key 13 is Enter, so typing a zoom and pressing Enter applies it at once.
    if (sameToolId(id, "ID_ZoomList") && key == 13 && image_->hasImage())
      image_->setPaintZoomFactor(zoomBoxPercent(tools_->text(id)));
  });
  // Leaving the zoom box rewrites its text as the number zoomBoxPercent read from it, so the box
  // shows the value that is actually used.
  connect(tools_, &ToolCatalogue::fieldLeft, this, [this](const QString& id) {
    if (sameToolId(id, "ID_ZoomList")) tools_->setText(id, QString::number(zoomBoxPercent(tools_->text(id))));
  });
  connect(tools_, &ToolCatalogue::menuAboutToShow, this, [this](const QString& id) {
    if (sameToolId(id, "ID_FileMN"))
      tools_->setMenuCaption(QStringLiteral("ID_FileMN"), QStringLiteral("ID_AddImage"),
                             selectedRows().size() < 2 ? QStringLiteral("Add Image ") : QStringLiteral("Add Images"));
  });
  // The gap box accepts unsigned decimals with at most one dot, while the zoom box accepts digits
  // only.
  tools_->setKeyFilter(QStringLiteral("ID_SegmentGap"),
                       [](const QString& t, int k) { return rejectSecondDot(t, filterKey(k, KeyMode::UnsignedDecimal)); });
  tools_->setKeyFilter(QStringLiteral("ID_ZoomList"), [](const QString&, int k) { return filterKey(k, KeyMode::Digits); });

  // Any press in the grid disables ID_KeepSplice. A right press (button 2) on a data row shows the
  // popup, with a delete caption that fits the number of selected rows.
  connect(prd_, &GridControl::mouseDown, this, [this](int button, int, int x, int y) {
    tools_->setEnabled(QStringLiteral("ID_KeepSplice"), false);
    if (button == 2 && prd_->mouseRow() >= 1) {
      const QList<int> sel = selectedRows();
      tools_->setVisible(QStringLiteral("ID_DeleteFile"), !sel.isEmpty());
      tools_->setCaption(QStringLiteral("ID_DeleteFile"), sel.size() > 1 ? QStringLiteral("Delete Selected Segments")
                                                       : sel.size() == 1 ? QStringLiteral("Delete ") + rows_[sel[0]].fileName
                                                                         : QString());
      tools_->setCaption(QStringLiteral("ID_DeleteAllofType"), QStringLiteral("Delete All Segments"));
      tools_->popupMenu(QStringLiteral("ID_PopUp"), prd_->viewport()->mapToGlobal(QPoint(x, y)));
    }
  });
  connect(prd_, &GridControl::mouseUp, this, [this](int button, int, int, int) {
    if (button == 1) listClicked();
  });
  // Every key the grid reports is zeroed, and every edit is cancelled, which keeps the grid
  // read-only.
  connect(prd_, &GridControl::keyPress, this, [](int& key) { key = 0; });
  connect(prd_, &GridControl::beforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
  // The grid reports 1-based rows that include the header, so each is lowered by one to give a
  // rows_ index.
  connect(prd_, &GridControl::afterMoveRow, this, [this](int row, int to) { rowMoved(row - 1, to - 1); });

  // Opening (senderActivate).
  restorePlacement(this, settings_, QStringLiteral("sender_window"));
  HelpContext::setHelpContext(this, kSegmentWindowHelpContext);
  if (parent) setWindowIcon(parent->windowIcon());
  tools_->setText(QStringLiteral("ID_SegmentGap"), settings_.get(QStringLiteral("splicegap"), QStringLiteral("0")));
  tools_->setVisible(QStringLiteral("ID_PopUp"), false);
  for (const char* id : {"ID_AddImage", "ID_Save", "ID_Print", "ID_Copy", "ID_KeepSplice", "ID_Palette",
                         "ID_ShowThumb", "ID_ZoomList", "ID_Splice"})
    tools_->setEnabled(QString::fromLatin1(id), false);
  tools_->setCaption(QStringLiteral("ID_propLab"), QStringLiteral("."));
  // With no current pane, pFile and pPath are empty. The list then holds only what
  // buildSegmentList finds without a folder, and the order file is never written.
  pFile = ws_.currentPane() ? ws_.currentPane()->document()->path() : QString();
  viewFile = pFile;
  pPath = folderOf(pFile);
  fillGrids();
  setWindowTitle(state.captureFromAllPanes
                     ? QStringLiteral("Segment of all loaded images:")
                     : QStringLiteral("Segment of :") + fileNameOf(pFile));
  image_->setPaintZoomFactor(100);
}

// Cancelling the loader stops any further thumbnailReady calls into this window.
SegmentWindow::~SegmentWindow() { thumbs_->cancel(); }

// --- the list -------------------------------------------------------------------------

void SegmentWindow::fillGrids() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Pending thumbnails are cancelled before rows_ is replaced, because their results are matched
  // against rows_ by path.
  thumbs_->cancel();
  GridModel& g = prd_->grid();
  g.setRows(1);
  g.setCols(kCols);
  g.setFixedRows(1);
  g.setFixedCols(1);
  for (int c = 0; c < kCols; ++c) g.setText(0, c, kHeaders[c]);
  prd_->hide();
  try {
    // A FileAccess error leaves the list empty without a message, while any other error is shown;
    // in both cases rows_ is cleared.
    rows_ = buildSegmentList(ws_.paneFiles(), pPath + QLatin1String(kOrderFileName));
  } catch (const AppError& e) {
    if (e.number() != ErrorCode::FileAccess)
      prompts().inform(QStringLiteral("Error in fillGrid was : ") + e.text() + QStringLiteral(", # ") +
                           QString::number(e.number()),
                       QString(), Icon::None);
    rows_.clear();
  }
  // The row count is one more than the number of segments, for the header row.
  g.setRows(int(rows_.size()) + 1);
  for (int i = 0; i < rows_.size(); ++i) fillRow(i + 1, rows_[i]);
  // Only column 0 (#), column 2 (name) and column 3 (size) stay visible; column 1 and columns 4 to
  // 12 are hidden.
  for (int c = 1; c < kCols; ++c) g.setColHidden(c, c == 1 || c >= 4);
  if (!rows_.isEmpty()) prd_->show();
  // An order file that names no segment any more goes; one holding anything else stays.
  if (rows_.isEmpty() && !pPath.isEmpty() && isStaleOrderFile(pPath + QLatin1String(kOrderFileName)))
    QFile::remove(pPath + QLatin1String(kOrderFileName));
  // The thumbnail toggle's state is read here, which is why clicking ID_ShowThumb simply refills
  // the list.
  setThumbnails(tools_->state(QStringLiteral("ID_ShowThumb")) == 1);
  tools_->setCaption(QStringLiteral("ID_propLab"), rows_.isEmpty() ? QStringLiteral("No Segments Available")
                                                                    : QStringLiteral("."));
  tools_->setEnabled(QStringLiteral("ID_ShowThumb"), !rows_.isEmpty());
  QApplication::restoreOverrideCursor();
}

void SegmentWindow::fillRow(int r, const SegmentRow& row) {
  GridModel& g = prd_->grid();
  g.setText(r, 0, QString::number(r));
  g.setText(r, 2, row.fileName);
  // The folder is kept as user data on the name cell.
  g.setUserData(r, 2, row.folder);
  g.setText(r, 3, QString::number(row.fileSize));
  g.setText(r, 4, QString::number(row.height));
  g.setText(r, 5, QString::number(row.width));
  g.setText(r, 6, QString::number(row.bits));
  g.setText(r, 7, QString::number(row.dpiX));
  g.setText(r, 8, QString::number(row.dpiY));
  g.setText(r, 9, QString::number(row.type));
  g.setText(r, 10, row.alignMarker);
  g.setText(r, 11, row.wellName);
  g.setText(r, 12, row.comment);
}

// Clears any pictures and sets the row heights, then asks the loader for thumbnails when they are
// on. At screen resolution 2000 twips is 133 px and 4000 twips is 267 px.
void SegmentWindow::setThumbnails(bool on) {
  GridModel& g = prd_->grid();
  g.setText(0, 2, on ? QStringLiteral("Image") : QStringLiteral("File Name"));
  thumbs_->cancel();
  for (int r = 1; r < g.rows(); ++r) {
    g.setPicture(r, 2, QImage());
    g.setForeColor(r, 2, on ? 0xFFFFFF : 0);
    prd_->setRowHeight(r, on ? twips(2000) : -1);
  }
  if (on) {
    prd_->setColWidth(2, twips(4000));
    QStringList paths;
    for (const SegmentRow& row : rows_) paths << row.path();
    // The warnimageSize setting goes through leadingNumber and is scaled by 1e6, so the default
    // "50" gives 50,000,000, which is handed to the loader.
    const qint64 warn = qint64(leadingNumber(settings_.get(QStringLiteral("warnimageSize"), QStringLiteral("50"))) * 1e6);
    thumbs_->request(paths, QSize(twips(4000), twips(2000)), warn);
    prd_->setGridLineWidth(3);
    prd_->setGridColor(kImageBackColor);
    prd_->autoSize(0, 1);
    prd_->autoSize(3, kCols - 1);
  } else {
    prd_->setGridLineWidth(1);
    prd_->setGridColor(GridModel::fromColor(palette().color(QPalette::Button)));
    prd_->autoSize(0, kCols - 1);
  }
}

bool SegmentWindow::thumbnailsPending() const { return thumbs_->pending(); }

// A result whose path no longer names any row is dropped. A path that two rows share puts the
// picture on both rows.
void SegmentWindow::thumbnailReady(const QString& path, const QImage& picture) {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].path() == path) prd_->grid().setPicture(i + 1, 2, picture, int(Qt::AlignLeft | Qt::AlignTop));
}

// Turns grid rows into rows_ indexes, and drops the header and any row that lies beyond rows_.
QList<int> SegmentWindow::selectedRows() const {
  QList<int> out;
  for (int r : prd_->selectedRows())
    if (r >= 1 && r - 1 < rows_.size()) out << r - 1;
  return out;
}

// Takes rows_ indexes and selects grid row index+1 for each. The last one becomes the current row
// without changing the selection.
void SegmentWindow::selectRows(const QList<int>& rows) {
  prd_->clearSelection();
  for (int i = 0; i < rows.size(); ++i)
    prd_->selectionModel()->select(prd_->model()->index(rows[i] + 1, 2),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  if (!rows.isEmpty())
    prd_->selectionModel()->setCurrentIndex(prd_->model()->index(rows.last() + 1, 2), QItemSelectionModel::NoUpdate);
}

// With one row selected, that segment is shown. With several selected, the clicked row is shown
// only when Shift or Ctrl was held at the last key press this dialog received.
void SegmentWindow::listClicked() {
  clearImage();
  const QList<int> sel = selectedRows();
  if (sel.size() == 1) {
    showSelectedFile(rows_[sel[0]].path());
  } else if ((shift_ || ctrl_) && prd_->mouseRow() >= 1 && prd_->mouseRow() - 1 < rows_.size()) {
    showSelectedFile(rows_[prd_->mouseRow() - 1].path());
  }
  tools_->setEnabled(QStringLiteral("ID_Save"), sel.size() == 1);
  updateSelectionTools();
  prd_->setFocus();
}

void SegmentWindow::updateSelectionTools() {
  const int n = int(selectedRows().size());
  tools_->setEnabled(QStringLiteral("ID_Splice"), n > 1);
  tools_->setEnabled(QStringLiteral("ID_Palette"), n > 1);
  tools_->setEnabled(QStringLiteral("ID_AddImage"), n >= 1);
}

// The zoom is the box's percentage multiplied by the workspace's fit-to-width factor for the
// loaded image.
void SegmentWindow::showSelectedFile(const QString& path) {
  image_->show();
  viewFile = path;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    image_->freeBitmap();
    LargeFileCheck mode = LargeFileCheck::Ask;
    // When the memory check refuses, the method returns before imageChanged, leaving the preview
    // emptied by the freeBitmap above.
    if (!ws_.checkImageMemory(path, mode)) {
      QApplication::restoreOverrideCursor();
      return;
    }
    image_->load(path);
    image_->setDstTop(0);
    image_->setPaintZoomFactor(zoomBoxPercent(tools_->text(QStringLiteral("ID_ZoomList"))) *
                               ws_.fitToWidthFactor(*image_));
    image_->setProperty("tag", QStringLiteral(" Segment Preview"));
  } catch (const AppError&) {
    image_->freeBitmap();
  }
  QApplication::restoreOverrideCursor();
  imageChanged();
}

void SegmentWindow::clearImage() {
  image_->freeBitmap();
  imageChanged();
}

void SegmentWindow::imageChanged() {
  const bool has = image_->hasImage();
  setWindowTitle(has ? viewFile : QString());
  // ID_Save additionally requires exactly one selected row, because it renames that row's file.
  for (const char* id : {"ID_ZoomList", "ID_Print", "ID_Save", "ID_Copy"})
    tools_->setEnabled(QString::fromLatin1(id), has && (QLatin1String(id) != QLatin1String("ID_Save") ||
                                                        selectedRows().size() == 1));
  tools_->setCaption(QStringLiteral("ID_propLab"), has ? imagePropertiesText(image_->bitmap()) : QStringLiteral("."));
}

// Compares without case, selects only the first match and scrolls it to the top; a path that no
// row has changes nothing.
void SegmentWindow::hiliteFile(const QString& path) {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].path().compare(path, Qt::CaseInsensitive) == 0) {
      selectRows({i});
      prd_->setTopRow(i + 1);
      return;
    }
}

// Renumbers column 0 and shows the moved segment. The new order is then saved at once, not only at
// close.
void SegmentWindow::rowMoved(int from, int to) {
  if (from < 0 || to < 0 || from >= rows_.size() || to >= rows_.size()) return;
  rows_.move(from, to);
  for (int i = 0; i < rows_.size(); ++i) prd_->grid().setText(i + 1, 0, QString::number(i + 1));
  selectRows({to});
  showSelectedFile(rows_[to].path());
  orderChanged_ = true;
  saveOrder();
}

// Does nothing unless the order changed, the folder is known and the list is not empty. On failure
// orderChanged_ stays true, so hideSender tries again.
void SegmentWindow::saveOrder(const QStringList& dropped) {
  if (!orderChanged_ || pPath.isEmpty() || rows_.isEmpty()) return;
  try {
    saveTable(pPath + QLatin1String(kOrderFileName), rows_, dropped);
    orderChanged_ = false;
  } catch (const AppError&) {
    // the order is simply not kept: the old file stays whole
  }
}

// --- commands ------------------------------------------------------------------------

void SegmentWindow::onTool(const QString& id) {
  if (sameToolId(id, "ID_AddImage")) {
    doSenderPopUp(8);
  } else if (sameToolId(id, "ID_Open")) {
    openImageAsSegment();
  } else if (sameToolId(id, "ID_Save")) {
    renameSelected();
  } else if (sameToolId(id, "ID_Print")) {
    // Printing needs both a shown image and a printSegment handler set on this window.
    if (image_->hasImage() && printSegment) printSegment(image_->bitmap());
  } else if (sameToolId(id, "ID_Copy")) {
    if (image_->hasImage()) copyRasterToClipboard(image_->bitmap());
  } else if (sameToolId(id, "ID_Exit")) {
    reject();
  } else if (sameToolId(id, "ID_Splice")) {
    doSpliceBut();
  } else if (sameToolId(id, "ID_KeepSplice")) {
    keepSplice();
  } else if (sameToolId(id, "ID_ShowThumb")) {
    fillGrids();
  } else if (sameToolId(id, "ID_DeleteFile")) {
    doSenderPopUp(2);
  } else if (sameToolId(id, "ID_DeleteAllofType")) {
    doSenderPopUp(3);
  } else if (sameToolId(id, "ID_PROP")) {
    doSenderPopUp(5);
  }
}

void SegmentWindow::doSenderPopUp(int action) {
  // Works on a copy of rows_ whose selected flags mirror the grid. Action 3 passes true to delete
  // every segment, and action 2 deletes only the marked ones.
  if (action == 2 || action == 3) {
    const Answer a = prompts().ask((action == 2 ? QStringLiteral("Delete selected ") : QStringLiteral("Delete all ")) +
                                       QStringLiteral("segment") + QStringLiteral(" files now?"),
                                   QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Question, Answer::Yes);
    if (a != Answer::Yes) return;
    SegmentRows marked = rows_;
    const QList<int> sel = selectedRows();
    for (int i = 0; i < marked.size(); ++i) marked[i].selected = sel.contains(i);
    deleteTableRows(marked, action == 3);
    fillGrids();
    clearImage();
  } else if (action == 5) {
    // The segment shown, when there is one; the window then changes that file alone.
    QString shown;
    if (image_->hasImage())
      for (const SegmentRow& row : rows_)
        if (row.path().compare(viewFile, Qt::CaseInsensitive) == 0) shown = row.path();
    // An empty path is passed when no listed segment is shown. After the refill, the segment is
    // shown again only if its file still exists.
    if (showProperties) showProperties(shown);
    fillGrids();
    if (!shown.isEmpty() && QFileInfo::exists(shown)) {
      hiliteFile(shown);
      showSelectedFile(shown);
    }
  } else if (action == 8) {
    // Each selected segment is moved and added to the workspace on its own, and a failure is
    // reported before the next one is tried. The dialog is accepted even when some moves failed.
    const QList<int> sel = selectedRows();
    for (int i : sel) {
      try {
        const QString target = moveSegmentToImageFolder(rows_[i]);
        ws_.DoAddImageToList(target, 1);
      } catch (const AppError& e) {
        prompts().inform(QStringLiteral("Unable to move ") + rows_[i].fileName + QStringLiteral(": ") + e.text(),
                         QStringLiteral("Cannot Move Segment Files"), Icon::Error);
      }
    }
    ws_.arrangeLead(0);
    accept();
  }
}

void SegmentWindow::openImageAsSegment() {
  FileDialogRequest request;
  request.title = QStringLiteral("Open Image As Segment");
  request.filter = openFilter(bool(runConversions));
  request.filter.chop(1);  // the open path's filter, without its closing "|"
  request.multiple = true;
  request.initialFolder = pPath;
  const FileDialogResult answer = prompts().openFiles(request);
  if (!answer.accepted || answer.paths.isEmpty()) return;
  // The last file written is highlighted once the list has been rebuilt.
  const QStringList written = openFileToSegments(answer.paths, pFile, runConversions);
  fillGrids();
  if (!written.isEmpty()) hiliteFile(written.last());
}

void SegmentWindow::renameSelected() {
  const QList<int> sel = selectedRows();
  if (sel.size() != 1) return;
  const QString oldPath = rows_[sel[0]].path();
  // A segment the order file names keeps its place there under its new name.
  const bool ordered =
      !pPath.isEmpty() && getTable(pPath + QLatin1String(kOrderFileName)).contains(oldPath, Qt::CaseInsensitive);
  // An empty name means the rename was abandoned, so the row and the order file stay as they were.
  const QString name = getNewFileName(rows_[sel[0]]);
  if (name.isEmpty()) return;
  rows_[sel[0]].fileName = name;
  if (ordered) {
    orderChanged_ = true;
    // The old path is passed as dropped, so the order file no longer names the file that was
    // renamed away.
    saveOrder({oldPath});
  }
  prd_->grid().setText(sel[0] + 1, 2, name);
  prd_->autoSize(0, kCols - 1);
}

// The Shift and Ctrl states are stored for listClicked. During a splice, Escape only raises
// escPressed_ and does not close the dialog.
void SegmentWindow::keyPressEvent(QKeyEvent* event) {
  shift_ = event->modifiers().testFlag(Qt::ShiftModifier);
  ctrl_ = event->modifiers().testFlag(Qt::ControlModifier);
  if (event->key() == Qt::Key_Escape && splicing_) {
    escPressed_ = true;
    return;
  }
  if (event->key() == Qt::Key_Delete) {
    // Delete asks for confirmation before removing the selected segments.
    doSenderPopUp(2);
    return;
  }
  QDialog::keyPressEvent(event);
}

// During a splice, closing is turned into an escape request. Otherwise hideSender cleans up before
// the dialog is rejected.
void SegmentWindow::reject() {
  if (splicing_) {
    escPressed_ = true;
    return;
  }
  hideSender();
  QDialog::reject();
}

// A close request made during a splice is refused. Otherwise QDialog's own handling reaches
// reject(), and so hideSender.
void SegmentWindow::closeEvent(QCloseEvent* event) {
  if (splicing_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void SegmentWindow::hideSender() {
  // closing_ lets the cleanup run only once, even when it is reached more than once.
  if (closing_) return;
  closing_ = true;
  thumbs_->cancel();
  storePlacement(this, settings_, QStringLiteral("sender_window"));
  image_->freeBitmap();
  // The workspace's lead2 image and its annotations are cleared together with this window's
  // preview.
  ws_.lead2().freeBitmap();
  ws_.lead2().annotations().clear();
  saveOrder();
}

}  // namespace qx
