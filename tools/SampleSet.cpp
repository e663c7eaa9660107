#include "SampleSet.h"

#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "platform/core/AppError.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QDir>

namespace qx {

namespace {

PlotTrack track(std::initializer_list<PlotCurve> curves, bool logarithmic = false) {
  PlotTrack t;
  t.curves = curves;
  t.logarithmic = logarithmic;
  return t;
}

}  // namespace

QVector<SampleSpec> SampleSet::samples() {
  QVector<SampleSpec> list;

  // Scorpio E1, South Australia: 0.05 to 136.6 m at 1:200.
  SampleSpec scorpio;
  scorpio.source = QStringLiteral(":/las/6038187_v1.2.las");
  scorpio.output = QStringLiteral("scorpio-e1.tif");
  scorpio.format = FileFormat::TiffG4;
  scorpio.plot.scale = 200;
  scorpio.plot.tracks = {
      track({{QStringLiteral("GAMN"), 0, 200, CurveLine::Solid},
             {QStringLiteral("SP"), 0, 150, CurveLine::Dashed},
             {QStringLiteral("CALI"), 50, 150, CurveLine::Dotted}}),
      track({{QStringLiteral("PR"), 10, 100000, CurveLine::Solid},
             {QStringLiteral("COND"), 10, 100000, CurveLine::Dashed}},
            true),
      track({{QStringLiteral("DFAR"), 0, 6, CurveLine::Solid},
             {QStringLiteral("DNEAR"), 0, 6, CurveLine::Dashed},
             {QStringLiteral("NEUT"), 0, 2000, CurveLine::Dotted}}),
  };
  list.append(scorpio);

  // A Kansas well: one foot of wrapped LAS 2.0 data, drawn at the detail scale 1:5.
  SampleSpec kansas;
  kansas.source = QStringLiteral(":/las/1001178549.las");
  kansas.output = QStringLiteral("kansas-1001178549.tif");
  kansas.format = FileFormat::TiffG4;
  kansas.plot.scale = 5;
  kansas.plot.tracks = {
      track({{QStringLiteral("IDGR"), 0, 150, CurveLine::Solid},
             {QStringLiteral("ACCL1"), 6, 16, CurveLine::Dashed},
             {QStringLiteral("IDSP"), 0, 200, CurveLine::Dotted}}),
      track({{QStringLiteral("IDID"), 0.2, 2000, CurveLine::Solid},
             {QStringLiteral("IDIM"), 0.2, 2000, CurveLine::Dashed},
             {QStringLiteral("IDL3"), 0.2, 2000, CurveLine::Dotted}},
            true),
      track({{QStringLiteral("ACTC"), 140, 40, CurveLine::Solid},
             {QStringLiteral("ACAPL"), 0.45, -0.15, CurveLine::Dashed}}),
  };
  list.append(kansas);

  // The standard's LAS 2.0 example, as an 8-bit grey image.
  SampleSpec example;
  example.source = QStringLiteral(":/las/sample_2.0.las");
  example.output = QStringLiteral("sample-2.0.tif");
  example.format = FileFormat::TiffPackBits;
  example.plot.scale = 5;
  example.plot.oneBit = false;
  example.plot.tracks = {
      track({{QStringLiteral("DT"), 500, 100, CurveLine::Solid}}),
      track({{QStringLiteral("ILD"), 0.2, 2000, CurveLine::Solid},
             {QStringLiteral("ILM"), 0.2, 2000, CurveLine::Dashed},
             {QStringLiteral("SFLU"), 0.2, 2000, CurveLine::Dotted}},
            true),
      track({{QStringLiteral("RHOB"), 1950, 2950, CurveLine::Solid},
             {QStringLiteral("NPHI"), 0.45, -0.15, CurveLine::Dashed}}),
  };
  list.append(example);
  return list;
}

QString SampleSet::wellName(const LasFile& las) {
  const QString well = las.wellName().trimmed();
  const QString lease = las.wellValue(QStringLiteral("LEAS")).trimmed();
  if (!lease.isEmpty() && !well.contains(lease, Qt::CaseInsensitive))
    return well.isEmpty() ? lease : lease + u' ' + well;
  return well;
}

QStringList SampleSet::titleLines(const LasFile& las, const LogPlotOptions& plot) {
  QStringList place;
  for (const char* item : {"COMP", "FLD", "LOC", "STAT", "PROV", "CTRY"}) {
    const QString v = las.wellValue(QLatin1String(item)).trimmed();
    if (!v.isEmpty()) place << v;
  }
  QString scale = QStringLiteral("Scale 1:%1    Depth in %2").arg(plot.scale).arg(las.depthUnit().toUpper());
  const QString date = las.wellValue(QStringLiteral("DATE")).trimmed();
  if (!date.isEmpty()) scale += QStringLiteral("    Logged %1").arg(date);
  return {wellName(las), place.join(QStringLiteral("  \u00B7  ")), scale};
}

void SampleSet::write(const SampleSpec& spec, const QString& folder) {
  const LasFile las = LasFile::read(spec.source);
  LogPlotOptions plot = spec.plot;
  plot.titleLines = titleLines(las, plot);
  const LogPlotRenderer renderer(las, plot);
  const Raster image = renderer.render();

  imageio::SaveOptions options;
  options.comments[0] = LogPlotLayout::logicalSizeText(image.width(), image.height(), plot.dpi);
  options.comments[3] = wellName(las);
  imageio::save(image, QDir(folder).filePath(spec.output), spec.format, image.bits(), options);
}

}  // namespace qx
