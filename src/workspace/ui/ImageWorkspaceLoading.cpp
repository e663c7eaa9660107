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

int ImageWorkspace::combineFiles(const QStringList& files) {
  if (files.isEmpty()) return 0;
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
  setLoading_ = true;
  failedPane_ = -1;
  failMessagePending_ = false;
  resampleAfterLoad_ = false;
  setResult_ = -1;
  // The headers, in order: a file refused or failing here ends the set as a failed load
  // does; the files after it are not opened.
  for (int i = 0; i < n; ++i) {
    const int r = openThisFile(i, true);
    if (r == -1) continue;
    noteSetFailure(i, r, false, false);
    break;
  }
  if (failedPane_ < 0 && n >= 2) resampleAfterLoad_ = askMatchResolutions();
  if (failedPane_ >= 0) {
    // The failed pane closes at once, so that the panes before it are laid out as they stay.
    if (failedPane_ == 0 || paneCount() == 1) {
      panes_[0]->freeBitmap();
    } else {
      destroyPane(failedPane_);
    }
  }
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
    return setResult_;
  }
  if (!loadTimer_) {
    loadTimer_ = new QTimer(this);
    connect(loadTimer_, &QTimer::timeout, this, &ImageWorkspace::onSetLoadTick);
  }
  loadTimer_->start(kLoadTickMs);
  return failedPane_ < 0 ? -1 : setResult_;
}

// The panes of the set as they will stay, in place and scrolled to the top, before their
// pixels are decoded.
void ImageWorkspace::showLoadedPanes() {
  const bool failed = failedPane_ >= 0;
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

void ImageWorkspace::noteSetFailure(int i, int result, bool paneOpen, bool messagePending, int number, const QString& text) {
  if (failedPane_ >= 0 && failedPane_ <= i) return;
  failedPane_ = i;
  setResult_ = result == 2 ? 2 : 0;
  failPaneOpen_ = paneOpen;
  failMessagePending_ = messagePending;
  failNumber_ = number;
  failText_ = text;
  failPath_ = pane(i) ? pane(i)->document()->path() : QString();
}

void ImageWorkspace::onPaneLoadEnded(ImagePane* p, bool ok) {
  const int i = int(panes_.indexOf(p));
  if (!setLoading_ || i < 0) return;
  if (!ok) {
    const bool cancelled = p->loadErrorNumber() == ErrorCode::Cancelled;
    noteSetFailure(i, cancelled ? 2 : 0, true, !cancelled, p->loadErrorNumber(), p->loadErrorText());
    // The files after a failed one are not loaded.
    for (int j = i + 1; j < paneCount(); ++j) panes_[j]->cancelLoad();
  }
  for (ImagePane* q : panes_)
    if (q->loading()) return;
  finishSetLoad();
}

void ImageWorkspace::onSetLoadTick() {
  if (!setLoading_ || askingEsc_ || inProgress_) return;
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
  if (a != Answer::Yes || !setLoading_) return;
  // The load stops at the first pane still decoding, as if the set had been read in order.
  for (int i = 0; i < paneCount(); ++i) {
    if (!panes_[i]->loading()) continue;
    noteSetFailure(i, 2, true, false);
    for (int j = i; j < paneCount(); ++j) panes_[j]->cancelLoad();
    break;
  }
  finishSetLoad();
}

void ImageWorkspace::finishSetLoad() {
  if (!setLoading_) return;
  setLoading_ = false;
  if (loadTimer_) loadTimer_->stop();
  if (failedPane_ >= 0) {
    // A file that failed while it was decoded: its pane closes now (one that failed on
    // opening closed already), the images before it stay usable.
    // The files after the failed one stay without images, even those decoded already.
    for (int j = failedPane_ + 1; j < paneCount(); ++j) {
      panes_[j]->freeBitmap();
      panes_[j]->annotations().clear();
    }
    if (failPaneOpen_) {
      if (failedPane_ == 0 || paneCount() == 1) {
        panes_[0]->freeBitmap();
      } else if (failedPane_ < paneCount()) {
        destroyPane(failedPane_);
      }
    }
    if (failMessagePending_) showFileError(failPath_, failNumber_, failText_);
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
    emit setLoadEnded(setResult_);
    return;
  }
  if (resampleAfterLoad_) resampleToDefaultResolution();
  for (ImagePane* p : panes_) {
    p->show();
    p->setAutoPan(true);
    p->forceRepaint();
  }
  host_.enableImageCommands(true);
  if (resampleAfterLoad_) {
    arrangeLead(0);
    for (ImagePane* p : panes_) p->setDstTop(0);
  }
  endProgress();
  makeMeCurrent();
  updateSaveAllVisibility();
  setResult_ = -1;
  emit paneCountChanged(paneCount());
  emit setLoadEnded(-1);
}

int ImageWorkspace::waitForSetLoad() {
  while (setLoading_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return setResult_;
}

void ImageWorkspace::cancelSetLoad() {
  if (!setLoading_) return;
  setLoading_ = false;
  if (loadTimer_) loadTimer_->stop();
  for (ImagePane* p : panes_) p->cancelLoad();
  endProgress();
}

}  // namespace qx
