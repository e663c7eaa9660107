#include "workspace/ui/ImageWorkspace.h"

#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "workspace/WorkspaceHost.h"

#include <QApplication>
#include <QTimer>

// Loading a set of files: the headers in order on this thread (memory check, questions,
// failures of files that cannot be opened), then the pixels on the decoding threads,
// every pane's rows in view first. The set has loaded once every pane's decoding ended.

namespace qx {

namespace {
// How often the status panel follows a set being decoded, and Esc is looked at.
constexpr int kLoadTickMs = 100;
}  // namespace

LoadResult ImageWorkspace::combineFiles(const QStringList& files) {
  if (files.isEmpty()) return LoadResult::Failed;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  resetLeads();
  viewFile_ = files[0];
  const int n = int(files.size());
  while (paneCount() < n) createPane();
  for (int i = 0; i < n; ++i) newPaneDocument(panes_[i], files[i]);
  for (ImagePane* p : panes_) {
    p->scrollFraction = 0;
    p->hide();
  }
  beginProgress();
  state_.escPressed = false;
  setLoad_.start();
  // The headers, in order; the files after one refused or failing here are not opened.
  for (int i = 0; i < n; ++i)
    if (!setLoad_.headerEnded(i, openThisFile(i, true))) break;
  if (setLoad_.askResolutions(n)) setLoad_.setResampleAgreed(askMatchResolutions());
  closeFailedPane(setLoad_.closingAfterHeaders(paneCount()));
  showLoadedPanes();
  inProgress_ = false;  // events now run from the event loop itself
  QApplication::restoreOverrideCursor();
  bool decoding = false;
  for (ImagePane* p : panes_) {
    p->startDecoding();
    decoding = decoding || p->loading();
  }
  if (!decoding) {
    finishSetLoad();
    return setLoad_.result();
  }
  if (!loadTimer_) {
    loadTimer_ = new QTimer(this);
    connect(loadTimer_, &QTimer::timeout, this, &ImageWorkspace::onSetLoadTick);
  }
  loadTimer_->start(kLoadTickMs);
  return setLoad_.result();
}

void ImageWorkspace::closeFailedPane(const PaneClosing& closing) {
  if (closing.pane < 0) return;
  if (closing.keepEmpty) {
    panes_[closing.pane]->freeBitmap();
  } else {
    destroyPane(closing.pane);
  }
}

// The panes of the set as they will stay, in place and scrolled to the top, before their
// pixels are decoded.
void ImageWorkspace::showLoadedPanes() {
  const bool failed = setLoad_.failedFile() >= 0;
  if (!failed) host_.setFrameCaption(QStringLiteral("Tarvek Quorlex ") + viewFile_);
  for (ImagePane* p : panes_) {
    p->setVisible(!failed || p->hasImage() || paneCount() > 1);
    p->setAutoPan(true);
  }
  if (loadedImageCount() == 0) {
    panes_[0]->hide();
    host_.setFrameCaption(QStringLiteral("Tarvek Quorlex"));  // no path that failed stays in the title
    return;
  }
  paintContainer(true);
  current_ = 0;
  arrangeLead(0);
  for (ImagePane* p : panes_) p->setDstTop(0);
  makeMeCurrent();
}

void ImageWorkspace::onPaneLoadEnded(ImagePane* p, bool ok) {
  const int i = int(panes_.indexOf(p));
  if (!setLoad_.running() || i < 0) return;
  if (!ok) {
    const bool cancelled = p->loadErrorNumber() == ErrorCode::Cancelled;
    const QString path = p->document()->path();
    const int from = setLoad_.decodeEnded(i, cancelled ? LoadResult::Cancelled : LoadResult::Failed,
                                          {path, p->loadErrorNumber(), p->loadErrorText()});
    for (int j = from; j >= 0 && j < paneCount(); ++j) panes_[j]->cancelLoad();
  }
  for (ImagePane* q : panes_)
    if (q->loading()) return;
  finishSetLoad();
}

void ImageWorkspace::onSetLoadTick() {
  if (!setLoad_.running() || askingEsc_ || inProgress_) return;
  long long done = 0, total = 0;
  for (ImagePane* p : panes_) {
    if (!p->hasImage() && !p->loading()) continue;
    done += p->loadRowsDone();
    total += p->bitmapHeight();
  }
  host_.setStatusProgress(total > 0 ? int(done * 100 / total) : 0, true);
  if (!state_.escPressed) return;
  askingEsc_ = true;
  const Answer a = prompts().ask(QStringLiteral("Esc pressed by user. Please confirm abort request. (Click No to continue)"),
                                 QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Information, Answer::No);
  askingEsc_ = false;
  state_.escPressed = false;
  if (a != Answer::Yes || !setLoad_.running()) return;
  QList<bool> decoding;
  for (ImagePane* p : panes_) decoding.append(p->loading());
  const int from = setLoad_.escConfirmed(decoding);
  for (int j = from; j >= 0 && j < paneCount(); ++j) panes_[j]->cancelLoad();
  finishSetLoad();
}

void ImageWorkspace::finishSetLoad() {
  if (!setLoad_.running()) return;
  const SetLoadEnd end = setLoad_.finish(paneCount());
  if (loadTimer_) loadTimer_->stop();
  if (end.result != LoadResult::Loaded) {
    // A file that failed while it was decoded: its pane closes now (one that failed on
    // opening closed already), the images before it stay usable.
    for (int j : end.clearedPanes) {
      panes_[j]->freeBitmap();
      panes_[j]->annotations().clear();
    }
    closeFailedPane(end.closing);
    if (end.message) showFileError(end.message->path, end.message->number, end.message->text);
    for (ImagePane* p : panes_) {
      p->setVisible(p->hasImage() || paneCount() > 1);
      p->setAutoPan(true);
    }
    if (loadedImageCount() > 0) {
      host_.enableImageCommands(true);
      paintContainer(true);
      current_ = 0;
      arrangeLead(0);
      makeMeCurrent();
    } else {
      panes_[0]->hide();
      host_.setFrameCaption(QStringLiteral("Tarvek Quorlex"));
    }
    endProgress();
    emit paneCountChanged(paneCount());
    emit setLoadEnded(end.result);
    return;
  }
  if (end.resample) resampleToDefaultResolution();
  for (ImagePane* p : panes_) {
    p->show();
    p->setAutoPan(true);
    p->forceRepaint();
  }
  host_.enableImageCommands(true);
  if (end.resample) {
    arrangeLead(0);
    for (ImagePane* p : panes_) p->setDstTop(0);
  }
  endProgress();
  makeMeCurrent();
  updateSaveAllVisibility();
  emit paneCountChanged(paneCount());
  emit setLoadEnded(LoadResult::Loaded);
}

LoadResult ImageWorkspace::waitForSetLoad() {
  while (setLoad_.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return setLoad_.result();
}

void ImageWorkspace::cancelSetLoad() {
  if (!setLoad_.running()) return;
  setLoad_.cancel();
  if (loadTimer_) loadTimer_->stop();
  for (ImagePane* p : panes_) p->cancelLoad();
  endProgress();
}

}  // namespace qx
