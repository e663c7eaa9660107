// Accuracy of the digitizer on logs drawn by the converter's plot renderer from LAS files
// at 200 dpi (1-bit, 8-bit, JPEG-compressed), and on the same log made to look scanned
// (speckle, a slight skew): the traced Gamma Ray against the file's own values, over the
// depth steps where the curve stays inside its track. The figures are printed.

#include "GeneratedWell.h"
#include "LasReading.h"
#include "DefaultPlot.h"
#include "LasConversion.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "digitize/DigitizeJob.h"
#include "digitize/LasWriter.h"
#include "interpretation/CurveScale.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace qx::digitize {
namespace {

// The same curves again with the depths stretched (a log sampled less densely, drawn at
// the same scale: more rows between samples) and, when asked, the gamma ray moved first or
// last, so that it is drawn solid or dotted where the file's own order draws it dashed.
enum class Place { AsInFile, First, Last };

QString variantOf(const QString& las, const QString& mnemonic, double stretch, Place place, const QString& depthUnit,
                  const QString& folder) {
  const LasFile file = LasFile::read(las);
  LasLog log;
  log.wellName = file.wellName();
  log.depthUnit = depthUnit.isEmpty() ? file.depthUnit() : depthUnit;
  for (int row = 0; row < file.rowCount(); ++row) log.depths.push_back(file.value(row, 0) * stretch);
  std::vector<int> order;
  for (int c = 1; c < file.curveCount(); ++c) order.push_back(c);
  const auto isCurve = [&](int c) { return file.curves()[c].mnemonic == mnemonic; };
  if (place == Place::First) std::stable_partition(order.begin(), order.end(), isCurve);
  if (place == Place::Last) std::stable_partition(order.begin(), order.end(), [&](int c) { return !isCurve(c); });
  for (int c : order) {
    LasCurve curve{file.curves()[c].mnemonic, file.curves()[c].unit, file.curves()[c].description, {}};
    for (int row = 0; row < file.rowCount(); ++row) {
      const double v = file.value(row, c);
      curve.values.push_back(std::isnan(v) ? kNullValue : v);
    }
    log.curves.push_back(curve);
  }
  const QString path = folder + QStringLiteral("/variant.las");
  writeLas(log, path);
  return path;
}

enum class Kind { OneBit, Grey, Jpeg, Speckled, Scanned };

struct Figures {
  int inTrack = 0;
  double found = 0;     // share of in-track steps traced
  double rms98 = 0;     // RMS error over the best 98 % of in-track steps, % of the scale range
  double rmsAll = 0;    // RMS error over every traced in-track step, %
  int offTrack = 0;     // in-track steps read well outside the track (a tenth of its range)
};

constexpr double kSkewDegrees = 0.3;

// How far the skew moves a row's pixels to the right.
int skewShift(int row, int height) { return int(std::lround((row - height / 2.0) * std::tan(kSkewDegrees * M_PI / 180))); }

// Speckle (single pixels and small blots) and, when asked, a skew as a shear of rows about
// the middle row, on a 1-bit raster.
Raster scanned(const Raster& clean, bool skewed) {
  Raster out(clean.width(), clean.height(), 1);
  out.setResolution(clean.xRes(), clean.yRes());
  out.fill(qRgb(255, 255, 255));
  for (int y = 0; y < clean.height(); ++y) {
    const int shift = skewed ? skewShift(y, clean.height()) : 0;
    for (int x = 0; x < clean.width(); ++x) {
      const int sx = x - shift;
      if (sx >= 0 && sx < clean.width() && clean.pixelIndex(sx, y) == 0) out.setPixelIndex(x, y, 0);
    }
  }
  QRandomGenerator rng(5);
  const int specks = int(0.002 * clean.width() * clean.height());
  for (int i = 0; i < specks; ++i) {
    const int x = rng.bounded(clean.width() - 2), y = rng.bounded(clean.height() - 2);
    const int size = rng.bounded(8) == 0 ? 2 : 1;
    for (int dy = 0; dy < size; ++dy)
      for (int dx = 0; dx < size; ++dx) out.setPixelIndex(x + dx, y + dy, 0);
  }
  return out;
}

// Draws the LAS file as the converter does and writes it where the digitizer reads it;
// returns how far (inches) the scan moved the log sideways at a depth, where the user
// clicks to start.
double makeLog(const QString& las, const QString& image, Kind kind, double startDepth) {
  if (kind == Kind::OneBit) {
    convertLas({las, image, 200, 4, 0});
    return 0;
  }
  const LasFile file = LasFile::read(las);
  LogPlotOptions options = DefaultPlot::options(file, 200);
  const bool scan = kind == Kind::Speckled || kind == Kind::Scanned;
  options.oneBit = scan;
  const LogPlotRenderer renderer(file, options);
  imageio::SaveOptions save;
  save.comments = plotComments(file, renderer.layout(), QStringLiteral("test"));
  Raster raster = renderer.render();
  if (scan) raster = scanned(raster, kind == Kind::Scanned);
  imageio::save(raster, image, kind == Kind::Jpeg ? 11 : kind == Kind::Grey ? 22 : 29, 0, save);
  if (kind != Kind::Scanned) return 0;
  return skewShift(int(renderer.layout().rowOfDepth(startDepth)), raster.height()) / 200.0;
}

// offset: the depths read lie this share of a step after the file's (compared with the
// straight line the plot draws between the file's samples).
Figures digitizeAndCompare(const QString& lasPath, const QString& mnemonic, Kind kind, double offset,
                           const QString& folder) {
  const QString image = folder + QStringLiteral("/log.tif"), out = folder + QStringLiteral("/out.las");
  const LasFile las = LasFile::read(lasPath);
  const int column = las.curveIndex(mnemonic);
  std::vector<double> depths, truth;
  for (int row = 0; row < las.rowCount(); ++row) depths.push_back(las.value(row, 0)), truth.push_back(las.value(row, column));
  const double step = std::fabs(las.value(1, 0) - las.value(0, 0));

  DigitizeRequest req;
  req.image = image;
  req.scaleName = QStringLiteral("Gamma Ray");
  req.from = depths.front();
  req.to = depths.back();
  req.step = step;
  // The start: where the curve is at the first depth with a value inside the track.
  for (size_t k = 0; k < truth.size(); ++k)
    if (truth[k] >= 0 && truth[k] <= 150) {
      req.from = depths[k];
      req.startX = truth[k] / 150 * 2.5;
      break;
    }
  if (req.startX) *req.startX += makeLog(lasPath, image, kind, req.from);
  if (offset > 0) req.from += offset * step, req.to -= step;
  req.output = out;
  const DigitizeResult r = digitizeToLas(req, parseCurveScales(defaultCurveScalesText()));
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  const test::LasRead read = test::readLas(test::readBytes(out));
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  // The converter's own LAS reader, written apart from the writer, reads the same file.
  const LasFile back = LasFile::read(out);
  EXPECT_EQ(back.curveCount(), 2);
  EXPECT_EQ(size_t(back.rowCount()), read.rows.size());
  EXPECT_EQ(back.version(), QStringLiteral("2.0"));
  // No depth unit was asked for: the file still names one the converter plots.
  EXPECT_EQ(back.depthUnit(), QStringLiteral("FT"));
  EXPECT_NO_THROW(DefaultPlot::options(back, 200));

  Figures f;
  std::vector<double> errors;  // infinite for a missing step
  const auto inside = [&](size_t k) { return k < truth.size() && truth[k] >= 0 && truth[k] <= 150; };
  for (const auto& row : read.rows) {
    const double at = (row[0] - depths.front()) / step;
    const size_t k = size_t(std::floor(at + 1e-6));
    const double t = std::max(0.0, at - double(k));
    if (!inside(k) || !inside(k - 1) || !inside(k + 1) || (t > 1e-6 && !inside(k + 2))) continue;
    const double value = truth[k] + (t > 1e-6 ? (truth[k + 1] - truth[k]) * t : 0);
    errors.push_back(row[1] == -999.25 ? INFINITY : std::fabs(row[1] - value) / 150 * 100);
    if (row[1] != -999.25 && (row[1] < -15 || row[1] > 165)) ++f.offTrack;
  }
  f.inTrack = int(errors.size());
  if (errors.empty()) return f;
  std::sort(errors.begin(), errors.end());
  const size_t finite = size_t(std::count_if(errors.begin(), errors.end(), [](double e) { return std::isfinite(e); }));
  f.found = double(finite) / errors.size();
  const size_t best = size_t(std::ceil(0.98 * errors.size()));
  double sum = 0, all = 0;
  for (size_t i = 0; i < errors.size(); ++i) {
    if (!std::isfinite(errors[i])) break;
    if (i < best) sum += errors[i] * errors[i];
    all += errors[i] * errors[i];
  }
  f.rms98 = best <= finite ? std::sqrt(sum / best) : INFINITY;
  f.rmsAll = finite ? std::sqrt(all / finite) : INFINITY;
  return f;
}

struct Case {
  const char* name;
  const char* las;  // empty: the synthetic well
  const char* mnemonic;
  Kind kind;
  double minFound;  // share of in-track steps traced
  double maxRms98;  // percent of the scale range; 0: the figure is only printed
  double stretch = 1;   // depths stretched by this
  Place place = Place::AsInFile;  // where the curve goes among the file's curves
  const char* depthUnit = "";     // the depths read in this unit instead
  double offset = 0;              // the depths read lie this share of a step after the file's
};

class RenderedLogs : public ::testing::TestWithParam<Case> {};

TEST_P(RenderedLogs, GammaRayMatchesTheLasValues) {
  const Case& c = GetParam();
  test::TempFolder dir;
  QString las = QString::fromUtf8(QX_SAMPLE_LAS_DIR) + u'/' + QLatin1String(c.las);
  if (!*c.las) {
    las = dir.file(QStringLiteral("synthetic.las"));
    test::writeBytes(las, test::generatedWellLas(2000, 6000, 11));
  }
  if (c.stretch != 1 || c.place != Place::AsInFile || *c.depthUnit)
    las = variantOf(las, QLatin1String(c.mnemonic), c.stretch, c.place, QLatin1String(c.depthUnit), dir.path());
  const Figures f = digitizeAndCompare(las, QLatin1String(c.mnemonic), c.kind, c.offset, dir.path());
  std::printf("[ figures  ] %-22s in-track steps %6d  traced %6.2f %%  RMS best 98 %% %6.3f %%  RMS all %6.3f %%\n",
              c.name, f.inTrack, 100 * f.found, f.rms98, f.rmsAll);
  EXPECT_GT(f.inTrack, 500);
  EXPECT_GE(f.found, c.minFound);
  EXPECT_EQ(f.offTrack, 0);  // wrong, but never off the track
  if (c.maxRms98 > 0) {
    EXPECT_LT(f.rms98, c.maxRms98);
  }
}

// The synthetic well is sampled every half foot at 1:240 (five rows a step), as most logs
// are. Scorpio E1 is a real gamma ray, rough from sample to sample, sampled every 5 cm at
// 1:200: two rows a step, drawn dashed (its caliper comes first in the track), so that the
// curve is a heap of short level dashes with a turn every other row, many of them inside
// dash gaps or between rows. Stretched three times (a 15 cm sampling, six rows a step) and
// read in feet ten times over (half a foot a sample at 1:240, five rows a step, as most
// logs are drawn) it is drawn solid, dashed and dotted. The speckled logs carry scanner
// speckle; the scanned ones are also skewed by 0.3 degrees, which moves the curve sideways
// by up to 0.4 in over the synthetic log: the tracer follows the track's border and reads
// the curve against it. Read half a step off the plot's own samples, the curve turns
// between the depths read: the trace is then read row by row, not fitted through them.
INSTANTIATE_TEST_SUITE_P(
    Accuracy, RenderedLogs,
    ::testing::Values(Case{"synthetic_1bit", "", "GR", Kind::OneBit, 0.98, 1.0},
                      Case{"synthetic_8bit", "", "GR", Kind::Grey, 0.98, 1.0},
                      Case{"synthetic_jpeg", "", "GR", Kind::Jpeg, 0.98, 1.0},
                      Case{"synthetic_speckled", "", "GR", Kind::Speckled, 0.98, 1.0},
                      Case{"synthetic_scanned", "", "GR", Kind::Scanned, 0.98, 1.0},
                      Case{"scorpio_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0},
                      Case{"scorpio_8bit", "6038187_v1.2.las", "GAMN", Kind::Grey, 0.98, 1.0},
                      Case{"scorpio_jpeg", "6038187_v1.2.las", "GAMN", Kind::Jpeg, 0.98, 1.0},
                      Case{"scorpio_speckled", "6038187_v1.2.las", "GAMN", Kind::Speckled, 0.98, 1.0},
                      Case{"scorpio_15cm_solid_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 3, Place::First},
                      Case{"scorpio_15cm_solid_8bit", "6038187_v1.2.las", "GAMN", Kind::Grey, 0.98, 1.0, 3, Place::First},
                      Case{"scorpio_15cm_dashed_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 3},
                      Case{"scorpio_15cm_dotted_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 3, Place::Last},
                      Case{"scorpio_15cm_solid_halfstep", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 3, Place::First,
                           "", 0.5},
                      Case{"scorpio_halffoot_solid_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 10, Place::First, "FT"},
                      Case{"scorpio_halffoot_dashed_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 10, Place::AsInFile, "FT"},
                      Case{"scorpio_halffoot_dotted_1bit", "6038187_v1.2.las", "GAMN", Kind::OneBit, 0.98, 1.0, 10, Place::Last, "FT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The curve is drawn from the file's first depth to its last: read from the one to the
// other, the first and the last depths hold values as the steps between do, through the
// command line's job and through the window's session alike.
TEST(RenderedLogs, FirstAndLastDepthsOfThePlotAreRead) {
  test::TempFolder dir;
  const QString lasPath = dir.file(QStringLiteral("synthetic.las")), image = dir.file(QStringLiteral("log.tif"));
  for (const double top : {2000.0, 2000.25}) {
    test::writeBytes(lasPath, test::generatedWellLas(top, 801, 11));
    const LasFile las = LasFile::read(lasPath);
    convertLas({lasPath, image, 200, 4, 0});
    DigitizeRequest req;
    req.image = image;
    req.scaleName = QStringLiteral("Gamma Ray");
    req.from = las.value(0, 0);
    req.to = las.value(las.rowCount() - 1, 0);
    req.step = 0.5;
    req.startX = las.value(0, 1) / 150 * 2.5;
    req.output = dir.file(QStringLiteral("out.las"));
    const DigitizeResult r = digitizeToLas(req, parseCurveScales(defaultCurveScalesText()));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const test::LasRead read = test::readLas(test::readBytes(req.output));
    ASSERT_EQ(read.rows.size(), size_t(las.rowCount())) << top;
    for (const size_t k : {size_t(0), size_t(1), read.rows.size() - 2, read.rows.size() - 1}) {
      EXPECT_NE(read.rows[k][1], -999.25) << top << ": depth " << read.rows[k][0];
      EXPECT_NEAR(read.rows[k][1], las.value(int(k), 1), 3.0) << top << ": depth " << read.rows[k][0];
    }
  }
}

// A plot whose gamma ray track holds only its grid (the file has a resistivity curve
// alone): the dotted grid lines and the solid one down the middle are not a curve.
TEST(RenderedLogs, TrackWithoutItsCurveIsRefused) {
  test::TempFolder dir;
  QByteArray las = "~Version\n VERS. 2.0 : \n WRAP. NO : \n~Well\n STRT.FT 1000.0 : \n STOP.FT 1299.5 : \n"
                   " STEP.FT 0.5 : \n NULL. -999.25 : \n WELL. Blank 1 : \n~Curve\n DEPT.FT : \n ILD.OHMM : \n~A\n";
  for (int k = 0; k < 600; ++k)
    las += QByteArray::number(1000 + 0.5 * k, 'f', 1) + ' ' + QByteArray::number(std::pow(10, 1 + 0.8 * std::sin(k / 30.0)), 'f', 3) + '\n';
  const QString lasPath = dir.file(QStringLiteral("blank.las")), image = dir.file(QStringLiteral("blank.tif"));
  test::writeBytes(lasPath, las);
  convertLas({lasPath, image, 200, 4, 0});
  DigitizeRequest req;
  req.image = image;
  req.scaleName = QStringLiteral("Gamma Ray");
  req.from = 1000;
  req.to = 1299;
  req.step = 0.5;
  req.output = dir.file(QStringLiteral("out.las"));
  const DigitizeResult r = digitizeToLas(req, parseCurveScales(defaultCurveScalesText()));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("No curve was found"))) << r.message.toStdString();
  EXPECT_FALSE(QFile::exists(req.output));
}

}  // namespace
}  // namespace qx::digitize
