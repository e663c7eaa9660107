/*
 * Runs one LAS-to-TIFF conversion. convertLas checks the job's compression, resolution and file
 * names before the LAS file is opened, then reads it and builds the default plot options and a
 * renderer. It passes that renderer, along with the comment fields from plotComments, to
 * PlotTiffWriter.
 */
#include "LasConversion.h"

#include "DefaultPlot.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "PlotTiffWriter.h"
#include "platform/core/AppError.h"

#include <QFileInfo>

namespace qx {

namespace {
// Depths and rows are written with two decimals, such as "1234.50".
QString fixed2(double v) { return QString::number(v, 'f', 2); }
}  // namespace

imageio::CommentFields plotComments(const LasFile& las, const LogPlotLayout& layout, const QString& sourceName) {
  imageio::CommentFields c;
  const double dpi = layout.options().dpi;
  c[0] = LogPlotLayout::logicalSizeText(layout.width(), layout.height(), dpi);
  // The top and base depth lines of the body: the viewer's two picks.
  c[1] = fixed2(layout.rowOfDepth(layout.top())) + u'^' + fixed2(layout.top()) + u'^' +
         fixed2(layout.rowOfDepth(layout.base())) + u'^' + fixed2(layout.base());
  // The well name is capped at 32500 characters.
  c[3] = DefaultPlot::wellName(las).left(32500);
  c[7] = QStringLiteral("Plotted from %1 (LAS %2)").arg(sourceName, las.version());
  return c;
}

ConvertedPlot convertLas(const LasConversion& job, const std::function<bool(int)>& progress) {
  if (!PlotTiffWriter::isKnownCompression(job.compression))
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("the TIFF compression %1 is not offered (1 none, 4 CCITT G4, 32773 PackBits)")
                       .arg(job.compression));
  // Both ends are allowed: 10 and 2400 dpi pass.
  if (job.dpi < 10 || job.dpi > 2400)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("a resolution of %1 dpi is outside 10 to 2400").arg(job.dpi));
  if (job.output.trimmed().isEmpty())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("no output file was named"));
  // Paths are compared in absolute form, so a relative output name that points at the input is
  // caught too.
  if (QFileInfo(job.input).absoluteFilePath() == QFileInfo(job.output).absoluteFilePath())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("the output file would replace the LAS file itself"));

  // The LAS file is read only after every job check has passed; parse failures surface as AppError
  // from here.
  const LasFile las = LasFile::read(job.input);
  const LogPlotOptions options = DefaultPlot::options(las, job.dpi, job.scale);
  const LogPlotRenderer renderer(las, options);
  PlotTiffWriter::write(renderer, job.output, job.compression,
                        plotComments(las, renderer.layout(), QFileInfo(job.input).fileName()), progress);
  // The size returned is the size of the rendered layout in pixels.
  return {renderer.layout().width(), renderer.layout().height()};
}

}  // namespace qx
