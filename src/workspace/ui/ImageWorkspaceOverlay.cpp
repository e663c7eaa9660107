/*
 * Lays one pane's image transparently over pane 0, and reduces the current pane's image to black
 * and white. setOverlay drives makeTransparent, which crops the overlay pane to its rows in view,
 * puts both panes in the same rectangle and sets its annotations aside. Turning the overlay off
 * gives back the image, the annotations, the scroll position and the side-by-side layout. While
 * the overlay is on, overlayMouse, called from the workspace's event filter, drags the overlay
 * sideways. The on and off calls share overlayPane_, overlayTop_, overlayKept_ and the held
 * annotations.
 */
#include "workspace/ui/ImageWorkspace.h"

#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/ColorReduction.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "workspace/MemoryCheck.h"
#include "workspace/OverlayGeometry.h"
#include "workspace/WorkspaceHost.h"

#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>

// The transparent overlay of one pane on pane 0, and the black-and-white reduction.

namespace qx {

namespace {
// File name given to programFile for the side file of annotations set aside; each overlay start
// removes and rewrites it, and turning off removes it.
const QString kOverlayAnn = QStringLiteral("overlay.ann");
}  // namespace

// With the pane's progress events off, the callback only reports !inProgress_; otherwise it passes
// the percent to onProgress and returns whether the events are still on, so a handler that turns
// them off is seen at once.
ProgressFn ImageWorkspace::paneProgress(ImagePane* p) {
  return [this, p](int percent) {
    if (!p->enableProgressEvent()) return !inProgress_;
    onProgress(p, percent);
    return p->enableProgressEvent();
  };
}

// --- black and white --------------------------------------------------------------------

void ImageWorkspace::doBlackWhite() {
  ImagePane* p = currentPane();
  if (!p || !p->hasImage()) return;
  // Repainting stays off until one of the two exit paths below turns it back on.
  p->setAutoRepaint(false);
  try {
    const Raster& image = p->bitmap();
    // The 1-bit result is all that is allocated: never a copy at the image's own depth.
    if (Raster::memoryNeeded(image.width(), image.height(), 1) > Raster::machineMemoryLimit())
      throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory"));
    beginProgress();
    Raster bw = toBlackWhite(image, paneProgress(p));
    // A result that shares its first scan line with the source leaves the pane and its changed
    // flag alone.
    if (bw.constScanLine(0) != image.constScanLine(0)) {
      p->setBitmap(bw);
      p->document()->setChanged(true);
    }
  } catch (const AppError& e) {
    p->setAutoRepaint(true);
    endProgress();
    // A cancel ends quietly; out of memory, thrown above or during the reduction, is reported with
    // the 1-bit size needed; any other error goes on to the caller once repaint and progress are
    // restored.
    if (e.number() == ErrorCode::Cancelled) return;
    if (e.number() == ErrorCode::OutOfMemory) {
      prompts().inform(insufficientMemoryText(fileNameOf(p->document()->path()), Raster::memoryNeeded(p->bitmapWidth(), p->bitmapHeight(), 1)),
                       QStringLiteral("Insufficient Memory!"), Icon::Error);
      return;
    }
    throw;
  }
  p->setAutoRepaint(true);
  endProgress();
}

// --- the overlay ------------------------------------------------------------------------

void ImageWorkspace::noteOverlay(bool on) {
  // Only a real change is emitted.
  if (overlay_ == on) return;
  overlay_ = on;
  emit overlayChanged(on);
}

void ImageWorkspace::setOverlay(bool on) {
  noteOverlay(on);
  // Turning on again does nothing while a pane is laid over; turning off only undoes an overlay
  // that is in place.
  if (on && overlayPane_ >= 0) return;  // already laid over
  if (!on) {
    if (overlayPane_ >= 0) makeTransparent(0);
    return;
  }
  // Pane 0 is the ground: with pane 0 current, pane 1 is laid over it.
  if (current_ == 0 && paneCount() > 1) {
    // Pane 1 is made current so that it, not the ground, is the pane laid over.
    current_ = 1;
    makeMeCurrent();
    if (ImagePane* p = currentPane()) p->setFocus();
  }
  makeTransparent(1);
}

void ImageWorkspace::makeTransparent(int state) {
  if (state == 1) {
    if (paneCount() < 2) return;
    overlayPane_ = overlayPaneFor(current_);
    ImagePane* base = panes_[0];
    ImagePane* over = panes_[overlayPane_];
    // Differing resolutions are only reported: the overlay goes ahead.
    if (base->bitmapXRes() != over->bitmapXRes() || base->bitmapYRes() != over->bitmapYRes())
      prompts().inform(QStringLiteral("The two images to be overlayed are not the same scale vertically and/or horizontally. "
                                      "Both Images must have the same DPI X and Y to overlay correctly."),
                       QStringLiteral("Overlay Images are Incompatible"), Icon::Information);
    const QString annFile = programFile(kOverlayAnn);
    overlayAnn_.clear();
    overlayAnnHeld_ = false;
    if (!over->annotations().isEmpty()) {
      // The annotations do not fit the cropped image: they are put aside (in the file and
      // here) and come back when the overlay ends, also when the file cannot be written.
      overlayAnn_ = over->annotations();
      overlayAnnHeld_ = true;
      // The old side file is removed first, so a failed write leaves no stale annotations behind;
      // the in-memory copy is what comes back anyway.
      QFile::remove(annFile);
      try {
        saveAnnotationSideFile(annFile, over->annotations());
      } catch (const AppError& e) {
        prompts().inform(QStringLiteral("The annotations of ") + fileNameOf(over->document()->path()) +
                             QStringLiteral(" could not be written to ") + annFile + QStringLiteral(": ") + e.text() +
                             QStringLiteral(". They are kept and come back when the overlay is turned off."),
                         QStringLiteral("Overlay Images"), Icon::Information);
      }
      over->annotations().clear();
    }
    setFitToWidth(false);
    // Because fit-to-width was just turned off, the zoom is set and applied again only when the
    // shown zoom is not already 100.
    if (fitToWidth() || zoomText().trimmed() != QLatin1String("100")) {
      setZoomText(QStringLiteral("100"));
      applyZoom();
    }
    host_.enableImageCommands(false);
    base->setAutoScroll(false);
    // The top is taken before cropOverlay sets it to 0, so that turning off can scroll back to it.
    overlayTop_ = over->dstTop();
    cropOverlay(over);
    over->setAutoPan(false);
    over->setAutoScroll(false);
    // The grid question is asked only for images of 2 or more bits.
    if (over->bitmapBits() >= 2 && over->hasImage()) {
      const Answer a = prompts().ask(QStringLiteral("Would you like to remove the black grid lines from the image?"),
                                     QStringLiteral("Overlay Option"), Buttons::YesNo, Icon::Question, Answer::Yes);
      if (a == Answer::Yes) {
        removeBlackPixels(over->mutableBitmap());
        over->bitmapChanged();
      }
    }
    over->setTransparentWhite(true);
    over->setFrameShape(QFrame::NoFrame);
    over->raise();
    // Both images start at the same place.
    const QRect target = overlayStartRect(container_->rect(), over->dstWidth() + 2 * over->frameWidth());
    base->setGeometry(target);
    over->setGeometry(target);
    over->setDstTop(0);
    over->setDstLeft(0);
    setFocus();
    return;
  }

  // Off.
  const int t = overlayPane_;
  // The restore steps run only when pane(t) gives a pane; the state below is reset either way.
  ImagePane* over = pane(t);
  overlayDragging_ = false;
  if (over) {
    over->setAutoPan(true);
    over->setAutoScroll(true);
    over->setAutoRepaint(true);
    over->setTransparentWhite(false);
    over->setFrameShape(QFrame::Panel);
    // overlayKept_ is set only for a changed document, so an unchanged one is read again from its
    // file.
    if (!overlayKept_.isNull()) {
      // Unsaved changes are not in the file: the image comes back as it was.
      over->setBitmap(overlayKept_);
      overlayKept_ = Raster();
    } else {
      openThisFile(t);
    }
    over->setAutoScroll(false);
    over->setDstTop(overlayTop_);
    const QString annFile = programFile(kOverlayAnn);
    // The in-memory annotations come first; the side file is read only otherwise, and a read error
    // leaves the annotations as they are.
    if (overlayAnnHeld_) {
      over->annotations() = overlayAnn_;
    } else if (QFile::exists(annFile)) {
      try {
        over->annotations() = loadAnnotationFile(annFile);
      } catch (const AppError&) {
      }
    }
    QFile::remove(annFile);
  }
  overlayAnn_.clear();
  overlayAnnHeld_ = false;
  if (ImagePane* base = pane(0)) base->setAutoScroll(true);
  // overlayPane_ is reset before arrangeLead, which calls setOverlay(false) while it is 0 or more.
  overlayPane_ = -1;
  arrangeLead(0);
  // arrangeLead's applyZoom sets the top from the scroll fraction, so the top kept at turning on
  // is set once more.
  if (over) over->setDstTop(overlayTop_);
  host_.enableImageCommands(true);
}

// The overlay keeps only the rows in view, from its top at 0.
void ImageWorkspace::cropOverlay(ImagePane* over) {
  if (!over->hasImage()) return;
  const Raster& image = over->bitmap();
  const double z = over->paintZoomFactor() > 0 ? over->paintZoomFactor() / 100.0 : 1.0;
  // overlayRows turns the view height and top into the first image row and row count at zoom z,
  // the percent over 100, or 1 when no zoom is set.
  const OverlayRows rows = overlayRows(image.height(), over->scaleHeight(), over->dstTop(), z);
  try {
    Raster crop(image.width(), rows.count, image.bits());
    copyPalette(image, crop);
    copyResolution(image, crop);
    copyRect(image, QRect(0, rows.first, image.width(), rows.count), crop, 0, 0);
    overlayKept_ = panes_.contains(over) && over->document()->changed() ? image : Raster();
    over->setBitmap(crop);
  } catch (const AppError&) {
    // Without memory for the crop the whole image is overlaid.
  }
  // The top is 0 whether or not the crop was made.
  over->setDstTop(0);
}

// The overlay slides either way so that it can be lined up whichever way the images are
// shifted and can always be brought back.
void ImageWorkspace::moveOverlayTo(int left) {
  ImagePane* over = pane(overlayPane_);
  if (!over) return;
  // Only the left edge moves, through overlayDragLeft with the overlay and container widths; y is
  // kept.
  over->move(overlayDragLeft(left, over->width(), container_->width()), over->y());
}

bool ImageWorkspace::overlayMouse(QObject* watched, QEvent* event) {
  ImagePane* over = pane(overlayPane_);
  // Only mouse events on the overlay pane's viewport while the overlay is on are handled here.
  if (!over || watched != over->viewport() || !overlay_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* me = static_cast<QMouseEvent*>(event);
  const int x = int(me->globalPosition().x());
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    overlayDragging_ = true;
    overlayAnchorX_ = x;
    overlayStartLeft_ = over->x();
    return true;
  }
  // Without a drag, presses and releases are swallowed and moves pass on.
  if (!overlayDragging_) return type != QEvent::MouseMove;
  // Each move or release shifts the overlay by the global x moved since the press: a press at x
  // 300 with the left at 40, then a move to 350, gives moveOverlayTo(90).
  moveOverlayTo(overlayStartLeft_ + x - overlayAnchorX_);
  if (type == QEvent::MouseButtonRelease) overlayDragging_ = false;
  return true;
}

}  // namespace qx
