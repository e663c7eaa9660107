/*
 * Draws the selection in progress on a child widget laid over a pane's viewport, so the image
 * itself is never painted on. showRect and showPath each replace the other outline, and clear
 * hides the widget. An event filter on the viewport keeps the overlay the viewport's size.
 */
#include "workspace/ui/SelectionOverlay.h"

#include <QEvent>
#include <QPainter>

namespace qx {

SelectionOverlay::SelectionOverlay(QWidget* area) : QWidget(area) {
  // Mouse events pass through to the viewport, so the pane keeps receiving the drag.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  area->installEventFilter(this);
  hide();
}

void SelectionOverlay::follow() {
  if (QWidget* area = parentWidget()) setGeometry(area->rect());
}

void SelectionOverlay::showRect(const QRect& rect) {
  path_.clear();
  rect_ = rect;
  follow();
  show();
  raise();
  update();
}

void SelectionOverlay::showPath(const QPolygon& path) {
  rect_ = QRect();
  path_ = path;
  follow();
  show();
  raise();
  update();
}

void SelectionOverlay::clear() {
  rect_ = QRect();
  path_.clear();
  hide();
}

bool SelectionOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) follow();
  return QWidget::eventFilter(watched, event);
}

void SelectionOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The difference from white: every pixel under the outline is inverted, and drawing
  // the same outline again would restore it.
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  // Shrinking by one pixel keeps the rectangle inside its own pixels; a rectangle with a zero
  // width or height but not both is drawn as a line.
  if (!rect_.isNull() && rect_.width() > 0 && rect_.height() > 0)
    painter.drawRect(rect_.adjusted(0, 0, -1, -1));
  else if (!rect_.isNull())
    painter.drawLine(rect_.topLeft(), rect_.topLeft() + QPoint(rect_.width(), rect_.height()));
  if (path_.size() > 1) painter.drawPolyline(path_);
}

}  // namespace qx
