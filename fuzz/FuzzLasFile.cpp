// LAS files as the converter reads them: parsing the bytes, choosing the default plot and
// laying it out, and drawing the top band of the plot at a low resolution.

#include "DefaultPlot.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "platform/core/AppError.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qx::fuzz::startGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const qx::LasFile las = qx::LasFile::parse(qx::fuzz::bytesOf(data, size), QStringLiteral("fuzz.las"));
    const qx::LogPlotRenderer renderer(las, qx::DefaultPlot::options(las, 20));
    const qx::LogPlotLayout& layout = renderer.layout();
    const int rows = std::min(layout.height(), 64);
    QImage band(layout.width(), rows, QImage::Format_RGB32);
    band.fill(Qt::white);
    QPainter painter(&band);
    renderer.drawBand(painter, layout.bodyTop(), std::min(rows, layout.height() - layout.bodyTop()));
  } catch (const qx::AppError&) {
    // Refused with a reason: what the converter reports.
  }
  return 0;
}
