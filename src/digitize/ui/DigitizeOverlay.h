#pragma once
// The digitizing tool's layer over a pane: draws the traced curves over the image (never
// into its pixels), takes the click that starts a trace and the drags that move a trace
// point. Lies over the pane's viewport while the tool is open; the wheel still scrolls.

#include <QPointF>
#include <QPolygonF>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

namespace qx {
class ImagingControl;
}

namespace qx::digitize {

class DigitizeOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit DigitizeOverlay(ImagingControl* pane);

  // Traces in image pixels (x column, y row), one polyline per traced stretch.
  void setCurves(const QVector<QVector<QPolygonF>>& kept, const QVector<QPolygonF>& current);
  void setPins(const QVector<QPointF>& pins);
  // While on, the next click on the pane is the start of a trace.
  void setPickingStart(bool on);
  bool pickingStart() const { return picking_; }
  // The current trace's point nearest to an image point, or nothing; set by the window.
  std::function<std::optional<QPointF>(QPointF imagePoint, double within)> nearestPoint;

  QPointF toImage(QPointF view) const;
  QPointF toView(QPointF image) const;

 signals:
  void startPicked(QPointF imagePoint);
  void pointDragged(QPointF from, QPointF to);  // image points
  void escapePressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ImagingControl* pane_;
  QVector<QVector<QPolygonF>> kept_;
  QVector<QPolygonF> current_;
  QVector<QPointF> pins_;
  bool picking_ = false;
  std::optional<QPointF> dragFrom_;
  QPointF dragTo_;
};

}  // namespace qx::digitize
