// The digitizing job through image files: a drawn log with a depth index traced to a LAS
// file, and the refusals that write nothing.

#include "LasReading.h"
#include "digitize/DigitizeJob.h"
#include "interpretation/CurveScale.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace qx::digitize {
namespace {

// 10 rows a foot: row 100 is 1000 ft, row 1900 is 1180 ft.
constexpr double kTopRow = 100, kTopDepth = 1000, kRowsPerFoot = 10;
// Worked example: 1010 ft gives row 100 + 10 × 10 = 200, and 1180 ft gives row 1900.
double rowOf(double depth) { return kTopRow + (depth - kTopDepth) * kRowsPerFoot; }
// The value stays between 15 and 135 (75 ± 60), always inside the 0..150 Gamma Ray scale.
double gammaAt(double depth) { return 75 + 50 * std::sin(depth / 7.0) + 10 * std::sin(depth / 1.3); }
// The Gamma Ray scale: 0..150 over 0..2.5 in, read where the pointer is (200 dpi).
double columnOf(double value) { return value / 150 * 2.5 * 200; }

// Produces "topRow^topDepth^bottomRow^bottomDepth" with two decimals each, for example
// "100.00^1000.00^1900.00^1180.00".
QString depthIndexText(double topRow, double topDepth, double baseRow, double baseDepth) {
  return QStringLiteral("%1^%2^%3^%4").arg(topRow, 0, 'f', 2).arg(topDepth, 0, 'f', 2).arg(baseRow, 0, 'f', 2).arg(baseDepth, 0, 'f', 2);
}

// A 3 in wide 1-bit log with the gamma ray drawn in its track, saved as TIFF with a depth index.
void writeLog(const QString& path, const QString& depthIndex, bool withCurve = true, int width = 600) {
  QImage img(width, 2000, QImage::Format_RGB32);
  img.fill(Qt::white);
  // 7874 dots per metre is about 200 dpi, the resolution columnOf assumes.
  img.setDotsPerMeterX(7874);
  img.setDotsPerMeterY(7874);
  if (withCurve) {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 3));
    QPolygonF line;
    // The curve runs from 990 to 1190 ft, covering every row, beyond the 1010..1170 ft that is
    // requested.
    for (double d = 990; d <= 1190; d += 0.5) line << QPointF(columnOf(gammaAt(d)), rowOf(d));
    p.drawPolyline(line);
    // Column 250 is 1.25 in, the middle of the 2.5 in track. A trace must treat this vertical line
    // as grid, not curve.
    p.fillRect(QRect(250, 0, 1, 2000), Qt::black);  // the track's middle line
  }
  imageio::SaveOptions o;
  // Comment slot 1 carries the depth index the job calibrates from. Slot 3 carries the name that
  // comes back as WELL in the LAS file.
  o.comments[1] = depthIndex;
  o.comments[3] = QStringLiteral("Test Well 7");
  imageio::save(Raster::fromImage(img.convertToFormat(QImage::Format_Mono), 1), path, 3, 1, o);
}

QList<CurveScale> scales() { return parseCurveScales(defaultCurveScalesText()); }

// 1010 to 1170 ft every 0.5 ft gives (1170 − 1010) / 0.5 + 1 = 321 depths, the sample count
// asserted below.
DigitizeRequest gammaRequest(const QString& image, const QString& out) {
  DigitizeRequest r;
  r.image = image;
  r.scaleName = QStringLiteral("Gamma Ray");
  r.from = 1010;
  r.to = 1170;
  r.step = 0.5;
  r.depthUnit = QStringLiteral("FT");
  r.output = out;
  return r;
}

TEST(DigitizeJob, TracesTheLogIntoALasFile) {
  test::TempFolder dir;
  const QString image = dir.file("log.tif"), out = dir.file("log.las");
  writeLog(image, depthIndexText(rowOf(1000), 1000, rowOf(1180), 1180));
  // Runs once with a start column given and once with the job finding the curve by itself; both
  // must meet the same accuracy.
  for (bool automatic : {false, true}) {
    DigitizeRequest req = gammaRequest(image, out);
    // startX is in inches: the pixel column divided by 200 dpi.
    if (!automatic) req.startX = columnOf(gammaAt(1010)) / 200;
    const DigitizeResult r = digitizeToLas(req, scales());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.samples, 321);
    const test::LasRead las = test::readLas(test::readBytes(out));
    ASSERT_TRUE(las.error.isEmpty()) << las.error.toStdString();
    EXPECT_EQ(las.curves, (QStringList{"DEPT", "GR"}));
    EXPECT_EQ(las.curveUnits, (QStringList{"FT", "GAPI"}));
    EXPECT_EQ(las.well.value("WELL"), "Test Well 7");
    ASSERT_EQ(las.rows.size(), 321u);
    double sum = 0;
    for (const auto& row : las.rows) {
      ASSERT_NE(row[1], -999.25) << row[0];
      sum += std::pow(row[1] - gammaAt(row[0]), 2);
    }
    // The RMS error must stay below 1.5 API units against the formula that drew the curve.
    EXPECT_LT(std::sqrt(sum / las.rows.size()), 1.5) << "automatic " << automatic;
  }
}

// Each refusal case is written out in full in the instantiation. The expected text is matched
// case-insensitively as a substring of the message.
struct Refusal {
  const char* name;
  const char* depthIndex;  // nullptr: the good one
  bool curve = true;
  int width = 600;
  const char* scale = "Gamma Ray";
  double from = 1010, to = 1170, step = 0.5;
  const char* expected;  // part of the message
};

class DigitizeRefusals : public ::testing::TestWithParam<Refusal> {};

// Every refusal must report failure and leave no output file behind.
TEST_P(DigitizeRefusals, ClearMessageAndNoFile) {
  const Refusal& c = GetParam();
  test::TempFolder dir;
  const QString image = dir.file("log.tif"), out = dir.file("out.las");
  writeLog(image, c.depthIndex ? QLatin1String(c.depthIndex) : depthIndexText(rowOf(1000), 1000, rowOf(1180), 1180),
           c.curve, c.width);
  DigitizeRequest req = gammaRequest(image, out);
  req.scaleName = QLatin1String(c.scale);
  req.from = c.from;
  req.to = c.to;
  req.step = c.step;
  const DigitizeResult r = digitizeToLas(req, scales());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QLatin1String(c.expected), Qt::CaseInsensitive)) << r.message.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

// Cases covered: an empty index; pairs in the wrong order or at one depth; a track with no curve;
// a scale wider than the 600 px image; a zero step; a 200 ft step over a 160 ft interval; a
// reversed interval; a misspelled scale; 2000..2100 ft, which maps to rows 10100..11100 in a
// 2000-row image; and ±3e9 ft, which maps to rows near 3e10, beyond the range of int.
INSTANTIATE_TEST_SUITE_P(
    Job, DigitizeRefusals,
    ::testing::Values(Refusal{"no_index", "", true, 600, "Gamma Ray", 1010, 1170, 0.5, "calibrate it first"},
                      Refusal{"pairs_reversed", "1900.00^1180.00^100.00^1000.00", true, 600, "Gamma Ray", 1010, 1170, 0.5,
                              "cannot be used"},
                      Refusal{"pairs_equal_depth", "100.00^1000.00^1900.00^1000.00", true, 600, "Gamma Ray", 1010, 1170,
                              0.5, "cannot be used"},
                      Refusal{"blank_track", nullptr, false, 600, "Gamma Ray", 1010, 1170, 0.5, "No curve was found"},
                      Refusal{"scale_too_wide", nullptr, true, 600, "Resistivity Log", 1010, 1170, 0.5, "does not fit"},
                      Refusal{"zero_step", nullptr, true, 600, "Gamma Ray", 1010, 1170, 0, "greater than 0"},
                      Refusal{"step_over_interval", nullptr, true, 600, "Gamma Ray", 1010, 1170, 200, "not be more"},
                      Refusal{"from_below_to", nullptr, true, 600, "Gamma Ray", 1170, 1010, 0.5, "above"},
                      Refusal{"unknown_scale", nullptr, true, 600, "Gama Ray", 1010, 1170, 0.5, "No curve scale"},
                      Refusal{"outside_image", nullptr, true, 600, "Gamma Ray", 2000, 2100, 0.5, "outside the image"},
                      // Rows past any whole number: the interval reaches far beyond the image.
                      Refusal{"far_past_the_image", nullptr, true, 600, "Gamma Ray", 1010, 3e9, 1e8,
                              "outside the image"},
                      Refusal{"far_above_the_image", nullptr, true, 600, "Gamma Ray", -3e9, 1170, 1e8,
                              "outside the image"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::digitize
