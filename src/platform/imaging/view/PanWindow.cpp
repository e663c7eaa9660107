/*
 * Shows the control's whole image scaled to fit a tool window, with the visible area outlined.
 * fitToImage takes the width from the drawing height and the image's proportions unless a
 * placement was set. scalePercent and imageRect centre the scaled image, which is painted from the
 * window's own tile cache. viewRectF maps the control's visible corners through viewToImage into
 * window coordinates. Presses and drags map window points back to image pixels and set the
 * control's display left and top. The tiles are dropped when the image changes or the window
 * closes.
 */
#include "platform/imaging/view/PanWindow.h"

#include "platform/imaging/view/ImagingControl.h"
#include "platform/imaging/view/TileScaler.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace qx {

// The control is the parent, so the window goes with it. Qt::Tool makes it a top-level tool window
// with a title bar and close box only.
PanWindow::PanWindow(ImagingControl& control)
    : QWidget(&control, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint),
      control_(control) {
  setObjectName(QStringLiteral("PanWin"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(QString());
  // Without an image the window starts at kMinWidth x 400.
  fitToImage();
}

void PanWindow::setDrawingHeight(int height) {
  height_ = qMax(1, height);
  // Dropping the placement lets fitToImage resize the window again.
  placed_ = false;
  fitToImage();
}

void PanWindow::setPlacement(const QRect& geometry) {
  placed_ = true;
  height_ = qMax(1, geometry.height());
  setGeometry(geometry);
}

void PanWindow::fitToImage() {
  // A placed window keeps its geometry whatever image is shown.
  if (placed_) return;
  int w = kMinWidth;
  if (control_.hasImage()) {
    const double aspect = double(control_.bitmapWidth()) / double(control_.bitmapHeight());
    // At height 400, a 1000 x 500 image gives 800, clamped to 600. A 2000 x 40000 image gives 20,
    // raised to 48.
    w = int(qBound(double(kMinWidth), std::round(height_ * aspect), double(kMaxWidth)));
  }
  resize(w, height_);
}

double PanWindow::scalePercent() const {
  if (!control_.hasImage() || width() <= 0 || height() <= 0) return 100.0;
  // The smaller ratio makes the whole image fit both ways. A 600 x 400 window with a 1200 x 40000
  // image gives 0.5 and 0.01, so 1 %.
  const double fit = qMin(double(width()) / control_.bitmapWidth(), double(height()) / control_.bitmapHeight());
  return qBound(TileScaler::kMinZoom, fit * 100.0, TileScaler::kMaxZoom);
}

QRect PanWindow::imageRect() const {
  if (!control_.hasImage()) return {};
  const double percent = scalePercent();
  const int zw = TileScaler::zoomedLength(control_.bitmapWidth(), percent);
  const int zh = TileScaler::zoomedLength(control_.bitmapHeight(), percent);
  // The leftover space is split evenly; integer division puts an odd pixel to the right or bottom.
  return {(width() - zw) / 2, (height() - zh) / 2, zw, zh};
}

QRectF PanWindow::viewRectF() const {
  if (!control_.hasImage()) return {};
  const QRect ir = imageRect();
  // The ratios come from the rounded zoomed lengths, so the outline lines up with the painted
  // image.
  const double sx = double(ir.width()) / control_.bitmapWidth();
  const double sy = double(ir.height()) / control_.bitmapHeight();
  const QPointF a = control_.viewToImage(QPointF(0, 0));
  const QPointF b = control_.viewToImage(QPointF(control_.scaleWidth(), control_.scaleHeight()));
  // Clipping to the image keeps the outline within the image when the control shows background
  // beyond it.
  const QRectF visible =
      QRectF(a, b).normalized().intersected(QRectF(0, 0, control_.bitmapWidth(), control_.bitmapHeight()));
  if (visible.isEmpty()) return {};
  return {ir.left() + visible.left() * sx, ir.top() + visible.top() * sy, visible.width() * sx,
          visible.height() * sy};
}

QRect PanWindow::viewRect() const {
  const QRectF r = viewRectF();
  if (r.isEmpty()) return {};
  const QPoint topLeft(int(std::lround(r.left())), int(std::lround(r.top())));
  const QPoint end(int(std::lround(r.right())), int(std::lround(r.bottom())));
  // Both edges are rounded separately and the size is kept at least 1, so a tiny visible area
  // still gets an outline.
  return {topLeft, QSize(qMax(1, end.x() - topLeft.x()), qMax(1, end.y() - topLeft.y()))};
}

void PanWindow::imageChanged() {
  // The cached scaled tiles belong to the old pixels; the next paint makes them again.
  tiles_.clear();
  fitToImage();
  update();
}

void PanWindow::followControl() {
  // A hidden window is not repainted; it paints in full when it is shown.
  if (isVisible()) update();
}

void PanWindow::scrollControlTo(const QPointF& topLeft) {
  const QRect ir = imageRect();
  if (ir.isEmpty()) return;
  const double sx = double(ir.width()) / control_.bitmapWidth();
  const double sy = double(ir.height()) / control_.bitmapHeight();
  // A drag above or left of the image stops at the image origin. Further clamping is left to the
  // control's setters.
  const double ix = qMax(0.0, (topLeft.x() - ir.left()) / sx);
  const double iy = qMax(0.0, (topLeft.y() - ir.top()) / sy);
  const double z = control_.paintZoomFactor() / 100.0;
  // Image pixel ix lies ix * z screen pixels from the image's left edge. For ix = 500 at 50 % the
  // display left is -250.
  control_.setDstLeft(-int(std::lround(ix * z)));
  control_.setDstTop(-int(std::lround(iy * z)));
}

void PanWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect ir = imageRect();
  const QColor back = control_.palette().color(QPalette::Window);
  // Only the area outside the scaled image is filled here, because the opaque-paint attribute
  // means nothing else clears it.
  const QRegion outside = QRegion(event->rect()).subtracted(QRegion(ir));
  for (const QRect& r : outside) painter.fillRect(r, back);
  if (ir.isEmpty()) return;
  tiles_.paint(painter, control_.bitmap(), scalePercent(), ir.topLeft(), event->rect().intersected(ir));
  const QRect view = viewRect();
  if (view.isEmpty()) return;
  // Two pixels wide, inside the visible area, so that it shows on a narrow log as well.
  painter.setPen(QPen(viewRectColor(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // The 2-pixel pen is centred on its path, so moving the path in by one keeps the line inside the
  // visible area.
  painter.drawRect(QRectF(view).adjusted(1, 1, -1, -1));
}

void PanWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update();
}

void PanWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Closing mid-drag would otherwise leave a drag active. The tiles are freed while the window is
  // closed.
  dragging_ = false;
  tiles_.clear();
  emit closed();
}

void PanWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QRectF view = viewRectF();
  if (view.isEmpty()) return;
  const QPointF p = event->position();
  dragging_ = true;
  // Keeping the grab point lets the outline follow the pointer without jumping.
  if (view.contains(p)) {
    grabOffset_ = p - view.topLeft();
  } else {
    // A press beside the outline centres the visible area there.
    grabOffset_ = QPointF(view.width() / 2, view.height() / 2);
    // With a 40 x 30 outline and a press at (100, 80), the outline's top-left is moved to (80,
    // 65).
    scrollControlTo(p - grabOffset_);
  }
}

void PanWindow::mouseMoveEvent(QMouseEvent* event) {
  // A move with the left button no longer held does not scroll, even if the release was never
  // seen.
  if (dragging_ && (event->buttons() & Qt::LeftButton)) scrollControlTo(event->position() - grabOffset_);
}

void PanWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

}  // namespace qx
