/*
 * Builds and paints the magnifier lens. configure clamps the zoom and sets the size and
 * background. showAt maps the pointer to an image point through the control, centres the lens
 * there and renders. renderLens samples the nearest image pixel for each lens pixel, converting
 * only the image rectangle the lens covers. paintEvent copies the result and adds a one-pixel
 * black border.
 */
#include "platform/imaging/view/MagnifierLens.h"

#include "platform/imaging/view/ImagingControl.h"
#include "platform/imaging/view/TileScaler.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace qx {

MagnifierLens::MagnifierLens(ImagingControl& control, QWidget* parent) : QWidget(parent), control_(control) {
  setObjectName(QStringLiteral("MagGlass"));
  // The press, move and release events under the lens reach the viewport, so the control keeps
  // tracking the pointer while the lens sits over it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // paintEvent covers every pixel with image_, which is exactly the widget's size, so Qt need not
  // clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void MagnifierLens::configure(int width, int height, int zoomPercent, const QColor& background) {
  // A zoom of 0 becomes 10 and one of 10000 becomes 6400.
  zoom_ = qBound(kMinZoom, zoomPercent, kMaxZoom);
  background_ = background.isValid() ? background : QColor(Qt::white);
  resize(qMax(1, width), qMax(1, height));
  // A hidden lens is not rendered here; the next showAt renders it.
  if (isVisible()) {
    renderLens();
    update();
  }
}

void MagnifierLens::showAt(const QPoint& viewPos) {
  // The centre of the screen pixel under the pointer.
  centre_ = control_.viewToImage(QPointF(viewPos) + QPointF(0.5, 0.5));
  // For a 101 x 101 lens and the pointer at (200, 150), the top-left goes to (150, 100).
  move(viewPos - QPoint(width() / 2, height() / 2));
  renderLens();
  update();
  if (!isVisible()) {
    show();
    raise();
  }
}

// Lens pixel (lx, ly) shows the image pixel under the point centre_ + (lx + 0.5 - w / 2,
// ly + 0.5 - h / 2) / m. Only the image rectangle those pixels fall in is converted.
void MagnifierLens::renderLens() {
  const int w = width(), h = height();
  const double m = zoom_ / 100.0;
  image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(background_);
  if (!control_.hasImage()) return;
  std::vector<int> xs(static_cast<size_t>(w)), ys(static_cast<size_t>(h));
  // With w = 4, m = 2 and centre x 10.5, lens columns 0..3 sample image columns 9, 10, 10 and 11.
  for (int lx = 0; lx < w; ++lx) xs[size_t(lx)] = int(std::floor(centre_.x() + (lx + 0.5 - w / 2.0) / m));
  for (int ly = 0; ly < h; ++ly) ys[size_t(ly)] = int(std::floor(centre_.y() + (ly + 0.5 - h / 2.0) / m));
  const QRect bounds(0, 0, control_.bitmapWidth(), control_.bitmapHeight());
  // Since m > 0, xs and ys never decrease, so their ends bound the sampled area. Pixels outside
  // the image keep the background.
  const QRect wanted = QRect(QPoint(xs.front(), ys.front()), QPoint(xs.back(), ys.back())).intersected(bounds);
  if (wanted.isEmpty()) return;
  // The rows of part are read as 32-bit pixels, with row 0 being wanted.top().
  const QImage part = TileScaler::convertRect(control_.bitmap(), wanted);
  if (part.isNull()) return;
  for (int ly = 0; ly < h; ++ly) {
    const int iy = ys[size_t(ly)];
    // Lens rows that fall above or below the image stay in the background colour.
    if (iy < wanted.top() || iy > wanted.bottom()) continue;
    const auto* src = reinterpret_cast<const QRgb*>(part.constScanLine(iy - wanted.top()));
    auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(ly));
    for (int lx = 0; lx < w; ++lx) {
      const int ix = xs[size_t(lx)];
      if (ix >= wanted.left() && ix <= wanted.right()) dst[lx] = src[ix - wanted.left()];
    }
  }
}

void MagnifierLens::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  painter.setPen(QColor(0, 0, 0));
  painter.setBrush(Qt::NoBrush);
  // The adjustment keeps the right and bottom edges of the one-pixel outline on the last column
  // and row of the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qx
