#pragma once
// The magnifier of an image control: a lens shown over the visible area, centred at the
// pointer, with the image under it enlarged to a fixed percentage of its actual pixels
// (independent of the control's zoom). Only the image pixels under the lens are read.
// The background colour shows where the lens reaches beyond the image.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace qx {

class ImagingControl;

class MagnifierLens : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinZoom = 10;
  static constexpr int kMaxZoom = 6400;

  // parent is the control's viewport; the lens lets mouse events through to it.
  MagnifierLens(ImagingControl& control, QWidget* parent);

  // Lens size in screen pixels, magnification in percent of actual size (kept within
  // kMinZoom..kMaxZoom) and the colour outside the image.
  void configure(int width, int height, int zoomPercent, const QColor& background);
  int zoomPercent() const { return zoom_; }
  QColor background() const { return background_; }

  // Centres the lens at a point of the visible area and shows it.
  void showAt(const QPoint& viewPos);
  // The image point under the lens centre.
  QPointF imageCentre() const { return centre_; }
  // What the lens shows, without its border.
  const QImage& lensImage() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void renderLens();

  ImagingControl& control_;
  int zoom_ = 200;
  QColor background_ = Qt::white;
  QPointF centre_;
  QImage image_;
};

}  // namespace qx
