#include "workspace/ui/ImageWorkspace.h"

#include "platform/settings/SettingsStore.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "workspace/MemoryCheck.h"
#include "workspace/WorkspaceHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

// The workspace's layout, zoom, scrolling in step, keys and pan window.

namespace qx {

// --- layout and zoom -----------------------------------------------------------------

int ImageWorkspace::paneGapPixels() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const int screenWidth = s ? s->geometry().width() : 1024;
  const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
  return qRound(paneGapTwips(screenWidth) * dpi / 1440.0);
}

void ImageWorkspace::layoutContainer() {
  if (scrollLockLayout_) {
    const int bar = scrLck_->sizeHint().width();
    strip_->setGeometry(width() - 2 * bar, 0, 2 * bar, height());
    scrLck_->setGeometry(bar, 0, bar, height());
    strip_->show();
    container_->setGeometry(0, 0, qMax(0, width() - 2 * bar), height());
  } else {
    strip_->hide();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int left = qRound(50.0 * (s ? s->logicalDotsPerInchX() : 96.0) / 1440.0);
    container_->setGeometry(left, 0, qMax(0, width() - left), height());
  }
}

void ImageWorkspace::arrangeLead(int scrollLock) {
  // A layout change ends the overlay: the overlay pane gets its whole image back first.
  if (overlayPane_ >= 0) setOverlay(false);
  scrollLockLayout_ = scrollLock != 0;
  host_.setMultiImageToolsVisible(paneCount() >= 2);
  layoutContainer();
  const int n = paneCount();
  const int cw = container_->width(), ch = container_->height();
  if (n == 1) {
    panes_[0]->setGeometry(0, 0, cw, ch);
  } else {
    const int gap = paneGapPixels();
    const int w = cw / n;
    for (int i = 0; i < n; ++i) panes_[i]->setGeometry(i * w - gap / 2 + (i == 0 ? gap / 2 : 0), gap / 2, w - gap, ch - gap);
  }
  container_->update();
  if (scrollLockLayout_) scrLck_->setPageStep(lock_.pageStep());
  applyZoom();
  if (scrollLockLayout_) computeScrPos();
}

double ImageWorkspace::fitToWidthFactor(const ImagingControl& control) const {
  if (!control.hasImage() || !fitToWidth_) return 1.0;
  return double(control.width() - host_.menuBarHeight()) / double(control.bitmapWidth());
}

void ImageWorkspace::setFitToWidth(bool on) {
  if (fitToWidth_ == on) return;
  fitToWidth_ = on;
  emitZoomMode();
}

void ImageWorkspace::setZoomText(const QString& text) {
  const double z = zoomListPercent(text);
  if (z > 0) {
    zoomPercent_ = z;
    fitToWidth_ = false;
  }
  emitZoomMode();  // a text that is no number gives way to what is shown
}

QString ImageWorkspace::zoomText() const {
  const ImagePane* c = currentPane();
  const double shown = fitToWidth_ && c && c->hasImage() ? c->paintZoomFactor() : zoomPercent_;
  return QString::number(qRound(shown));
}

void ImageWorkspace::emitZoomMode() { emit zoomModeChanged(fitToWidth_, zoomText()); }

void ImageWorkspace::paneZoomed(ImagePane* p) {
  if (applyingZoom_ || p != currentPane() || !p->hasImage()) return;
  const double z = p->paintZoomFactor();
  const double expected = (fitToWidth_ ? 100.0 : zoomPercent_) * fitToWidthFactor(*p);
  if (qAbs(z - expected) < 0.005) return;
  // Zoomed from outside: that zoom is now the one shown and chosen.
  fitToWidth_ = false;
  zoomPercent_ = z;
  emitZoomMode();
}

void ImageWorkspace::applyZoom() {
  const double z = fitToWidth_ ? 100.0 : zoomPercent_;
  applyingZoom_ = true;
  for (int i = 0; i < paneCount(); ++i) {
    ImagePane* p = panes_[i];
    p->setPaintZoomFactor(z * fitToWidthFactor(*p));
    p->setAutoScroll(false);
    p->setDstTop(-qRound((p->dstHeight() - p->scaleHeight()) * double(p->scrollFraction)));
    if (i == current_ && !scrollLock_) p->setAutoScroll(true);
  }
  applyingZoom_ = false;
  emitZoomMode();
  ImagePane* c = currentPane();
  if (c && c->isVisible() && c->isEnabled()) c->setFocus();
}

void ImageWorkspace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The panes are placed side by side again: like every layout change this ends the
  // overlay, and the overlay pane gets its whole image back first.
  if (overlayPane_ >= 0) setOverlay(false);
  layoutContainer();
  const int n = paneCount();
  const int w = n > 0 ? container_->width() / n : 0;
  for (int i = 0; i < n; ++i) panes_[i]->setGeometry(i * w, 0, w, container_->height());
  applyZoom();
  computeDST();
}

// --- scrolling in step -----------------------------------------------------------------

QVector<LockedPane> ImageWorkspace::lockedPanes() const {
  QVector<LockedPane> panes;
  for (const ImagePane* p : panes_)
    panes.append({p->dstTop(), p->dstHeight(), p->scaleHeight(), p->paintZoomFactor() > 0 ? p->paintZoomFactor() / 100.0 : 1.0});
  return panes;
}

void ImageWorkspace::showLockedTops() {
  for (int i = 0; i < paneCount(); ++i) {
    panes_[i]->setDstTop(lock_.lockedTop(i));
    lock_.noteShown(i, panes_[i]->dstTop(), paneCount());
  }
  lock_.noteShown(-1, 0, paneCount());
  alignByDepth();
}

void ImageWorkspace::computeDST() { lock_.record(lockedPanes(), scrollLockLayout_); }

void ImageWorkspace::computeScrPos() {
  settingBar_ = true;
  scrLck_->setValue(lock_.barValue(lockedPanes()));
  settingBar_ = false;
}

void ImageWorkspace::onScrollLockBar(int value) {
  if (settingBar_ || !lock_.moveToBar(value, lockedPanes())) return;
  showLockedTops();
}

void ImageWorkspace::scrollLockedBy(int change, bool up) {
  if (paneCount() == 0) return;
  if (!lock_.recordedFor(paneCount())) computeDST();
  if (!lock_.stepBy(change, up, lockedPanes())) return;
  showLockedTops();
  computeScrPos();
}

void ImageWorkspace::noteScrollLock(bool on) {
  if (scrollLock_ == on) return;
  scrollLock_ = on;
  emit scrollLockChanged(on);
}

void ImageWorkspace::setScrollLock(bool on) {
  noteScrollLock(on);
  if (on) {
    for (ImagePane* p : panes_) p->setAutoScroll(false);
    computeDST();
    arrangeLead(1);
    // The narrower layout may have changed the zoom: record the geometry the bar maps onto.
    computeDST();
    scrLck_->setPageStep(lock_.pageStep());
    computeScrPos();
    lock_.clearRegistrations();
    alignByDepth();
    setFocus();
    return;
  }
  // Every pane stays where it is shown: the image row at its top is kept through the
  // wider layout (and the zoom that may come with it). A pane that scrolling in step left
  // below its top keeps its first row where it is on the screen; the current one gets its
  // scroll bars back only where they can show it.
  const auto zoomOf = [](const ImagePane* p) { return p->paintZoomFactor() > 0 ? p->paintZoomFactor() : 100.0; };
  QVector<double> rows;
  for (ImagePane* p : panes_) rows << (p->dstTop() > 0 ? p->dstTop() : p->dstTop() / zoomOf(p));
  QVector<bool> below;
  for (ImagePane* p : panes_) below << (p->dstTop() > 0);
  arrangeLead(0);
  for (int i = 0; i < paneCount(); ++i) {
    ImagePane* p = panes_[i];
    p->setAutoScroll(false);
    p->setDstTop(below[i] ? int(rows[i]) : int(std::lround(rows[i] * zoomOf(p))));
    if (i == current_ && p->dstTop() <= 0) p->setAutoScroll(true);
  }
}

bool ImageWorkspace::handleKey(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_F1) {
    HelpViewer::instance()->showTopic(host_.panWindowChecked() ? HelpId::PanWindow : HelpId::Workspace);
    return true;
  }
  if (key == Qt::Key_Escape) {
    state_.escPressed = true;
    // A set decoded in the background asks at once.
    if (setLoading() && !inProgress_) onSetLoadTick();
    return true;
  }
  if (state_.selectionMode != 0 || host_.printPreviewOpen()) return true;
  if (scrollLock_ && scrollLockLayout_) {
    const LockKeyStep step = lockKeyStep(key, event->modifiers() & Qt::ShiftModifier);
    scrollLockedBy(step.change, step.up);
    return true;
  }
  ImagePane* c = currentPane();
  if (!c) return false;
  if (key == Qt::Key_Home || key == Qt::Key_End) {
    c->setDstTop(key == Qt::Key_Home ? 0 : -c->dstHeight());
    c->setPaintZoomFactor(c->paintZoomFactor());
    return true;
  }
  return false;  // arrows and pages go to the pane's own scroll bars
}

void ImageWorkspace::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QWidget::keyPressEvent(event);
}

bool ImageWorkspace::eventFilter(QObject* watched, QEvent* event) {
  // The workspace sees keys before its panes.
  if (event->type() == QEvent::KeyPress) return handleKey(static_cast<QKeyEvent*>(event));
  if (overlayPane_ >= 0 && overlayMouse(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace qx
