/*
 * Builds the Properties dialog around a GridControl whose rows FileProperties fills and tracks,
 * then applies edited column-1 values on Apply. In pane mode the window keeps a guarded pointer to
 * the pane and the document that pane showed at opening, and writes only while the pane still
 * shows that document. In own-file mode pane_ is null; the file is loaded into a temporary
 * control, changed and saved over. Grid edit signals pass through FileProperties::afterEdit, which
 * records the edited flags that applyChanges later reads. Placement is read from settings in the
 * constructor and written back in done, in twips.
 */
#include "imagefiles/ui/PropertiesWindow.h"

#include "imagefiles/SaveImage.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "imagefiles/comments/StoredDepth.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/grid/GridControl.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace qx {

namespace {
// Settings key under Section::WindowSize that keeps the window placement between openings.
const QString kPlacementKey = QStringLiteral("prop_window");

// Busy pointer for the length of a step.
struct Hourglass {
  // The cursor is restored when the object leaves scope, including when an exception unwinds it.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// pane_ is set only when no own file is given, so doc_ is null in own-file mode. prd_ is declared
// before table_, which is built from its grid.
PropertiesWindow::PropertiesWindow(ImagingControl* pane, SettingsStore& settings, QWidget* parent,
                                   const QString& ownFile)
    : QDialog(parent),
      pane_(ownFile.isEmpty() ? pane : nullptr),
      doc_(pane_ ? pane_->document() : nullptr),
      settings_(settings),
      prd_(new GridControl(this)),
      table_(prd_->grid()),
      ownFile_(!ownFile.isEmpty()) {
  setWindowTitle(QStringLiteral("Properties"));
  if (parent) setWindowIcon(parent->window()->windowIcon());
  apply_ = new QPushButton(QStringLiteral("&Apply"), this);
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prd_);
  layout->addLayout(buttons);
  HelpContext::setHelpContext(this, HelpId::Properties);

  // Apply applies the edits and then closes with accept; OK closes without applying anything.
  connect(apply_, &QPushButton::clicked, this, [this] {
    applyChanges();
    accept();
  });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  // Editing: only column 1 of the editable rows, with their lists and key rules.
  connect(prd_, &GridControl::beforeEdit, this, [this](int row, int col, bool& cancel) {
    prd_->grid().clearEditList();
    // Only column 1 of the rows from Depth to Comments can be edited; any other cell cancels. The
    // edit list is cleared first so a previous row's list does not carry over.
    const bool editable = col == 1 && row >= PropRow::Depth && row <= PropRow::Comments;
    if (!editable) {
      cancel = true;
      return;
    }
    prd_->grid().setEditList(FileProperties::listFor(row, col));
  });
  connect(prd_, &GridControl::keyPressEdit, this, [this](int row, int col, int& key) {
    // FileProperties may replace or drop the typed key based on the row, column and current edit
    // text.
    key = FileProperties::filterEditKey(row, col, prd_->editText(), key);
  });
  connect(prd_, &GridControl::keyDownEdit, this, [this](int row, int col, int& keyCode, int shift) {
    if (keyCode == Qt::Key_Escape) {
      // Escape puts back the cell's stored text and swallows the key.
      prd_->setEditText(prd_->text(row, col));
      keyCode = 0;
    } else if ((keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) && (shift & 2)) {
      QApplication::beep();
      keyCode = 0;
    }
  });
  connect(prd_, &GridControl::afterEdit, this, [this](int row, int col) {
    if (col != 1) return;
    // The table reacts to the new value of the row before the grid is resized.
    table_.afterEdit(row);
    prd_->autoSize(row == PropRow::Depth ? 2 : 1);
  });
  // Tooltips of the computed column, set only when they change.
  prd_->setMouseTracking(true);
  // Mouse tracking lets the viewport receive move events with no button pressed, which eventFilter
  // needs for tooltips.
  prd_->viewport()->installEventFilter(this);

  restorePlacement();
  // file_ is the own file if one was given, else the document's path at opening, else empty.
  file_ = ownFile_ ? ownFile : doc_ ? doc_->path() : QString();
  setupPrd();
}

PropertiesWindow::~PropertiesWindow() = default;

void PropertiesWindow::restorePlacement() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Placement is stored in twips, and tpp converts between twips and pixels. Without a screen, 96
  // dpi and a 1024×768 area are assumed.
  const double tpp = twipsPerPixel(screen ? screen->logicalDotsPerInch() : 96);
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const WindowPlacement p = placementFromText(settings_.getSetting(Section::WindowSize, kPlacementKey),
                                              int(avail.width() * tpp), int(avail.height() * tpp));
  // This default size stays when the stored action is not Normal; the window is then centred on
  // the available area.
  resize(720, 600);
  if (p.action == WindowPlacement::Action::Normal) {
    // Example: if tpp is 15, a stored rectangle at (1500, 3000) sized 9000×7500 becomes (100, 200)
    // sized 600×500 pixels.
    const QRectF r(p.rect.left() / tpp, p.rect.top() / tpp, p.rect.width() / tpp, p.rect.height() / tpp);
    setGeometry(r.toRect());
  } else {
    QRect r = frameGeometry();
    r.moveCenter(avail.center());
    move(r.topLeft());
  }
}

void PropertiesWindow::done(int result) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double tpp = twipsPerPixel(screen ? screen->logicalDotsPerInch() : 96);
  const QRect g = geometry();
  // Every close through done stores the geometry with action 0, whatever the result.
  settings_.saveSetting(Section::WindowSize, kPlacementKey,
                        windowPlacementText(0, QRect(int(g.x() * tpp), int(g.y() * tpp), int(g.width() * tpp),
                                                     int(g.height() * tpp))));
  QDialog::done(result);
}

void PropertiesWindow::setupPrd() {
  std::optional<MemoryImage> current;
  if (ownFile_) {
    // The file's own image: what loading it gives, read without decoding it.
    try {
      const FileInfo info = imageio::queryFileInfo(file_);
      current = MemoryImage{info.width, info.height, info.bits, info.xRes, info.yRes};
    } catch (const AppError&) {
      current.reset();
    }
  } else if (ImagingControl* pane = pane_.data(); pane && pane->hasImage()) {
    const Raster& b = pane->bitmap();
    current = MemoryImage{b.width(), b.height(), b.bits(), b.xRes(), b.yRes()};
  }
  table_.setup(file_, current);
  for (int r = 1; r < PropRow::Count; ++r)
    prd_->grid().setCell(CellSetting::Data, r, 2, QVariant());  // the computed column keeps no data
  fitColumns();
}

void PropertiesWindow::fitColumns() {
  // The Comments row is made six FileSize rows tall to show several lines.
  prd_->setRowHeight(PropRow::Comments, prd_->rowHeight(PropRow::FileSize) * 6);
  prd_->autoSize(0, 3);
}

bool PropertiesWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == prd_->viewport() && event->type() == QEvent::MouseMove) {
    const QString tip = FileProperties::tooltip(prd_->mouseRow(), prd_->mouseCol());
    // The tooltip is set only when it differs from the current one, not on every move.
    if (prd_->toolTip() != tip) prd_->setToolTip(tip);
  }
  return QDialog::eventFilter(watched, event);
}

bool PropertiesWindow::commentsEdited() const {
  // Only these rows trigger a comment write. When they do, the depth index is written too, taken
  // from the AlignMarker row.
  return table_.edited(PropRow::LogicalWidth) || table_.edited(PropRow::LogicalHeight) ||
         table_.edited(PropRow::WellName) || table_.edited(PropRow::Comments);
}

ImageComments PropertiesWindow::editedComments() const {
  const auto trimmed = [this](int row) { return prd_->text(row, 1).trimmed(); };
  ImageComments values;
  values.logicalWidth = trimmed(PropRow::LogicalWidth);
  values.logicalHeight = trimmed(PropRow::LogicalHeight);
  values.wellName = trimmed(PropRow::WellName);
  values.comments = trimmed(PropRow::Comments);
  values.depthIndex = trimmed(PropRow::AlignMarker);
  return values;
}

void PropertiesWindow::applyChanges() {
  if (ownFile_) {
    applyToOwnFile();
    return;
  }
  // The pane still showing the log the window was opened for.
  ImagingControl* pane = pane_ && pane_->document() == doc_ ? pane_.data() : nullptr;
  const int cls = table_.formatClass();

  // 1. Comments, into the file.
  if (pane && commentsEdited() && classHasComments(cls)) {
    // Starting from the pane's own fields keeps every field other than 0, 1, 3 and 7.
    imageio::CommentFields fields = pane->comments();
    clearCommentFields(fields);
    fillCommentFields(fields, editedComments(), cls);
    pane->setComments(fields);
    // The fields are written through the pane's document to file_, the path at opening.
    transferImageComments(*pane->document(), file_, CommentMode::Write);
  }
  // 2. Colour depth, in memory only.
  if (pane && pane->hasImage() && table_.edited(PropRow::Depth)) {
    Hourglass busy;
    const int bits = int(leadingNumber(prd_->text(PropRow::Depth, 1)));
    try {
      // A failed conversion is reported and leaves the bitmap as it was; the later steps still
      // run.
      pane->setBitmap(convertDepth(pane->bitmap(), bits));
    } catch (const AppError& e) {
      prompts().inform(e.text(), QStringLiteral("Properties"), Icon::Error);
    }
  }
  // 3. Resolution, saved into the file through the save path.
  if (pane && pane->hasImage() && (table_.edited(PropRow::DpiX) || table_.edited(PropRow::DpiY))) {
    Hourglass busy;
    Raster image = pane->bitmap();
    // Values are rounded, so 299.6 becomes 300.
    image.setResolution(std::round(leadingNumber(prd_->text(PropRow::DpiX, 1))),
                        std::round(leadingNumber(prd_->text(PropRow::DpiY, 1))));
    pane->setBitmap(image);
    SaveRequest request;
    request.pFile = file_;
    request.saveFilName = file_;
    request.saveAnn = true;
    // The pane's bitmap is saved over file_ with its annotations, so a depth converted in step 2
    // is also saved when the resolution was edited too.
    save_Raster(*pane, request, settings_);
  }
  // 4. The log counts as changed (the frame then draws the first pane anew).
  if (pane) pane->document()->setChanged(true);
}

// The edits applied to the shown file alone: the comments written into it, then, for a new
// colour depth or resolution, its image loaded (with its annotations and depth pairs),
// changed and saved over it in its own format. Each write replaces the file whole.
void PropertiesWindow::applyToOwnFile() {
  // Nothing is done when the path is not an existing regular file.
  if (!QFileInfo(file_).isFile()) return;
  const int cls = table_.formatClass();
  const auto fail = [this](const QString& text) {
    prompts().inform(QStringLiteral("Error in applyChanges was ") + text, QStringLiteral("Properties"), Icon::Error);
  };
  if (commentsEdited() && classHasComments(cls)) {
    imageio::CommentFields fields;
    fillCommentFields(fields, editedComments(), cls);
    Hourglass busy;
    QString error;
    // A JPEG is written again from its own image, never from a pane's.
    if (!transferImageComments(fields, nullptr, file_, CommentMode::Write, {}, &error) && !error.isEmpty() &&
        !error.endsWith(QStringLiteral("is read-only")))
      fail(error);
  }
  const bool depthEdited = table_.edited(PropRow::Depth);
  const bool resolutionEdited = table_.edited(PropRow::DpiX) || table_.edited(PropRow::DpiY);
  // Without a depth or resolution edit, the image is never loaded.
  if (!depthEdited && !resolutionEdited) return;
  Hourglass busy;
  // This temporary control is destroyed on return, so no pane is touched.
  ImagingControl holder;
  holder.setObjectName(QStringLiteral("PropertiesFile"));
  try {
    holder.load(file_);
    const bool tiff = cls == FormatClass::Tiff;
    // Pairs and annotations are loaded so that saving over the file keeps them; stale pairs read
    // as empty.
    holder.setDepthPairs(readCurrentPairsText(file_, tiff), holder.bitmapHeight());
    LoadedAnnotations loaded = readAnnotationsFor(file_, tiff);
    holder.annotations() = std::move(loaded.objects);
    holder.setUnreadAnnotations(loaded.unread);
  } catch (const AppError& e) {
    fail(e.text() + QStringLiteral(", # ") + QString::number(e.number()));
    return;
  }
  SaveRequest request;
  request.pFile = file_;
  request.saveFilName = file_;
  request.saveAnn = true;
  if (depthEdited) {
    const int bits = int(leadingNumber(prd_->text(PropRow::Depth, 1)));
    try {
      holder.setBitmap(convertDepth(holder.bitmap(), bits));
      // Fbits is set only for a depth change, so the save writes the new bit depth.
      request.Fbits = bits;
    } catch (const AppError& e) {
      fail(e.text() + QStringLiteral(", # ") + QString::number(e.number()));
      return;
    }
  }
  if (resolutionEdited) {
    Raster image = holder.bitmap();
    image.setResolution(std::round(leadingNumber(prd_->text(PropRow::DpiX, 1))),
                        std::round(leadingNumber(prd_->text(PropRow::DpiY, 1))));
    holder.setBitmap(image);
  }
  // One save writes the depth and resolution changes together, replacing the file.
  save_Raster(holder, request, settings_);
}

}  // namespace qx
