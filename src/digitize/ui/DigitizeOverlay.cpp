/*
 * Draws the traced curves, the pins and a drag line over the pane's viewport, and turns mouse
 * input into image-space signals. It is a child of the viewport and sized to it. An event filter
 * on the viewport keeps that size on resize and repaints the overlay whenever the viewport paints.
 * The pane's displayPositionChanged repaints it too. All points are held in image pixels and
 * mapped to the view with the pane's zoom and offset at paint time. A press either ends
 * start-picking (startPicked) or grabs a trace point through the window-set nearestPoint; move and
 * release then drag that point along its row.
 */
#include "digitize/ui/DigitizeOverlay.h"

#include "platform/imaging/view/ImagingControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qx::digitize {

// Transparent so the image shows through; strong focus so Esc reaches keyPressEvent while picking
// or dragging.
DigitizeOverlay::DigitizeOverlay(ImagingControl* pane) : QWidget(pane->viewport()), pane_(pane) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setGeometry(pane->viewport()->rect());
  pane->viewport()->installEventFilter(this);
  connect(pane, &ImagingControl::displayPositionChanged, this, qOverload<>(&QWidget::update));
  show();
  raise();
}

bool DigitizeOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pane_->viewport() && event->type() == QEvent::Resize) setGeometry(pane_->viewport()->rect());
  if (watched == pane_->viewport() && event->type() == QEvent::Paint) update();
  return QWidget::eventFilter(watched, event);
}

void DigitizeOverlay::setCurves(const QVector<QVector<QPolygonF>>& kept, const QVector<QPolygonF>& current) {
  kept_ = kept;
  current_ = current;
  update();
}

void DigitizeOverlay::setPins(const QVector<QPointF>& pins) {
  pins_ = pins;
  update();
}

void DigitizeOverlay::setPickingStart(bool on) {
  picking_ = on;
  setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  if (on) setFocus();
}

QPointF DigitizeOverlay::toImage(QPointF view) const {
  // paintZoomFactor is a percentage: at 200, z is 2, so view x 110 with dstLeft 10 maps to image
  // column 50.
  const double z = pane_->paintZoomFactor() / 100.0;
  return {(view.x() - pane_->dstLeft()) / z, (view.y() - pane_->dstTop()) / z};
}

QPointF DigitizeOverlay::toView(QPointF image) const {
  const double z = pane_->paintZoomFactor() / 100.0;
  return {pane_->dstLeft() + image.x() * z, pane_->dstTop() + image.y() * z};
}

void DigitizeOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double z = pane_->paintZoomFactor() / 100.0;
  // Only the part in view is mapped: a long trace has a point per image row.
  const double top = -pane_->dstTop() / z - 2, bottom = (height() - pane_->dstTop()) / z + 2;
  // Points are kept by image row against the view's top and bottom, with a two-row margin so the
  // drawn line reaches the edges.
  const auto draw = [&](const QPolygonF& line, const QColor& colour) {
    QPolygonF visible;
    for (const QPointF& pt : line)
      if (pt.y() >= top && pt.y() <= bottom) visible << toView(pt);
    p.setPen(QPen(colour, 2));
    p.drawPolyline(visible);
  };
  for (const QVector<QPolygonF>& curve : kept_)
    for (const QPolygonF& line : curve) draw(line, QColor(0, 110, 255, 200));
  for (const QPolygonF& line : current_) draw(line, QColor(230, 0, 0, 220));
  p.setPen(QPen(QColor(230, 0, 0), 1));
  p.setBrush(QColor(255, 200, 0));
  for (const QPointF& pin : pins_) p.drawEllipse(toView(pin), 4, 4);
  if (dragFrom_) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 160, 0), 2, Qt::DashLine));
    p.drawLine(toView(*dragFrom_), toView(dragTo_));
    p.drawEllipse(toView(dragTo_), 5, 5);
  }
}

void DigitizeOverlay::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored so they pass on to the widgets beneath.
  if (event->button() != Qt::LeftButton) return event->ignore();
  const QPointF image = toImage(event->position());
  if (picking_) {
    setPickingStart(false);
    emit startPicked(image);
    return;
  }
  // A grab radius of 6 view pixels, in image pixels: at 50 % zoom it is 12 image pixels.
  const double within = 6 / (pane_->paintZoomFactor() / 100.0);
  if (nearestPoint) {
    if (const std::optional<QPointF> hit = nearestPoint(image, within)) {
      dragFrom_ = *hit;
      dragTo_ = *hit;
      update();
      return;
    }
  }
  // A press away from any trace point, or with no nearestPoint set, is passed on to the viewport.
  event->ignore();
}

void DigitizeOverlay::mouseMoveEvent(QMouseEvent* event) {
  if (!dragFrom_) return event->ignore();
  // A trace point moves along its row: its depth stays, its value changes.
  dragTo_ = QPointF(toImage(event->position()).x(), dragFrom_->y());
  update();
}

void DigitizeOverlay::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragFrom_) return event->ignore();
  const QPointF from = *dragFrom_;
  dragFrom_.reset();
  update();
  // A move of under half a pixel counts as a plain click and emits nothing.
  if (std::abs(dragTo_.x() - from.x()) >= 0.5) emit pointDragged(from, dragTo_);
}

void DigitizeOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit escapePressed();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qx::digitize
