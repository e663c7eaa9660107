/*
 * Shows a document's raster at a zoom factor in a scroll area, with dstLeft_ and dstTop_ as the
 * image's top-left corner in view pixels. They are zero or below while scrolled. Images are loaded
 * either synchronously through loadWith or by a background LoadJob, whose notices are posted one
 * at a time to this thread. The rows in view are decoded first. Every position change goes through
 * applyDisplay, which clamps it and keeps the scroll bars in step, and every repaint request
 * through requestRepaint, which also moves the pan window. render chooses between the tile cache
 * below 100 %, direct conversion at 100 % and above, and band painting while loading, then draws
 * the annotations over the image.
 */
#include "platform/imaging/view/ImagingControl.h"

#include "platform/imaging/annotations/AnnotationBurnIn.h"
#include "platform/imaging/codecs/LoadJob.h"
#include "platform/imaging/view/AnnotationEditor.h"
#include "platform/imaging/view/MagnifierLens.h"
#include "platform/imaging/view/PanWindow.h"
#include "platform/imaging/view/ScaledTileCache.h"
#include "platform/imaging/view/TileScaler.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTransform>
#include <cmath>

namespace qx {

namespace {

// Mouse buttons as bits: left 1, right 2, middle 4; left and middle together give 5.
int buttonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

// Modifiers as bits: Shift 1, Ctrl 2, Alt 4.
int shiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

// Pixels moved by one scroll bar arrow step.
constexpr int kScrollStep = 20;

}  // namespace

ImagingControl::ImagingControl(QWidget* parent)
    : QAbstractScrollArea(parent), tiles_(std::make_unique<ScaledTileCache>()) {
  // render fills all of the area it is asked for, so Qt need not clear the viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Tiles finished in the background repaint the view, unless auto repaint is off.
  tiles_->enableBackground(this, [this] {
    if (autoRepaint_) viewport()->update();
  });
  viewport()->setMouseTracking(true);
  horizontalScrollBar()->setSingleStep(kScrollStep);
  verticalScrollBar()->setSingleStep(kScrollStep);
  updateScrollBars();
  // The editor takes a reference to this control, so it is made once the viewport and scroll bars
  // are set up.
  annEditor_ = new AnnotationEditor(*this);
}

// The annotation editor goes before the viewport and its in-place text editor.
ImagingControl::~ImagingControl() {
  // The load is cancelled first, so decoding threads send no more notices to a control being
  // destroyed.
  cancelLoad();
  delete annEditor_;
}

// --- the document and its image ------------------------------------------------------------

void ImagingControl::setDocument(std::shared_ptr<Document> document) {
  // A null document or the current one changes nothing. Otherwise any load is dropped and open
  // annotation editing is finished before the switch.
  if (!document || document == doc_) return;
  cancelLoad();
  if (annEditor_) annEditor_->finish();
  doc_ = std::move(document);
  showNewImage();
}

const Raster& ImagingControl::bitmap() const {
  // Reading the bitmap during a background load waits for the whole image. finishLoad changes
  // state, hence the const_cast.
  if (job_) const_cast<ImagingControl*>(this)->finishLoad();
  return doc_->raster();
}

void ImagingControl::setBitmap(const Raster& image) {
  cancelLoad();
  // cancelLoad runs first so a running job cannot overwrite the new pixels.
  doc_->raster() = image;
  bitmapChanged();
}

void ImagingControl::freeBitmap() {
  cancelLoad();
  doc_->raster() = Raster();
  bitmapChanged();
}

// Like showNewImage, but the display position is kept and only clamped to the new size.
void ImagingControl::bitmapChanged() {
  bitmapWriting_ = false;
  tiles_->clear();
  if (panWin_) panWin_->imageChanged();
  updateScrollBars();
  clampDisplay();
  requestRepaint();
}

void ImagingControl::load(const QString& path) {
  // The lambda holds path by reference; decode is called inside loadWith, while path still exists.
  loadWith([&path](const ProgressFn& progress) { return imageio::load(path, progress); });
}

void ImagingControl::load(const imageio::FileHeader& header) {
  loadWith([&header](const ProgressFn& progress) { return imageio::load(header, progress); });
}

void ImagingControl::loadWith(const std::function<Raster(const ProgressFn&)>& decode) {
  cancelLoad();
  // The progress setting is taken at the start. Then progressFn returns true without emitting if
  // progress was off from the start, returns false once it is switched off mid-load, and otherwise
  // emits and returns the current setting.
  const bool reporting = progressEnabled_;
  const ProgressFn progressFn = [this, reporting](int percent) {
    if (!reporting || !progressEnabled_) return !reporting;
    emit progress(percent);
    return progressEnabled_;
  };
  Raster image = decode(progressFn);
  doc_->raster() = std::move(image);
  showNewImage();
}

// A new image in the control: no tiles of the old one, the pan window and scroll bars
// follow, shown from its top left.
void ImagingControl::showNewImage() {
  bitmapWriting_ = false;
  tiles_->clear();
  if (panWin_) panWin_->imageChanged();
  updateScrollBars();
  // A new image is shown from its top-left corner.
  applyDisplay(0, 0);
  requestRepaint();
}

// --- loading without waiting -------------------------------------------------------------

bool ImagingControl::beginLoad(const QString& path) {
  cancelLoad();
  return beginLoadJob(imageio::LoadJob::open(path));
}

bool ImagingControl::beginLoad(const imageio::FileHeader& header) {
  cancelLoad();
  return beginLoadJob(imageio::LoadJob::open(header));
}

bool ImagingControl::beginLoadJob(std::shared_ptr<imageio::LoadJob> job) {
  // A job that could not be opened is refused. The previous load has already been cancelled by the
  // caller.
  if (!job) return false;
  job_ = std::move(job);
  // The flag makes loadEnded go out once per job; cancelLoad clears it, so a cancelled load
  // reports nothing.
  loadEndPending_ = true;
  loadError_ = 0;
  loadErrorText_.clear();
  visiblePainted_ = false;
  restStarted_ = false;
  doc_->setInfo(job_->info());
  // The document takes the job's raster at once, and its rows fill in as they are decoded.
  doc_->raster() = job_->raster();
  // Notices come from the decoding threads; one at a time is posted to this thread.
  noticePosted_ = std::make_shared<std::atomic<bool>>(false);
  job_->setNotify([this, posted = noticePosted_] {
    if (posted->exchange(true)) return;
    QMetaObject::invokeMethod(this, [this] { onLoadNotice(); }, Qt::QueuedConnection);
  });
  showNewImage();
  return true;
}

void ImagingControl::startDecoding() {
  // Decoding starts at most once per job, and not at all without one.
  if (!job_ || job_->started()) return;
  const double z = zoom_ / 100.0;
  // Image rows under the view. At zoom 50 %, dstTop_ −300 and a view 400 high: top =
  // floor(300/0.5) = 600, end = ceil(700/0.5) + 1 = 1401.
  const int top = qMax(0, int(std::floor(-dstTop_ / z)));
  // qMax(1, …) makes a view of zero height still ask for one row.
  const int end = int(std::ceil((qMax(1, scaleHeight()) - dstTop_) / z)) + 1;
  // The rest of the image is decoded once the rows in view have been painted.
  loadBand_ = QPair<int, int>(top, end);
  job_->start(top, end, true);
}

long long ImagingControl::loadRowsDone() const {
  if (job_) return job_->rowsDone();
  // After a load, this is zero until the end has been reported, or when there is no image; then it
  // is the full height.
  return loadEndPending_ || !hasImage() ? 0 : doc_->raster().height();
}

void ImagingControl::onLoadNotice() {
  // The flag is cleared before anything else, so rows decoded while this runs post a new notice.
  if (noticePosted_) noticePosted_->store(false);
  if (!job_) return;
  if (job_->finished()) {
    takeLoadResult();
    reportLoadEnd();
    return;
  }
  // Rows arrived: paint again only while some row in view was still blank.
  if (!visiblePainted_) requestRepaint();
  // Once the rows in view are all decoded, the rest of the image is started, once per job.
  if (!restStarted_ && job_->rowsReady(loadBand_.first, loadBand_.second)) {
    restStarted_ = true;
    // Queued behind the paint just asked for.
    QMetaObject::invokeMethod(this, [job = job_] { job->startRest(); }, Qt::QueuedConnection);
  }
}

// Returns whether the last load ended without error; with no job running it just reports the
// earlier result.
bool ImagingControl::finishLoad() {
  if (job_) {
    takeLoadResult();
    // The end is reported from the event loop, as for a load that ended by itself.
    if (loadEndPending_) QMetaObject::invokeMethod(this, [this] { reportLoadEnd(); }, Qt::QueuedConnection);
  }
  return loadError_ == 0;
}

void ImagingControl::takeLoadResult() {
  // A job that was never started decodes every row here, and wait blocks until it is done.
  if (!job_->started()) job_->start(0, doc_->raster().height());
  job_->wait();
  // The callback is removed so no notice of a finished job gets posted.
  job_->setNotify({});
  loadError_ = job_->errorNumber();
  loadErrorText_ = job_->errorText();
  job_.reset();
  if (loadError_ != 0) doc_->raster() = Raster();  // a partly decoded image is never used
  tiles_->clear();
  if (panWin_) panWin_->imageChanged();
  updateScrollBars();
  clampDisplay();
  requestRepaint();
}

void ImagingControl::reportLoadEnd() {
  // Reports only while a report is owed and no job runs; the flag then stops any second report.
  if (!loadEndPending_ || job_) return;
  loadEndPending_ = false;
  emit loadEnded(loadError_ == 0);
}

void ImagingControl::cancelLoad() {
  loadEndPending_ = false;
  if (!job_) return;
  job_->cancel();
  job_->setNotify({});
  job_.reset();  // the decoding threads keep what they still use until they stop
  // A cancelled load leaves no image, and the view is clamped and repainted for that.
  doc_->raster() = Raster();
  tiles_->clear();
  updateScrollBars();
  clampDisplay();
  requestRepaint();
}

FileInfo ImagingControl::getFileInfo(const QString& path) {
  // The file's information is stored in the document and returned from there.
  doc_->setInfo(imageio::queryFileInfo(path));
  return doc_->info();
}

const imageio::FileHeader& ImagingControl::readFileHeader(const QString& path) {
  doc_->setFileHeader(imageio::readFileHeader(path));
  return doc_->fileHeader();
}

// --- comments and annotations ---------------------------------------------------------

void ImagingControl::setAnnUserMode(int mode) {
  // Modes other than 1 and 2 are ignored. Mode 2 also ends open editing and clears every
  // selection.
  if (mode != 1 && mode != 2) return;
  if (mode == 2 && annEditor_) {
    annEditor_->finish();
    doc_->annotations().setAllSelected(false);
  }
  annUserMode_ = mode;
  requestRepaint();
}

// --- annotation editing ---------------------------------------------------------------

void ImagingControl::setAnnTool(int code) { annEditor_->setTool(code); }
int ImagingControl::annTool() const { return annEditor_->tool(); }
QByteArray ImagingControl::copySelectedAnnotations() const { return annEditor_->copySelected(); }
bool ImagingControl::pasteAnnotations(const QByteArray& text) { return annEditor_->paste(text); }

void ImagingControl::annRealize(const ProgressFn& progress) {
  annEditor_->finish();
  // Nothing is drawn and annotationChanged is not emitted when there are no annotations.
  if (doc_->annotations().isEmpty()) return;
  try {
    // mutableBitmap waits for any load and releases the tiles before pixels are written.
    burnInAnnotations(mutableBitmap(), doc_->annotations(), progress);
  } catch (...) {
    bitmapChanged();  // the bands drawn before a stop show
    throw;
  }
  bitmapChanged();
  emit annotationChanged();
}

// --- display geometry -----------------------------------------------------------------

void ImagingControl::setPaintZoomFactor(double percent) {
  // A negative, zero or NaN zoom becomes 100 %; !(x > 0) is also true for NaN.
  if (!(percent > 0)) percent = 100.0;
  percent = qBound(TileScaler::kMinZoom, percent, TileScaler::kMaxZoom);
  // The same zoom only repaints, with no new tiles and no signal.
  if (percent == zoom_) {
    requestRepaint();
    return;
  }
  // The point at the top-left of the view stays where it is in the image.
  const double ratio = percent / zoom_;
  // Offsets scale with the zoom. At 100 % with dstLeft_ −200, image x 200 sits at view x 0; at 200
  // % the new offset is −400, and 400/2 is again 200.
  const int left = int(std::lround(dstLeft_ * ratio));
  const int top = int(std::lround(dstTop_ * ratio));
  zoom_ = percent;
  // Tiles made at the old zoom no longer fit and are dropped.
  tiles_->clear();
  updateScrollBars();
  applyDisplay(left, top);
  requestRepaint();
  emit zoomChanged();
}

// Zero without an image, so clamping and scroll ranges collapse to the origin.
int ImagingControl::dstWidth() const { return hasImage() ? TileScaler::zoomedLength(doc_->raster().width(), zoom_) : 0; }
int ImagingControl::dstHeight() const { return hasImage() ? TileScaler::zoomedLength(doc_->raster().height(), zoom_) : 0; }
int ImagingControl::scaleWidth() const { return viewport()->width(); }
int ImagingControl::scaleHeight() const { return viewport()->height(); }

void ImagingControl::setDstTop(int top) { applyDisplay(dstLeft_, top); }
void ImagingControl::setDstLeft(int left) { applyDisplay(left, dstTop_); }

// The image never leaves a gap at the bottom or right. With scroll bars it never moves
// past its top-left corner either; without them code may shift it down or right by up to
// a view (panes scrolled in step keep their offsets that way).
int ImagingControl::clampTop(int top) const {
  // For an image 1000 high in a view 400 high, lowest is −600; a smaller image gives 0. highest is
  // 0 with scroll bars, or the view height without them.
  const int lowest = qMin(0, scaleHeight() - dstHeight());
  const int highest = autoScroll_ ? 0 : qMax(0, scaleHeight());
  return qBound(lowest, top, highest);
}

int ImagingControl::clampLeft(int left) const {
  const int lowest = qMin(0, scaleWidth() - dstWidth());
  const int highest = autoScroll_ ? 0 : qMax(0, scaleWidth());
  return qBound(lowest, left, highest);
}

void ImagingControl::clampDisplay() { applyDisplay(dstLeft_, dstTop_); }

void ImagingControl::applyDisplay(int left, int top) {
  left = clampLeft(left);
  top = clampTop(top);
  // changed is decided before the new values are stored.
  const bool changed = left != dstLeft_ || top != dstTop_;
  dstLeft_ = left;
  dstTop_ = top;
  if (autoScroll_) {
    // syncingBars_ makes scrollContentsBy ignore the bar moves made here.
    syncingBars_ = true;
    horizontalScrollBar()->setValue(-dstLeft_);
    verticalScrollBar()->setValue(-dstTop_);
    syncingBars_ = false;
  }
  // The bars are set even when the position did not change, but signal and repaint follow only a
  // change.
  if (!changed) return;
  emit displayPositionChanged();
  requestRepaint();
}

void ImagingControl::updateScrollBars() {
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  syncingBars_ = true;
  // Scroll bars appear only in auto-scroll mode.
  const Qt::ScrollBarPolicy policy = autoScroll_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
  if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
  if (autoScroll_ && hasImage()) {
    // A bar's value is the negated offset, and its range ends where the image's right or bottom
    // edge meets the view's.
    h->setRange(0, qMax(0, dstWidth() - scaleWidth()));
    h->setPageStep(qMax(1, scaleWidth()));
    h->setValue(-dstLeft_);
    v->setRange(0, qMax(0, dstHeight() - scaleHeight()));
    v->setPageStep(qMax(1, scaleHeight()));
    v->setValue(-dstTop_);
  } else {
    h->setRange(0, 0);
    v->setRange(0, 0);
  }
  syncingBars_ = false;
}

void ImagingControl::setAutoScroll(bool on) {
  autoScroll_ = on;
  updateScrollBars();
  clampDisplay();
}

void ImagingControl::setAutoPan(bool on) {
  autoPan_ = on;
  // Switching it off also ends a drag in progress.
  if (!on) panning_ = false;
}

void ImagingControl::setAutoRepaint(bool on) {
  autoRepaint_ = on;
  // Updates skipped while it was off are made up by one repaint.
  if (on) viewport()->update();
}

void ImagingControl::forceRepaint() { viewport()->update(); }

void ImagingControl::requestRepaint() {
  // Every change of zoom, position or pixels passes here: the pan window follows.
  if (panWin_) panWin_->followControl();
  if (autoRepaint_) viewport()->update();
}

QTransform ImagingControl::imageToViewTransform() const {
  const double z = zoom_ / 100.0;
  // view = image · z + offset, with z the zoom as a fraction.
  return QTransform(z, 0, 0, z, dstLeft_, dstTop_);
}

QPointF ImagingControl::viewToImage(const QPointF& p) const {
  const double z = zoom_ / 100.0;
  // The inverse of imageToViewTransform.
  return {(p.x() - dstLeft_) / z, (p.y() - dstTop_) / z};
}

QPointF ImagingControl::imageToView(const QPointF& p) const { return imageToViewTransform().map(p); }

// --- painting -------------------------------------------------------------------------

Raster& ImagingControl::mutableBitmap() {
  // The tiles let go of the image before it is written. Until bitmapChanged or showNewImage clears
  // bitmapWriting_, paintQuick gets false as its last argument.
  if (job_) finishLoad();
  tiles_->releaseImage();
  bitmapWriting_ = true;
  return doc_->raster();
}

void ImagingControl::waitForTiles() { tiles_->flush(); }
bool ImagingControl::tilesPending() const { return tiles_->hasPendingTiles(); }

void ImagingControl::render(QPainter& painter, const QRect& viewRect, RenderQuality quality) {
  const QColor back = palette().color(QPalette::Window);
  // The image's place in view pixels; empty when there is no image.
  const QRect imageArea = hasImage() ? QRect(dstLeft_, dstTop_, dstWidth(), dstHeight()) : QRect();
  const QRect visible = imageArea.intersected(viewRect);
  const QRegion outside = QRegion(viewRect).subtracted(QRegion(visible));
  // When transparent white is off, only the view outside the image gets the window colour; when it
  // is on, nothing is filled, so the widgets beneath stay visible.
  if (!transparentWhite_)
    for (const QRect& r : outside) painter.fillRect(r, back);
  if (visible.isEmpty()) return;
  // In multiply mode a white pixel leaves what is under it unchanged, which makes white
  // transparent.
  if (transparentWhite_) painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  // While loading, bands are painted from decoded rows. Below 100 % the tile cache paints, either
  // quickly or fully by quality. At 100 % and above the pixels are converted directly.
  if (job_)
    paintLoading(painter, visible, back);
  else if (zoom_ < 100.0 && quality == RenderQuality::Quick)
    tiles_->paintQuick(painter, doc_->raster(), zoom_, QPoint(dstLeft_, dstTop_), visible,
                       imageArea.intersected(viewport()->rect()), !bitmapWriting_);
  else if (zoom_ < 100.0)
    tiles_->paint(painter, doc_->raster(), zoom_, QPoint(dstLeft_, dstTop_), visible);
  else
    paintDirect(painter, visible);
  if (!doc_->annotations().isEmpty()) {
    painter.save();
    // Annotations are clipped to the requested area so they do not paint over the rest of the
    // view.
    painter.setClipRect(viewRect, Qt::IntersectClip);
    doc_->annotations().paint(painter, imageToViewTransform(), doc_->raster().yRes());
    painter.restore();
  }
  if (transparentWhite_) painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// 100 % and above: convert only the image pixels under the visible part and repeat them.
void ImagingControl::paintDirect(QPainter& painter, const QRect& visible) {
  const double z = zoom_ / 100.0;
  // At 300 %, with dstLeft_ −100 and visible columns 0–299: x0 = floor(100/3) = 33 and x1 =
  // ceil(400/3) = 134, so only 101 image columns are converted.
  const int x0 = qMax(0, int(std::floor((visible.left() - dstLeft_) / z)));
  const int y0 = qMax(0, int(std::floor((visible.top() - dstTop_) / z)));
  const int x1 = qMin(doc_->raster().width(), int(std::ceil((visible.right() + 1 - dstLeft_) / z)));
  const int y1 = qMin(doc_->raster().height(), int(std::ceil((visible.bottom() + 1 - dstTop_) / z)));
  if (x1 <= x0 || y1 <= y0) return;
  const QImage part = TileScaler::convertRect(doc_->raster(), QRect(x0, y0, x1 - x0, y1 - y0));
  // At exactly 100 % the part is drawn pixel for pixel, with no transform.
  if (zoom_ == 100.0) {
    painter.drawImage(QPoint(dstLeft_ + x0, dstTop_ + y0), part);
    return;
  }
  painter.save();
  painter.setClipRect(visible, Qt::IntersectClip);
  // Without smoothing each image pixel becomes a sharp square block.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRectF(dstLeft_ + x0 * z, dstTop_ + y0 * z, (x1 - x0) * z, (y1 - y0) * z), part);
  painter.restore();
}

// While the image is decoded in the background: bands of rows whose pixels are all decoded
// are drawn with the quick scaling (as they are at 100 % and above), the others as the
// background. Nothing is cached: the tiles are made once the load has ended.
void ImagingControl::paintLoading(QPainter& painter, const QRect& visible, const QColor& back) {
  const double z = zoom_ / 100.0;
  const int h = doc_->raster().height();
  const int zh = dstHeight();
  // The image rows zoomed row v is made of: [a, b).
  const auto rowsOf = [&](int v, int& a, int& b) {
    // Below 100 % the same source rows as TileScaler's scaling are used, at least one row each.
    if (zoom_ < 100.0) {
      a = TileScaler::sourceStart(v, zoom_, h, zh);
      b = qMax(a + 1, TileScaler::sourceStart(v + 1, zoom_, h, zh));
    } else {
      // Above 100 % row v needs floor(v/z) up to floor((v+1)/z) inclusive. At z = 2, v = 3 gives
      // rows [1, 3).
      a = int(std::floor(v / z));
      b = qMin(h, int(std::floor((v + 1) / z)) + 1);
    }
  };
  const auto ready = [&](int v) {
    int a = 0, b = 0;
    rowsOf(v, a, b);
    return job_->rowsReady(a, b);
  };
  bool all = true;
  const int end = visible.bottom() + 1 - dstTop_;
  // v is measured from the image's top; view rows are grouped into runs that are all ready or all
  // not, and each run is painted as one band.
  for (int v = visible.top() - dstTop_; v < end;) {
    const bool isReady = ready(v);
    int w = v + 1;
    while (w < end && ready(w) == isReady) ++w;
    const QRect band(visible.left(), v + dstTop_, visible.width(), w - v);
    if (!isReady) {
      painter.fillRect(band, back);
      all = false;
    } else if (zoom_ < 100.0) {
      painter.drawImage(band.topLeft(), TileScaler::scaleQuick(doc_->raster(), zoom_, band.translated(-dstLeft_, -dstTop_)));
    } else {
      paintDirect(painter, band);
    }
    v = w;
  }
  const QRect shown = QRect(dstLeft_, dstTop_, dstWidth(), dstHeight()).intersected(viewport()->rect());
  // Only a paint covering the whole visible part of the image may mark it done. A partial paint
  // can only clear the mark.
  if (visible.contains(shown))
    visiblePainted_ = all;
  else if (!all)
    visiblePainted_ = false;
}

void ImagingControl::setTransparentWhite(bool on) {
  if (transparentWhite_ == on) return;
  transparentWhite_ = on;
  // The widgets under a transparent control are painted first, then it is painted over them.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, !on);
  viewport()->setAutoFillBackground(!on);
  if (on) {
    // The control's own setting is saved on, and restored on off.
    savedAutoFill_ = autoFillBackground();
    setAutoFillBackground(false);
  } else {
    setAutoFillBackground(savedAutoFill_);
  }
  viewport()->update();
}

void ImagingControl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // Paint events always use the quick quality.
  render(painter, event->rect(), RenderQuality::Quick);
}

void ImagingControl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
  clampDisplay();
  if (panWin_) panWin_->followControl();
}

void ImagingControl::scrollContentsBy(int, int) {
  // Ignores bar changes the control makes itself, and any while auto-scroll is off.
  if (syncingBars_ || !autoScroll_) return;
  // The bars' ranges already bound these values, so no clamping follows.
  const int left = -horizontalScrollBar()->value();
  const int top = -verticalScrollBar()->value();
  if (left == dstLeft_ && top == dstTop_) return;
  dstLeft_ = left;
  dstTop_ = top;
  emit displayPositionChanged();
  requestRepaint();
}

// --- pan window -----------------------------------------------------------------------

PanWindow& ImagingControl::ensurePanWin() {
  if (!panWin_) {
    panWin_ = new PanWindow(*this);
    // panWindowNotify(2) goes out only when the window had been reported shown, and showPanWin
    // reports 0 once per showing.
    connect(panWin_, &PanWindow::closed, this, [this] {
      if (!panWinShown_) return;
      panWinShown_ = false;
      emit panWindowNotify(2);
    });
  }
  return *panWin_;
}

void ImagingControl::showPanWin(bool show) {
  if (!show) {
    if (panWin_ && panWinShown_) panWin_->close();
    return;
  }
  PanWindow& w = ensurePanWin();
  if (w.isVisible()) {
    w.raise();
  } else {
    // A hidden window is refreshed with the current image before it is shown.
    w.imageChanged();
    w.show();
  }
  if (panWinShown_) return;
  panWinShown_ = true;
  emit panWindowNotify(0);
}

bool ImagingControl::panWinShown() const { return panWinShown_; }
// (-1, -1) while no pan window has been made.
QPoint ImagingControl::panWinPosition() const { return panWin_ ? panWin_->pos() : QPoint(-1, -1); }
void ImagingControl::setPanWinPosition(const QPoint& pos) { ensurePanWin().move(pos); }
int ImagingControl::panWinHeight() const { return panWin_ ? panWin_->drawingHeight() : PanWindow::kDefaultHeight; }
void ImagingControl::setPanWinHeight(int height) { ensurePanWin().setDrawingHeight(height); }
QRect ImagingControl::panWinGeometry() const { return panWin_ ? panWin_->geometry() : QRect(); }
void ImagingControl::setPanWinGeometry(const QRect& geometry) { ensurePanWin().setPlacement(geometry); }

// --- magnifier ------------------------------------------------------------------------

void ImagingControl::startMagGlass(int width, int height, int zoomPercent, const QColor& background) {
  // The lens is made once, as a child of the viewport, and reconfigured on each start.
  if (!lens_) lens_ = new MagnifierLens(*this, viewport());
  lens_->configure(width, height, zoomPercent, background);
  magActive_ = true;
  // The magnifier takes the left button, so a drag in progress ends.
  panning_ = false;
}

void ImagingControl::stopMagGlass() {
  magActive_ = false;
  if (lens_) lens_->hide();
}

bool ImagingControl::magnifierMouse(QMouseEvent* event) {
  // Returns true when the magnifier took the event and it goes no further.
  if (!magActive_ || !lens_) return false;
  const QPoint p = event->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (event->button() == Qt::LeftButton && hasImage()) lens_->showAt(p);
      return true;
    case QEvent::MouseMove:
      if (lens_->isVisible() && (event->buttons() & Qt::LeftButton)) lens_->showAt(p);
      return true;
    case QEvent::MouseButtonRelease:
      if (event->button() == Qt::LeftButton) lens_->hide();
      return false;  // the release is still reported
    default:
      return false;
  }
}

// --- mouse ----------------------------------------------------------------------------

void ImagingControl::mousePressEvent(QMouseEvent* event) {
  if (magnifierMouse(event)) return;
  const QPoint p = event->position().toPoint();
  emit mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
  // A handler may have switched panning off for this very press.
  if (autoPan_ && event->button() == Qt::LeftButton && hasImage()) {
    panning_ = true;
    panAnchor_ = p;
    panStart_ = QPoint(dstLeft_, dstTop_);
  }
}

void ImagingControl::mouseMoveEvent(QMouseEvent* event) {
  if (magnifierMouse(event)) return;
  const QPoint p = event->position().toPoint();
  if (panning_ && (event->buttons() & Qt::LeftButton)) {
    const QPoint delta = p - panAnchor_;
    // The new offset is the start offset plus the pointer's move, clamped by applyDisplay.
    applyDisplay(panStart_.x() + delta.x(), panStart_.y() + delta.y());
  }
  emit mouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), p.x(), p.y());
}

void ImagingControl::mouseReleaseEvent(QMouseEvent* event) {
  // The release always reaches the magnifier, then is handled as usual.
  magnifierMouse(event);
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) panning_ = false;
  emit mouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
}

void ImagingControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (magnifierMouse(event)) return;
  // A double click emits only doubleClicked, with no mouseDown.
  emit doubleClicked();
}

}  // namespace qx
