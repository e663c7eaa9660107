#pragma once
// Small fixture rasters for the tracer's pieces: a white sheet drawn on in black with
// square pens and no smoothing, read as a 1-bit image.

#include "platform/imaging/Raster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <initializer_list>

namespace qx::digitize::test {

struct Sheet {
  QImage img;
  Sheet(int width, int height) : img(width, height, QImage::Format_RGB32) { img.fill(Qt::white); }

  Sheet& rect(int x, int y, int w, int h) {
    QPainter p(&img);
    p.fillRect(x, y, w, h, Qt::black);
    return *this;
  }
  Sheet& blank(int x, int y, int w, int h) {
    QPainter p(&img);
    p.fillRect(x, y, w, h, Qt::white);
    return *this;
  }
  Sheet& dot(int x, int y) {
    img.setPixel(x, y, qRgb(0, 0, 0));
    return *this;
  }
  // A polyline through the points drawn with a pen this wide, solid or with a dash
  // pattern (dash and gap lengths in pens).
  Sheet& line(std::initializer_list<QPointF> points, double pen, QVector<qreal> dashes = {}) {
    QPainter p(&img);
    QPen q(Qt::black, pen, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    if (!dashes.isEmpty()) q.setDashPattern(dashes);
    p.setPen(q);
    QPainterPath path;
    path.moveTo(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
    p.drawPath(path);
    return *this;
  }
  Raster raster() const { return Raster::fromImage(img.convertToFormat(QImage::Format_Mono), 1); }
};

}  // namespace qx::digitize::test
