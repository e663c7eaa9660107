#pragma once
// The pan window of an image control: a small tool window showing the whole image scaled
// to fit, with the control's visible area outlined. Dragging the outline scrolls the
// control; the outline follows when the control scrolls, zooms or is resized. The scaled
// image is drawn from tiles of its own, so the image is never converted at full size.

#include "platform/imaging/view/ScaledTileCache.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace qx {

class ImagingControl;

class PanWindow : public QWidget {
  Q_OBJECT

 public:
  // Colour of the outline of the visible area.
  static QColor viewRectColor() { return QColor(0, 51, 102); }
  static constexpr int kMinWidth = 48;
  static constexpr int kMaxWidth = 600;
  static constexpr int kDefaultHeight = 400;

  // The window belongs to the control (it is deleted with it) but is a top-level window.
  explicit PanWindow(ImagingControl& control);

  // Height of the drawing area in pixels; the width follows the image's proportions
  // within kMinWidth..kMaxWidth.
  int drawingHeight() const { return height_; }
  void setDrawingHeight(int height);
  // Puts the window at a placement (screen pixels, without the window frame) that it then
  // keeps: another image no longer resizes it. setDrawingHeight goes back to fitting.
  void setPlacement(const QRect& geometry);
  bool placed() const { return placed_; }

  // Zoom in percent at which the whole image fits the window.
  double scalePercent() const;
  // Where the scaled image lies in the window.
  QRect imageRect() const;
  // The control's visible area on the scaled image (window coordinates); empty without
  // an image.
  QRectF viewRectF() const;
  QRect viewRect() const;  // the same, edges rounded to whole pixels

  // The control's pixels, size or palette changed: the scaled copy is made again.
  void imageChanged();
  // The control scrolled, zoomed or was resized: the outline is drawn again.
  void followControl();

 signals:
  // The window was closed, by the control or by the user with its close box.
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void fitToImage();
  // Scrolls the control so that the outline's top-left corner lies at topLeft.
  void scrollControlTo(const QPointF& topLeft);

  ImagingControl& control_;
  ScaledTileCache tiles_{qint64(8) << 20};
  int height_ = kDefaultHeight;
  bool placed_ = false;
  bool dragging_ = false;
  QPointF grabOffset_;  // pointer position within the outline when the drag began
};

}  // namespace qx
