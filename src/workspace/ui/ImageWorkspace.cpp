#include "workspace/ui/ImageWorkspace.h"

#include "interpretation/DepthIndexing.h"
#include "imagefiles/comments/StoredDepth.h"

#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "imagefiles/comments/ImageComments.h"
#include "imagefiles/FormatCheck.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "workspace/MemoryCheck.h"
#include "workspace/WorkspaceHost.h"
#include "workspace/ui/PointerInteraction.h"

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QScreen>

#include <climits>
#include <cmath>
#include <optional>

namespace qx {

namespace {
const QColor kImageBackColor(0, 51, 102);

void setBackground(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}
}  // namespace

void ImageWorkspace::paintContainer(bool withImages) {
  setBackground(container_, withImages ? kImageBackColor : QColor(Qt::white));
}

ImageWorkspace::ImageWorkspace(SettingsStore& settings, AppState& state, WorkspaceHost& host, QWidget* parent)
    : QWidget(parent), settings_(settings), state_(state), host_(host) {
  setObjectName(QStringLiteral("combine"));
  HelpContext::setHelpContext(this, HelpId::Workspace);
  container_ = new QWidget(this);
  container_->setObjectName(QStringLiteral("el"));
  paintContainer(false);
  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("el1"));
  strip_->hide();
  scrLck_ = new QScrollBar(Qt::Vertical, strip_);
  scrLck_->setObjectName(QStringLiteral("scrLck"));
  scrLck_->setRange(0, 10000);
  scrLck_->setSingleStep(100);
  connect(scrLck_, &QScrollBar::valueChanged, this, &ImageWorkspace::onScrollLockBar);
  HelpContext::setHelpContext(container_, HelpId::StatusPanel);
  HelpContext::setHelpContext(strip_, HelpId::StatusPanel);
  pointer_ = new PointerInteraction(*this, settings_, state_, host_, this);
  lead2_ = new ImagingControl(this);
  lead2_->setObjectName(QStringLiteral("LEAD2"));
  lead2_->hide();
  overlayPane_ = -1;
  state_.panWindowShown = false;
  ImagePane* first = createPane();
  first->setAutoRepaint(true);
  first->setAutoPan(true);
  first->hide();
}

ImageWorkspace::~ImageWorkspace() = default;

QStringList ImageWorkspace::paneFiles() const {
  QStringList out;
  for (const ImagePane* p : panes_) out << p->document()->path();
  return out;
}

int ImageWorkspace::loadedImageCount() const {
  int n = 0;
  for (ImagePane* p : panes_) n += p->hasImage() ? 1 : 0;
  return n;
}

ImagePane* ImageWorkspace::createPane() {
  auto* p = new ImagePane(container_);
  p->setObjectName(QStringLiteral("LEAD1"));
  // F1 on a pane gives the workspace's topic, not that of the container it stands in.
  HelpContext::setHelpContextSource(p, this);
  setBackground(p, kImageBackColor);
  p->setFrameShape(QFrame::Panel);
  p->setFrameShadow(QFrame::Sunken);
  p->installEventFilter(this);
  p->viewport()->installEventFilter(this);
  connect(p, &ImagingControl::progress, this, [this, p](int percent) { onProgress(p, percent); });
  connect(p, &ImagingControl::loadEnded, this, [this, p](bool ok) { onPaneLoadEnded(p, ok); });
  connect(p, &ImagingControl::displayPositionChanged, this, [this, p] {
    if (applyingZoom_) return;
    // Signed: a pane that scrolling in step left below its top (a positive top) keeps
    // that place through a zoom, rather than being taken as scrolled down as far.
    const int range = p->dstHeight() - p->scaleHeight();
    p->scrollFraction = range > 0 ? float(-p->dstTop()) / float(range) : 0.0f;
  });
  connect(p, &ImagingControl::zoomChanged, this, [this, p] { paneZoomed(p); });
  connect(p, &ImagingControl::annotationDrawn, this, [this, p] {
    p->setAnnUserMode(1);
    host_.showAnnSelectChecked();
  });
  connect(p, &ImagingControl::annotationChanged, this, [this, p] {
    if (panes_.contains(p) && p->hasImage()) p->document()->setChanged(true);
  });
  connect(p, &ImagingControl::mouseDown, pointer_,
          [this, p](int button, int shift, int x, int y) {
            if (!inProgress()) pointer_->mouseDown(p, button, shift, x, y);
          });
  connect(p, &ImagingControl::mouseMove, pointer_,
          [this, p](int button, int shift, int x, int y) {
            if (!inProgress()) pointer_->mouseMove(p, button, shift, x, y);
          });
  connect(p, &ImagingControl::mouseUp, pointer_,
          [this, p](int button, int shift, int x, int y) {
            if (!inProgress()) pointer_->mouseUp(p, button, shift, x, y);
          });
  connect(p, &ImagingControl::doubleClicked, pointer_, [this, p] {
    if (!inProgress()) pointer_->doubleClick(p);
  });
  connect(p, &ImagingControl::panWindowNotify, this, [this, p](int code) {
    if (code == 0) {
      host_.setPanWindowChecked(true);
    } else if (code == 2) {
      // Still marked shown: the user closed it with its close box. That is the same as
      // releasing the tool, so the commands the pan window disabled come back.
      const bool closedByUser = state_.panWindowShown;
      if (closedByUser) storePanWindowPlacement(p);
      state_.panWindowShown = false;
      host_.setPanWindowChecked(false);
      if (!closedByUser) return;
      const QPoint pos = p->panWinPosition();
      settings_.save(QStringLiteral("PanWinPosition"), QString::number(pos.x()) + QLatin1Char('|') + QString::number(pos.y()));
      host_.enableImageCommands(true);
    }
  });
  panes_.append(p);
  return p;
}

void ImageWorkspace::newPaneDocument(ImagePane* p, const QString& path) {
  auto doc = std::make_shared<Document>();
  doc->setPath(path);
  p->setDocument(std::move(doc));
}

void ImageWorkspace::destroyPane(int i) {
  ImagePane* p = pane(i);
  if (!p) return;
  p->cancelLoad();
  panes_.removeAt(i);
  p->hide();
  p->deleteLater();
}

// --- loading -------------------------------------------------------------------------

void ImageWorkspace::fillCrd(const QStringList& files) {
  if (files.isEmpty()) return;
  try {
    updateSaveAllVisibility();
    if (!folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
    // A new set starts at 100 % (of the width, while fitting to width).
    zoomPercent_ = 100;
    emitZoomMode();
    applyingZoom_ = true;
    panes_[0]->setPaintZoomFactor(100.0 * fitToWidthFactor(*panes_[0]));
    applyingZoom_ = false;
    noteScrollLock(false);  // a new set starts unlocked; the layout follows in combineFiles
    host_.enableImageCommands(false);
    combineFiles(files);
  } catch (const AppError& e) {
    prompts().inform(QStringLiteral("Error in combine.fillCrd was : ") + e.text() + QStringLiteral(", # ") +
                         QString::number(e.number()),
                     QStringLiteral("Error"), Icon::Error);
  }
}

LoadResult ImageWorkspace::openThisFile(int i, bool background) {
  ImagePane* p = pane(i);
  if (!p) return LoadResult::Failed;
  const QString path = p->document()->path();
  viewFile_ = path;
  // 1-bit images are always held packed at one bit per pixel, so the "compress1bit"
  // preference needs no separate in-memory form.
  if (p->hasImage()) p->freeBitmap();
  // The file is read once before its pixels: its header for the memory check, its
  // comments and the annotations and depth pairs stored in it, kept in the document.
  const imageio::FileHeader* header = nullptr;
  try {
    header = &p->readFileHeader(path);
  } catch (const AppError&) {
    header = nullptr;  // the load below says what is wrong with the file
  }
  LargeFileCheck mode = LargeFileCheck::Ask;
  if (!checkImageMemory(path, header ? &header->info : nullptr, mode)) return LoadResult::Failed;
  try {
    // In the background when the file allows it: the pixels follow once decoding starts.
    if (!header)
      p->load(path);
    else if (!background || !p->beginLoad(*header))
      p->load(*header);
  } catch (const AppError& e) {
    if (e.number() == ErrorCode::Cancelled) return LoadResult::Cancelled;
    showFileError(path, e.number(), e.text());
    return LoadResult::Failed;
  }
  loadAnnotations(p, path, header);
  p->setAnnUserMode(2);
  p->document()->setChanged(false);
  settings_.save(QStringLiteral("tifFile"), path);
  return LoadResult::Loaded;
}

void ImageWorkspace::showFileError(const QString& path, int number, const QString& text) {
  host_.setStatusCaption(QString());  // the Esc hint does not stand under an error box
  prompts().inform(fileOpeningErrorText(path, number, text),
                   number == ErrorCode::LzwOrGif ? kLzwGifTitle : kFileOpeningErrorTitle, Icon::Error);
}

void ImageWorkspace::loadAnnotations(ImagePane* p, const QString& path, const imageio::FileHeader* header) {
  // The pane takes the format of its file, which decides where the annotations are stored.
  bool tiff = false;
  try {
    tiff = formatClass(header ? header->info.format : p->getFileInfo(path).format) == FormatClass::Tiff;
  } catch (const AppError&) {
    tiff = false;  // the file changed since it was read: only a side file is looked for
  }
  // The depth pairs stored with the file, when they still hold for it; pairs that cannot
  // be read are kept as stored, as unread annotations are. With the header read, only
  // side files are opened here.
  PairsOnOpen pairs = header ? readPairsOnOpen(*header, tiff) : readPairsOnOpen(path, tiff);
  p->setDepthPairs(pairs.current, p->hasImage() ? p->bitmapHeight() : p->info().height);
  p->setUnreadDepthPairs(pairs.unread);
  LoadedAnnotations loaded = header ? readAnnotationsFor(*header, tiff) : readAnnotationsFor(path, tiff);
  p->annotations() = std::move(loaded.objects);
  p->setUnreadAnnotations(loaded.unread);
  if (!pairs.unread.isEmpty()) {
    host_.setStatusCaption(QString());  // the Esc hint does not stand under a message box
    prompts().inform(QStringLiteral("The depth pairs stored in ") + fileNameOf(pairs.unread.file) +
                         QStringLiteral(" could not be read and are not used. Saving the image keeps them as "
                                        "they are stored.\n\n") +
                         pairs.unread.reason,
                     QStringLiteral("Depth Pairs Not Read"), Icon::Warning);
  }
  if (loaded.unread.isEmpty()) return;
  // The image is shown without them; a save keeps them as stored (see save_Raster).
  host_.setStatusCaption(QString());
  prompts().inform(QStringLiteral("The annotations stored in ") + fileNameOf(loaded.unread.file) +
                       QStringLiteral(" could not be read and are not shown. Saving the image keeps them as "
                                      "they are stored.\n\n") +
                       loaded.unread.reason,
                   QStringLiteral("Annotations Not Read"), Icon::Warning);
}

bool ImageWorkspace::checkImageMemory(const QString& path, LargeFileCheck& mode) {
  const QFileInfo fi(path);
  if (!fi.exists() || (fi.isFile() && fi.size() == 0)) return true;
  std::optional<FileInfo> info;
  try {
    info = lead2_->getFileInfo(path);
  } catch (const AppError&) {
    info.reset();
  }
  return checkImageMemory(path, info ? &*info : nullptr, mode);
}

bool ImageWorkspace::checkImageMemory(const QString& path, const FileInfo* info, LargeFileCheck& mode) {
  const QFileInfo fi(path);
  if (!fi.exists() || (fi.isFile() && fi.size() == 0)) return true;
  if (!info) {
    mode = LargeFileCheck::Unreadable;
    return true;
  }
  const qint64 needed = info->memoryNeeded;
  if (needed > Raster::machineMemoryLimit()) {
    host_.setStatusCaption(QString());
    prompts().inform(insufficientMemoryText(fileNameOf(path), needed), QStringLiteral("Insufficient Memory To Load Image!"),
                     Icon::Error);
    return false;
  }
  const qint64 limit = qint64(leadingNumber(settings_.get(QStringLiteral("warnimageSize"))) * 1000000.0);
  if (limit > 0 && needed >= limit) {
    if (mode != LargeFileCheck::Ask) {
      mode = LargeFileCheck::FoundLarge;
      return false;
    }
    host_.setStatusCaption(QString());
    const Answer a = prompts().message({largeFileQuestion(path, needed), QStringLiteral("Please Confirm"), Buttons::YesNoHelp,
                                        Icon::Question, Answer::Yes, HelpId::LargeImage});
    return a != Answer::No;
  }
  return true;
}

bool ImageWorkspace::askMatchResolutions() {
  const ImagePane* first = panes_[0];
  bool differ = false;
  for (ImagePane* p : panes_)
    if (p->hasImage() && (p->bitmapXRes() != first->bitmapXRes() || p->bitmapYRes() != first->bitmapYRes())) differ = true;
  if (!differ) return false;
  host_.setStatusCaption(QString());
  const QString dpix = settings_.get(QStringLiteral("DEF_DPIX"), QStringLiteral("75"));
  const QString dpiy = settings_.get(QStringLiteral("DEF_DPIY"), QStringLiteral("75"));
  const Answer a = prompts().ask(QStringLiteral("Images must be resized to same resolution for all functions that involve "
                                                "multiple images. ") +
                                     dpix + QStringLiteral(" DPI, as set in Preferences, will be used. Proceed?"),
                                 QStringLiteral("Different Resolution! Must Resize"));
  return a == Answer::Yes;
}

// Every pane not at the resolution set in the preferences is resampled to it.
void ImageWorkspace::resampleToDefaultResolution() {
  const double tx = leadingNumber(settings_.get(QStringLiteral("DEF_DPIX"), QStringLiteral("75")));
  const double ty = leadingNumber(settings_.get(QStringLiteral("DEF_DPIY"), QStringLiteral("75")));
  if (tx <= 0 || ty <= 0) return;
  const QString quality = settings_.get(QStringLiteral("useFileDPI_Quality"), QStringLiteral("1")).trimmed();
  const int qualityFlag = quality == QLatin1String("2") ? ResizeFlag::Smooth : quality == QLatin1String("3") ? ResizeFlag::Best : 0;
  for (ImagePane* p : panes_) {
    if (!p->hasImage() || (p->bitmapXRes() == tx && p->bitmapYRes() == ty)) continue;
    const double xr = p->bitmapXRes() > 0 ? p->bitmapXRes() : tx;
    const double yr = p->bitmapYRes() > 0 ? p->bitmapYRes() : ty;
    const bool down = xr > tx && yr > ty;
    try {
      // Sizes beyond any image (huge preference values) are left for the resampling to refuse.
      auto scaled = [](int n, double factor) { return int(qBound(1.0, std::round(n * factor), double(INT_MAX))); };
      Raster r = resample(p->bitmap(), scaled(p->bitmapWidth(), tx / xr), scaled(p->bitmapHeight(), ty / yr),
                          down ? qualityFlag : ResizeFlag::Plain, [this, p](int percent) {
                            if (p->enableProgressEvent()) onProgress(p, percent);
                            return p->enableProgressEvent();
                          });
      r.setResolution(tx, ty);
      const int oldHeight = p->bitmapHeight();
      p->setBitmap(r);
      followResize(*p->document(), oldHeight);
    } catch (const AppError&) {
      // A pane that cannot be resampled keeps its own resolution.
    }
  }
}

void ImageWorkspace::resetLeads() {
  cancelSetLoad();
  while (paneCount() > 1) destroyPane(paneCount() - 1);
  current_ = 0;
  makeMeCurrent();
}

void ImageWorkspace::DoAddImageToList(const QString& path, int mode) {
  // Adding to an empty workspace puts the image into the first pane.
  if (mode == 1 && loadedImageCount() == 0) mode = 0;
  const int c = current_;
  // The question about the replaced image's changes comes before the Esc hint is shown.
  if (mode != 1) confirmSaveChanges(c);
  beginProgress();
  if (mode == 1) {
    ImagePane* p = createPane();
    panes_.removeLast();
    panes_.insert(c + 1, p);
    newPaneDocument(p, path);
    p->show();
    openThisFile(c + 1);
    current_ = c + 1;
  } else {
    newPaneDocument(panes_[c], path);
    if (folder_.isEmpty()) folder_ = folderOf(path);
    openThisFile(c);
    current_ = c;
  }
  if (loadedImageCount() > 0) {
    paintContainer(true);
    host_.enableImageCommands(true);
    for (ImagePane* p : panes_) p->show();
  }
  makeMeCurrent();
  arrangeLead(0);
  updateSaveAllVisibility();
  endProgress();
  emit paneCountChanged(paneCount());
}

QString ImageWorkspace::currentPath() const {
  const ImagePane* p = currentPane();
  return p && p->hasImage() ? p->document()->path() : QString();
}

void ImageWorkspace::makeMeCurrent() {
  if (current_ < 0 || current_ >= paneCount()) current_ = 0;
  const Document* doc = currentPane() ? currentPane()->document().get() : nullptr;
  viewFile_ = doc ? doc->path() : QString();
  // A pane whose file failed to load shows no path in the title.
  const bool shown = currentPane() && currentPane()->hasImage();
  // A new image names what it is, not the file proposed for it.
  const QString shownName = doc ? doc->shownName() : QString();
  host_.setFrameCaption(shown ? QStringLiteral("Tarvek Quorlex : ") + shownName : QStringLiteral("Tarvek Quorlex"));
  emit currentPaneChanged(current_);
  emitZoomMode();
  if (overlay_) return;
  if (!scrollLock_)
    for (int i = 0; i < paneCount(); ++i) panes_[i]->setAutoScroll(i == current_);
  ImagePane* p = currentPane();
  if (p && p->isVisible() && p->isEnabled()) p->setFocus();
  if (paneCount() > 1 && state_.panWindowShown) {
    hidePanWindows();
    ShowPanWindow();
  }
}

void ImageWorkspace::deleteImageFromList(int r) {
  if (r < 0 || r >= paneCount()) return;
  if (r == 0 && paneCount() == 1) {
    host_.clearSegmentationModes();
    confirmSaveChanges(0);
    if (segmentCleanUp && !panes_[0]->document()->path().isEmpty()) segmentCleanUp(panes_[0]->document()->path());
    panes_[0]->freeBitmap();
    panes_[0]->annotations().clear();
    panes_[0]->setUnreadAnnotations({});
    panes_[0]->setUnreadDepthPairs({});
    host_.enableImageCommands(false);
    panes_[0]->hide();
    paintContainer(false);
    viewFile_.clear();
    host_.setFrameCaption(QStringLiteral("Tarvek Quorlex"));
    host_.setStatusCaption(QString());
    emit paneCountChanged(paneCount());
    return;
  }
  confirmSaveChanges(r);
  if (segmentCleanUp && !panes_[r]->document()->path().isEmpty()) segmentCleanUp(panes_[r]->document()->path());
  panes_[r]->setAutoScroll(false);
  destroyPane(r);
  const int n = paneCount();
  current_ = r == 0 ? 0 : (r < n - 1 ? r + 1 : n - 1);
  host_.clearSegmentationModes();
  updateSaveAllVisibility();
  arrangeLead(0);
  makeMeCurrent();
  emit paneCountChanged(paneCount());
}

void ImageWorkspace::moveImageOver(int direction) {
  const int c = current_;
  if ((direction == 1 && c == 0) || (direction == 2 && c >= paneCount() - 1) || (direction != 1 && direction != 2)) return;
  const int a = direction == 1 ? c - 1 : c;
  const int b = a + 1;
  // The panes change places, each with its document: file, changed flag, annotations and
  // scroll position go with the image.
  panes_.swapItemsAt(a, b);
  current_ = direction == 1 ? c - 1 : c + 1;
  arrangeLead(0);
  makeMeCurrent();
}

bool ImageWorkspace::requestClose() {
  // A load lets pending events run: the panes must not go away under it. A set decoded
  // in the background simply stops.
  if (state_.isBusy || inProgress_) return false;
  if (!confirmSaveChanges(-1)) return false;
  cancelSetLoad();
  for (int i = paneCount() - 1; i >= 0; --i) deleteImageFromList(i);
  return true;
}

// --- progress ------------------------------------------------------------------------

void ImageWorkspace::beginProgress() {
  inProgress_ = true;
  host_.setStatusProgress(0, false);
  host_.setStatusCaption(QStringLiteral("      Press 'ESC' to cancel operation in progress...."));
  host_.setStatusVisible(true);
  for (ImagePane* p : panes_) p->setEnableProgressEvent(true);
}

void ImageWorkspace::endProgress() {
  inProgress_ = false;
  host_.setStatusProgress(0, false);
  host_.setStatusCaption(QString());
  if (!host_.showStatusLineChecked()) host_.setStatusVisible(false);
  for (ImagePane* p : panes_) p->setEnableProgressEvent(false);
  host_.setStatusCaption(currentPane() ? imagePropertiesText(currentPane()->bitmap()) : QString());
}

void ImageWorkspace::onProgress(ImagePane* p, int percent) {
  host_.setStatusProgress(percent, true);
  QCoreApplication::processEvents();
  if (percent == 0) state_.escPressed = false;
  if (!state_.escPressed) return;
  const Answer a = prompts().ask(QStringLiteral("Esc pressed by user. Please confirm abort request. (Click No to continue)"),
                                 QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Information, Answer::No);
  if (a == Answer::Yes)
    p->setEnableProgressEvent(false);
  else
    state_.escPressed = false;
}

void ImageWorkspace::beginBusy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (ImagePane* p = currentPane()) p->setEnableProgressEvent(false);
  state_.isBusy = true;
}

void ImageWorkspace::endBusy() {
  QApplication::restoreOverrideCursor();
  state_.isBusy = false;
  if (ImagePane* p = currentPane()) p->setAutoRepaint(true);
}

void ImageWorkspace::updateSaveAllVisibility() { host_.setSaveAllVisible(paneCount() >= 2); }

}  // namespace qx
