#include "SampleSet.h"

#include "DefaultPlot.h"
#include "LasConversion.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "PlotTiffWriter.h"
#include "platform/core/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qx {

QVector<SampleSpec> SampleSet::samples() {
  return {
      // Scorpio E1, South Australia: 0.05 to 136.6 m at 1:200.
      {QStringLiteral(":/las/6038187_v1.2.las"), QStringLiteral("scorpio-e1.tif"), PlotTiffWriter::kG4, true, 200},
      // A Kansas well: one foot of wrapped LAS 2.0 data, drawn at the detail scale 1:5.
      {QStringLiteral(":/las/1001178549.las"), QStringLiteral("kansas-1001178549.tif"), PlotTiffWriter::kG4, true, 5},
      // The standard's LAS 2.0 example, as an 8-bit grey image.
      {QStringLiteral(":/las/sample_2.0.las"), QStringLiteral("sample-2.0.tif"), PlotTiffWriter::kPackBits, false, 5},
  };
}

void SampleSet::write(const SampleSpec& spec, const QString& folder) {
  const LasFile las = LasFile::read(spec.source);
  LogPlotOptions plot = DefaultPlot::options(las, kDpi, spec.scale);
  plot.oneBit = spec.oneBit;
  const LogPlotRenderer renderer(las, plot);
  PlotTiffWriter::write(renderer, QDir(folder).filePath(spec.output), spec.compression,
                        plotComments(las, renderer.layout(), QFileInfo(spec.source).fileName()));
}

}  // namespace qx
