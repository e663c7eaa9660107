/*
 * Routes the mouse events of the workspace panes: a press makes the pane current, writes the row
 * and image details to the status line, opens the pane menu on the right button, or starts a
 * selection drag on the left. Moves extend the freehand outline or the band's moving corner,
 * auto-scroll near the edges, redraw the overlay and show the segment size. A release tells a
 * click from a drag, may ask whether to combine all panes, and copies the pixels and annotations
 * into lead2. The shared selection state is selectionAnchor, selectionPoint, selecting_,
 * freehand_, marking_ and wholeImageCapture. A move or release acts only on the pane a left press
 * recorded in selecting_.
 */
#include "workspace/ui/PointerInteraction.h"

#include "platform/settings/AppState.h"
#include "platform/settings/SettingsStore.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/RasterOps.h"
#include "workspace/MemoryCheck.h"
#include "workspace/WorkspaceHost.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/SelectionOverlay.h"

#include <new>

namespace qx {

namespace {

// The straight-edged selection modes; Freehand and None are handled apart by the callers.
bool isBandMode(int mode) {
  return mode == SelectionMode::Vertical || mode == SelectionMode::Rectangle || mode == SelectionMode::Horizontal;
}

const QString kCombineQuestion = QStringLiteral(
    "Do you want to take this segment from ALL loaded images to produce an instant aligned 'Combined' image?");

// The annotations of an image that reach into its rectangle source, moved with the pixels
// to (x, y) of the capture.
void addAnnotationsOf(const ImagingControl& from, const QRect& source, int x, int y, AnnContainer& to) {
  const QRectF area(source);
  for (AnnObject object : from.annotations().objects()) {
    const QRectF b = object.bounds();
    // An object is kept when its bounds overlap the area or either corner lies inside it, so one
    // only partly inside is copied whole.
    if (!b.intersects(area) && !area.contains(b.topLeft()) && !area.contains(b.bottomRight())) continue;
    // The object is a copy, so the source image's annotations stay as they were. With source at
    // (100, 200) and target (0, 0) the points move by (-100, -200).
    object.points.translate(x - source.x(), y - source.y());
    object.selected = false;
    to.append(object);
  }
}

}  // namespace

PointerInteraction::PointerInteraction(ImageWorkspace& ws, SettingsStore& settings, AppState& state,
                                       WorkspaceHost& host, QObject* parent)
    : QObject(parent), ws_(ws), settings_(settings), state_(state), host_(host) {}

PointerInteraction::~PointerInteraction() = default;

PaneGeometry PointerInteraction::geometryOf(const ImagePane& pane) {
  PaneGeometry g;
  g.dstLeft = pane.dstLeft();
  g.dstTop = pane.dstTop();
  g.dstWidth = pane.dstWidth();
  g.dstHeight = pane.dstHeight();
  g.visibleWidth = pane.scaleWidth();
  g.visibleHeight = pane.scaleHeight();
  g.zoom = pane.paintZoomFactor();
  g.imageWidth = pane.bitmapWidth();
  g.imageHeight = pane.bitmapHeight();
  return g;
}

// Returns -1 for a pane not in the workspace; the event handlers use that to ignore it.
int PointerInteraction::indexOf(const ImagePane* pane) const {
  for (int i = 0; i < ws_.paneCount(); ++i)
    if (ws_.pane(i) == pane) return i;
  return -1;
}

SelectionOverlay* PointerInteraction::overlayOf(const ImagePane* pane) const { return overlays_.value(pane); }

SelectionOverlay& PointerInteraction::overlay(ImagePane* pane) {
  // The QPointer turns null once its overlay is deleted, for instance together with the viewport
  // that parents it, and a fresh overlay is then made.
  QPointer<SelectionOverlay>& o = overlays_[pane];
  if (!o) o = new SelectionOverlay(pane->viewport());
  return *o;
}

// --- press ----------------------------------------------------------------------------

void PointerInteraction::mouseDown(ImagePane* pane, int button, int shift, int x, int y) {
  Q_UNUSED(shift);
  const int i = indexOf(pane);
  if (i < 0) return;
  // The pane becomes current first, so the status line and the pane menu below refer to it.
  ws_.setCurrentIndex(i);
  ws_.makeMeCurrent();
  if (ws_.scrollLock()) {
    pane->setAutoPan(false);  // the panes move only together while locked
    return;
  }
  host_.setToolEnabled(QStringLiteral("ID_Copy"), true);
  if (pane->magGlassActive()) return;
  const bool overlayTool = ws_.overlay();
  if (button == 1 && overlayTool) return;  // dragging the overlay pane

  // The row is recorded for every button, before the right-button and left-button branches split.
  state_.pickRow = imageRowAt(y, geometryOf(*pane));
  QString status = imagePropertiesText(pane->bitmap());
  // Depth is appended only when there is image text and the callback returns a non-empty value.
  if (depthAtRow && !status.isEmpty())
    if (const QString depth = depthAtRow(state_.pickRow); !depth.isEmpty()) status += QStringLiteral(" : Depth ") + depth;
  host_.setStatusCaption(status);

  if (button == 2) {
    // With the annotation selection tool on, a right press leaves the menu and the move tools
    // alone.
    if (annSelectChecked && annSelectChecked()) return;
    const int n = ws_.paneCount();
    host_.setToolEnabled(QStringLiteral("ID_MoveLeft"), n > 1 && i > 0);
    host_.setToolEnabled(QStringLiteral("ID_MoveRight"), n > 1 && i < n - 1);
    if (overlayTool) return;
    // mouseUp checks this flag and captures nothing if the release arrives while the menu is being
    // shown.
    menuShowing_ = true;
    host_.showPaneMenu(pane->viewport()->mapToGlobal(QPoint(x, y)));
    menuShowing_ = false;
    if (validateDepthIndex) validateDepthIndex();
    return;
  }
  if (button != 1) return;

  const int mode = state_.selectionMode;
  if (!isBandMode(mode) && mode != SelectionMode::Freehand) return;
  if (!pane->hasImage()) return;
  // The panning state is kept so endSelection can restore it; panning and scrolling are turned off
  // so the drag selects instead of moving the image.
  panWasOn_ = pane->autoPan();
  pane->setAutoPan(false);
  pane->setAutoScroll(false);
  pane->viewport()->setCursor(Qt::CrossCursor);
  selectionAnchor = selectionPoint = QPoint(x, y);
  // Each press starts with the default step; mouseMove replaces it from the Shift state.
  autoScrollStep = 50;
  // Moves and the release are accepted only from this pane; the QPointer clears itself if the pane
  // is destroyed.
  selecting_ = pane;
  freehand_.clear();
  marking_ = mode == SelectionMode::Freehand;
  if (marking_) freehand_.append(QPoint(x, y));
}

// --- move -----------------------------------------------------------------------------

void PointerInteraction::mouseMove(ImagePane* pane, int button, int shift, int x, int y) {
  // While the value read-out tool is on, it takes every move and nothing is selected.
  if (valuesChecked && valuesChecked()) {
    if (showValueAt) showValueAt(pane, x);
    return;
  }
  // Bit 1 of button is the left button held; a move without it is ignored.
  if (ws_.scrollLock() || ws_.overlay() || pane->magGlassActive() || !(button & 1)) return;
  if (selecting_ != pane) return;
  const int mode = state_.selectionMode;
  if (mode == SelectionMode::Freehand) {
    if (!marking_) return;
    // A pointer that has not moved adds no point, so the outline does not grow while the mouse
    // rests.
    if (freehand_.isEmpty() || freehand_.last() != QPoint(x, y)) freehand_.append(QPoint(x, y));
    overlay(pane).showPath(freehand_);
    return;
  }
  if (!isBandMode(mode)) return;
  autoScrollStep = autoScrollStepFor(shift);
  // A row band follows only the pointer's y and a column band only its x; the other coordinate
  // stays where the press put it.
  if (mode == SelectionMode::Vertical)
    selectionPoint.setY(y);
  else if (mode == SelectionMode::Horizontal)
    selectionPoint.setX(x);
  else
    selectionPoint = QPoint(x, y);
  autoScroll(pane, x, y);
  updateOutline(pane);
  showSegmentSize(pane);
}

void PointerInteraction::autoScroll(ImagePane* pane, int x, int y) {
  const int mode = state_.selectionMode;
  const PaneGeometry g = geometryOf(*pane);
  if (mode == SelectionMode::Vertical || mode == SelectionMode::Rectangle) {
    // Rows and rectangles scroll every pane that has an image by the same amount, so the panes
    // stay aligned.
    const int change = verticalAutoScroll(y, g, autoScrollStep);
    if (change == 0) return;
    const int before = pane->dstTop();
    for (int k = 0; k < ws_.paneCount(); ++k) {
      ImagePane* p = ws_.pane(k);
      if (p->hasImage()) p->setDstTop(p->dstTop() + change);
    }
    // The anchor moves by how far the current pane actually moved, read after the change: if the
    // pane moves only 30 of a requested 50, the anchor moves 30.
    selectionAnchor.ry() += pane->dstTop() - before;
  } else if (mode == SelectionMode::Horizontal) {
    const int change = horizontalAutoScroll(x, g, autoScrollStep);
    if (change == 0) return;
    const int before = pane->dstLeft();
    // Column bands scroll only the current pane.
    pane->setDstLeft(before + change);
    selectionAnchor.rx() += pane->dstLeft() - before;
  }
}

void PointerInteraction::updateOutline(ImagePane* pane) {
  overlay(pane).showRect(selectionOutline(state_.selectionMode, selectionAnchor, selectionPoint, geometryOf(*pane)));
}

void PointerInteraction::showSegmentSize(ImagePane* pane) {
  const QSize px = selectionPixelSize(state_.selectionMode, selectionAnchor, selectionPoint, geometryOf(*pane));
  const double xRes = pane->bitmapXRes();
  const double yRes = pane->bitmapYRes();
  // A resolution of zero or below shows 0 rather than dividing by it; 300 pixels at 100 per unit
  // show 3.
  host_.setStatusCaption(segmentSizeText(xRes > 0 ? px.width() / xRes : 0.0, yRes > 0 ? px.height() / yRes : 0.0));
}

// --- double click ---------------------------------------------------------------------

void PointerInteraction::doubleClick(ImagePane* pane) {
  if (!isBandMode(state_.selectionMode) || indexOf(pane) < 0 || !pane->hasImage()) return;
  const Answer answer = prompts().ask(QStringLiteral("Send entire image to segment preview?"),
                                      QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Question, Answer::Yes);
  if (answer != Answer::Yes) return;
  // The flag makes mouseUp skip the click test and makes captureBand take the whole bitmap; it is
  // cleared afterwards so the next release works normally.
  wholeImageCapture = true;
  mouseUp(pane, 1, 0, selectionPoint.x(), selectionPoint.y());
  wholeImageCapture = false;
}

// --- release --------------------------------------------------------------------------

void PointerInteraction::mouseUp(ImagePane* pane, int button, int shift, int x, int y) {
  Q_UNUSED(shift);
  // With the overlay tool on, a release does nothing and the selection state is left as it is.
  if (ws_.overlay()) return;
  if (indexOf(pane) < 0) return;
  const int mode = state_.selectionMode;
  if (!wholeImageCapture) {
    pane->forceRepaint();
    // Under scroll lock the panning switched off by mouseDown is turned back on.
    if (ws_.scrollLock()) {
      pane->setAutoPan(true);
      ws_.computeDST();
      return;
    }
    ws_.computeDST();
    if (menuShowing_ || pane->magGlassActive()) return;
    bool click = isClick(selectionAnchor, QPoint(x, y));
    if (mode == SelectionMode::Freehand) {
      const QRect marked = freehand_.boundingRect();
      // For freehand, a click is no outline being marked, fewer than 3 points, or points that all
      // fit in 3 x 3 pixels: 5 points within that box still count as a click.
      click = !marking_ || freehand_.size() < 3 || (marked.width() <= 2 && marked.height() <= 2);
    }
    if (button != 1 || mode == SelectionMode::None || selecting_ != pane || click) {
      finishWithoutCapture(pane);
      return;
    }
  }

  bool allPanes = false;
  // The combine question is asked only for row bands with more than one image loaded, and never
  // for a whole-image capture.
  if (!wholeImageCapture && mode == SelectionMode::Vertical && ws_.loadedImageCount() > 1) {
    const int answer = askCombineAll();
    if (answer < 0) {
      finishWithoutCapture(pane);
      return;
    }
    allPanes = answer == 1;
  }

  bool done = false;
  try {
    if (mode == SelectionMode::Freehand && !wholeImageCapture)
      done = captureFreehand(pane);
    else
      done = captureBand(pane, allPanes, QPoint(x, y));
  } catch (const AppError&) {
    // A thrown capture ends like a refused one, so the cursor, panning and overlay are still
    // reset.
    done = false;  // a capture too large for memory, or a bad image: nothing captured
  } catch (const std::bad_alloc&) {
    done = false;
  }
  if (done)
    finishWithCapture(pane);
  else
    finishWithoutCapture(pane);
}

int PointerInteraction::askCombineAll() {
  bool ok = false;
  const int stored = strictInteger(settings_.get(QStringLiteral("segmentYesNo"), QStringLiteral("256")), &ok);
  // Only a stored value that parses to 0 presets Yes; the default or an unreadable value presets
  // No.
  const Answer preset = ok && stored == 0 ? Answer::Yes : Answer::No;
  const Answer answer = prompts().ask(kCombineQuestion, QStringLiteral("Combine All Now?"), Buttons::YesNoCancel,
                                      Icon::Question, preset);
  if (answer == Answer::Yes) {
    // Yes and No are each saved, so the next question opens on the last answer; Cancel saves
    // nothing.
    settings_.save(QStringLiteral("segmentYesNo"), QStringLiteral("0"));
    return 1;
  }
  if (answer == Answer::No) {
    settings_.save(QStringLiteral("segmentYesNo"), QStringLiteral("256"));
    return 0;
  }
  return -1;
}

bool PointerInteraction::captureBand(ImagePane* pane, bool allPanes, QPoint pointer) {
  const Raster& source = pane->bitmap();
  if (source.isNull()) return false;
  const PaneGeometry g = geometryOf(*pane);
  const int mode = state_.selectionMode;
  // The whole bitmap is the default, which a whole-image capture keeps.
  QRect rect(0, 0, source.width(), source.height());
  QList<BandPiece> pieces;
  QSize size = rect.size();
  if (!wholeImageCapture) {
    // The moving corner is limited using the pane geometry and the scroll-lock top and bottom
    // before the source is worked out.
    selectionPoint = limitSelectionPoint(selectionAnchor, pointer, g, allPanes, ws_.scrollLockState().minTop(), ws_.scrollLockState().maxBottom());
    if (SelectionOverlay* o = overlayOf(pane)) o->clear();
    if (allPanes) {
      QVector<PaneGeometry> all;
      for (int k = 0; k < ws_.paneCount(); ++k) all.append(geometryOf(*ws_.pane(k)));
      const int top = qMin(selectionAnchor.y(), selectionPoint.y());
      const int height = selectionPixelSize(mode, selectionAnchor, selectionPoint, g).height();
      // Every pane contributes a piece for the same screen rows, and the canvas is as wide as all
      // panes together.
      pieces = allPanesBand(top, height, all);
      size = QSize(allPanesWidth(all), height);
    } else {
      rect = selectionSource(mode, selectionAnchor, selectionPoint, g);
      size = rect.size();
    }
  }
  // An empty selection returns before lead2 is touched, so the previous capture stays.
  if (size.isEmpty()) return false;

  ImagingControl& lead2 = ws_.lead2();
  // lead2 is emptied before the canvas is made, so if a later step throws, lead2 is left empty.
  lead2.freeBitmap();
  lead2.annotations().clear();
  // The canvas takes the source's depth, palette and resolution, so a combined image uses the
  // current pane's depth for every piece.
  Raster canvas(size.width(), size.height(), source.bits());
  copyPalette(source, canvas);
  copyResolution(source, canvas);
  AnnContainer notes;
  if (allPanes) {
    for (const BandPiece& piece : pieces) {
      addAnnotationsOf(*ws_.pane(piece.pane), piece.source, piece.x, piece.y, notes);
      const Raster& from = ws_.pane(piece.pane)->bitmap();
      if (from.bits() == canvas.bits()) {
        copyRect(from, piece.source, canvas, piece.x, piece.y);
      } else {
        // An image of another depth: only its piece is converted.
        const Raster part = convertDepth(from.copy(piece.source), canvas.bits());
        copyRect(part, QRect(0, 0, part.width(), part.height()), canvas, piece.x, piece.y);
      }
    }
  } else {
    addAnnotationsOf(*pane, rect, 0, 0, notes);
    copyRect(source, rect, canvas, 0, 0);
  }
  // lead2 receives the canvas only after every piece has been copied.
  lead2.setBitmap(canvas);
  lead2.annotations() = notes;
  state_.captureFromAllPanes = allPanes;
  return true;
}

// The bounding rectangle of the marked outline; pixels outside the outline stay white.
bool PointerInteraction::captureFreehand(ImagePane* pane) {
  const Raster& source = pane->bitmap();
  if (!marking_ || source.isNull()) return false;
  // The flag is cleared before anything can fail, so a second call for the same outline returns
  // false.
  marking_ = false;
  const QPolygonF outline = outlineToImage(freehand_, geometryOf(*pane));
  const QRect bounds = freehandBounds(outline, QSize(source.width(), source.height()));
  if (bounds.isEmpty()) return false;

  ImagingControl& lead2 = ws_.lead2();
  lead2.freeBitmap();
  lead2.annotations().clear();
  Raster canvas(bounds.width(), bounds.height(), source.bits());
  copyPalette(source, canvas);
  copyResolution(source, canvas);
  for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
    for (const auto& span : freehandRowSpans(outline, y, source.width())) {
      // Span ends are exclusive: with bounds from column 10 to 19, the span (5, 25) becomes 10 to
      // 20 and copies 10 pixels to canvas x 0.
      const int first = qMax(span.first, bounds.left());
      const int last = qMin(span.second, bounds.right() + 1);
      if (last > first) copyRect(source, QRect(first, y, last - first, 1), canvas, first - bounds.left(), y - bounds.top());
    }
  }
  lead2.setBitmap(canvas);
  AnnContainer notes;
  // Annotations are chosen by the bounding rectangle, not the outline, so ones outside the marked
  // shape but inside its box come too.
  addAnnotationsOf(*pane, bounds, 0, 0, notes);
  lead2.annotations() = notes;
  state_.captureFromAllPanes = false;
  return true;
}

// --- finishing ------------------------------------------------------------------------

void PointerInteraction::endSelection(ImagePane* pane) {
  // The overlay and the freehand outline are cleared for any pane, but panning is restored only
  // for the pane the drag started on.
  if (SelectionOverlay* o = overlayOf(pane)) o->clear();
  freehand_.clear();
  marking_ = false;
  if (selecting_ == pane) {
    // Panning is off only while selecting; the next press in a segmentation mode
    // switches it off again before the control could start a drag.
    pane->setAutoPan(panWasOn_);
    selecting_ = nullptr;
  }
}

void PointerInteraction::finishWithCapture(ImagePane* pane) {
  endSelection(pane);
  pane->viewport()->setCursor(Qt::CrossCursor);
  pane->setAutoScroll(true);
  ws_.applyZoom();
  pane->forceRepaint();
  // The signal comes after the selection state is reset and the pane repainted.
  emit captured();
}

void PointerInteraction::finishWithoutCapture(ImagePane* pane) {
  // Cleared here as well, so a failed whole-image capture leaves the flag off.
  wholeImageCapture = false;
  endSelection(pane);
  // In a selection mode the cross cursor stays; with no mode only a cross cursor is removed and
  // any other cursor is kept.
  if (state_.selectionMode != SelectionMode::None)
    pane->viewport()->setCursor(Qt::CrossCursor);
  else if (pane->viewport()->cursor().shape() == Qt::CrossCursor)
    pane->viewport()->unsetCursor();
  pane->setAutoRepaint(true);
  pane->setAutoScroll(true);
}

}  // namespace qx
