// The annotation text kept in a TIFF's private tag and in ".ann" side files: reading it,
// writing what was read and reading that again, and drawing every object as a pane shows
// it. Reading may refuse the text with an AppError; what it accepts must write, read back
// the same count and draw.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnObjectPainter.h"
#include "platform/imaging/annotations/AnnTextFormat.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qx::fuzz::startGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QList<qx::AnnObject> objects;
  try {
    objects = qx::AnnTextFormat::read(qx::fuzz::bytesOf(data, size));
  } catch (const qx::AppError&) {
    return 0;
  }
  try {
    if (qx::AnnTextFormat::read(qx::AnnTextFormat::write(objects)).size() != objects.size()) __builtin_trap();
  } catch (const qx::AppError&) {
    __builtin_trap();  // what was read must read again once written
  }
  QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  const QTransform views[] = {QTransform(), QTransform::fromScale(0.25, 0.25)};
  for (const QTransform& view : views) {
    for (const qx::AnnObject& o : objects) {
      for (const double dpi : {0.0, 300.0}) qx::AnnObjectPainter::paint(painter, o, view, dpi);
      qx::AnnObjectPainter::paintHandles(painter, o, view);
    }
  }
  return 0;
}
