// Geometry of the log plot (depth to row, value to x on linear and logarithmic tracks,
// depth line spacing) and the rendering of a small synthetic well.

#include "LasFile.h"
#include "LogPlotLayout.h"
#include "LogPlotRenderer.h"
#include "platform/core/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace qx {
namespace {

// Builds a track with one curve scaled from left to right; the later fields of the curve keep the
// values given here (solid line, false, -1, -1, empty), and the track itself stays linear.
PlotTrack linearTrack(const char* mnemonic, double left, double right) {
  PlotTrack t;
  t.curves = {{QLatin1String(mnemonic), left, right, CurveLine::Solid, false, -1, -1, {}}};
  return t;
}

// Sets the log flag on both the track and its single curve; the log test cases for track 1 expect
// values spaced by decades, with nothing positioned for zero or negative values.
PlotTrack logTrack(const char* mnemonic, double left, double right) {
  PlotTrack t = linearTrack(mnemonic, left, right);
  t.logarithmic = true;
  t.curves[0].logarithmic = true;
  return t;
}

// The standard three tracks: GR from 0 to 200, ILD from 0.2 to 2000 on a log scale (four decades),
// and NPHI from 0.45 to -0.15, whose left value is larger so it runs in reverse.
LogPlotOptions threeTracks(double scale) {
  LogPlotOptions o;
  o.scale = scale;
  o.tracks = {linearTrack("GR", 0, 200), logTrack("ILD", 0.2, 2000), linearTrack("NPHI", 0.45, -0.15)};
  return o;
}

// One vertical-scale case: the depth unit, the 1:scale ratio, the depth range of the data, and the
// layout values it must produce.
struct DepthCase {
  const char* unit;
  double scale;
  double dataTop, dataBase;
  // Rows per depth unit at 200 pixels an inch. For example, a foot at 1:240 is 12 / 240 = 0.05
  // inch on paper, times 200 gives 10; a metre at 1:200 gives 200 / 0.0254 / 200 ≈ 39.37.
  double pixelsPerUnit;
  double top, base;  // range after rounding out to whole label steps
  DepthSteps steps;
};

class DepthMapping : public ::testing::TestWithParam<DepthCase> {};

// The top of the rounded range must land on the first body row, and each further depth unit must
// add pixelsPerUnit rows. depthOfRow must undo rowOfDepth. The body height is the range times
// pixelsPerUnit rounded up; the 1e-9 keeps an exact product such as 400 × 10 from rounding up to
// 4001. The width is always 1650, which is 8.25 inches at 200 dpi.
TEST_P(DepthMapping, RowsFollowTheVerticalScale) {
  const DepthCase& c = GetParam();
  const LogPlotLayout layout(threeTracks(c.scale), QLatin1String(c.unit), c.dataTop, c.dataBase);
  EXPECT_NEAR(layout.pixelsPerUnit(), c.pixelsPerUnit, 1e-6);
  EXPECT_NEAR(layout.top(), c.top, 1e-9);
  EXPECT_NEAR(layout.base(), c.base, 1e-9);
  EXPECT_NEAR(layout.steps().minor, c.steps.minor, 1e-12);
  EXPECT_NEAR(layout.steps().major, c.steps.major, 1e-12);
  EXPECT_NEAR(layout.steps().label, c.steps.label, 1e-12);
  EXPECT_DOUBLE_EQ(layout.rowOfDepth(c.top), layout.bodyTop());
  EXPECT_NEAR(layout.rowOfDepth(c.top + 1), layout.bodyTop() + c.pixelsPerUnit, 1e-9);
  EXPECT_NEAR(layout.depthOfRow(layout.rowOfDepth(c.dataBase)), c.dataBase, 1e-9);
  // For the first case, 140 m × 39.37 = 5511.8, so the body is 5512 rows.
  EXPECT_EQ(layout.bodyBottom() - layout.bodyTop(), int(std::ceil((c.base - c.top) * c.pixelsPerUnit - 1e-9)));
  EXPECT_EQ(layout.height(), layout.bodyBottom() + LogPlotLayout::kFooterRows);
  EXPECT_EQ(layout.width(), 1650);
}

// The data ranges widen outwards to whole label steps. With a 5 m label step, 0.05..136.6 becomes
// 0..140; with 20 ft, 5003..5391 becomes 5000..5400. In the third case the data runs upwards, and
// 1784.5..1783.5 still gives top 1783.5 and base 1784.5. In the fourth, a 0.1 label step turns a
// base of 1669.75 into a top of 1669.7.
INSTANTIATE_TEST_SUITE_P(
    Scales, DepthMapping,
    ::testing::Values(
        // Scorpio E1 at 1:200: 0.197 inch a metre, 5 m labels, 0 to 140 m.
        DepthCase{"M", 200, 0.05, 136.6, 200 / 0.0254 / 200, 0, 140, {1, 5, 5}},
        // Feet at 1:240 (5 inches per 100 feet): 10 pixels a foot.
        DepthCase{"ft", 240, 5003, 5391, 10, 5000, 5400, {2, 10, 20}},
        // One foot at the detail scale 1:5, depth data going upwards.
        DepthCase{"FT", 5, 1784.5, 1783.5, 480, 1783.5, 1784.5, {0.05, 0.1, 0.5}},
        DepthCase{"m", 5, 1670, 1669.75, 200 / 0.0254 / 5, 1669.7, 1670, {0.02, 0.1, 0.1}}));

// Tracks are laid out from a 25-pixel left margin: track 0, then the depth track, then tracks 1
// and 2, each touching the next. The last track must end at least 25 pixels before the right edge.
TEST(LogPlotLayout, TracksSitAroundTheDepthTrack) {
  const LogPlotLayout layout(threeTracks(200), QStringLiteral("M"), 0, 10);
  ASSERT_EQ(layout.trackCount(), 3);
  const QRect d = layout.depthTrackRect();
  EXPECT_EQ(layout.trackRect(0).left(), 25);
  EXPECT_EQ(layout.trackRect(0).left() + layout.trackRect(0).width(), d.left());
  EXPECT_EQ(d.left() + d.width(), layout.trackRect(1).left());
  EXPECT_EQ(layout.trackRect(1).left() + layout.trackRect(1).width(), layout.trackRect(2).left());
  EXPECT_LE(layout.trackRect(2).left() + layout.trackRect(2).width(), layout.width() - 25);
  EXPECT_EQ(layout.trackRect(0).top(), layout.bodyTop());
  // No title: the header is one box per curve of the fullest track.
  EXPECT_EQ(layout.bodyTop(), layout.headerBoxRows());
}

// Linear tracks place a value at left + width × (v − left value) / (right value − left value). For
// example, 50 on GR is 50/200 = 0.25, and 300 gives 1.5 because values off the scale are not
// clamped. Log tracks use log10(v / 0.2) / log10(2000 / 0.2), which is a quarter per decade: 2 →
// 0.25, 20 → 0.5. 6.32455532 / 0.2 is 10^1.5, so it maps to 1.5 / 4 = 0.375. NPHI at 0.15 gives
// (0.15 − 0.45) / (−0.6) = 0.5.
TEST(LogPlotLayout, ValuesToPositions) {
  const LogPlotLayout layout(threeTracks(200), QStringLiteral("M"), 0, 10);
  const QRect gr = layout.trackRect(0), ild = layout.trackRect(1), nphi = layout.trackRect(2);
  const PlotCurve& grCurve = layout.options().tracks[0].curves[0];
  const PlotCurve& ildCurve = layout.options().tracks[1].curves[0];
  const PlotCurve& nphiCurve = layout.options().tracks[2].curves[0];
  struct Case {
    int track;
    const PlotCurve& curve;
    double value;
    double expected;
  };
  // Zero or negative values on a log track, and a missing value on any track, must give NaN rather
  // than a position.
  const double nan = std::nan("");
  const Case cases[] = {
      {0, grCurve, 0, double(gr.left())},
      {0, grCurve, 50, gr.left() + gr.width() * 0.25},
      {0, grCurve, 300, gr.left() + gr.width() * 1.5},  // off scale: outside the track
      {1, ildCurve, 0.2, double(ild.left())},
      {1, ildCurve, 2, ild.left() + ild.width() * 0.25},
      {1, ildCurve, 20, ild.left() + ild.width() * 0.5},
      {1, ildCurve, 2000, double(ild.left() + ild.width())},
      {1, ildCurve, 6.32455532, ild.left() + ild.width() * 0.375},  // half a decade
      {1, ildCurve, 0, nan},
      {1, ildCurve, -3, nan},
      {2, nphiCurve, 0.45, double(nphi.left())},  // reversed scale
      {2, nphiCurve, 0.15, nphi.left() + nphi.width() * 0.5},
      {2, nphiCurve, -0.15, double(nphi.left() + nphi.width())},
      {0, grCurve, nan, nan},
  };
  // A NaN never compares near anything, so those cases are checked with isnan instead of
  // EXPECT_NEAR.
  for (const Case& c : cases) {
    const double x = layout.xOfValue(c.track, c.curve, c.value);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(x)) << c.value;
    else
      EXPECT_NEAR(x, c.expected, 1e-6) << c.value;
  }
}

TEST(LogPlotLayout, GridLinesOnDecadesAndTenths) {
  const LogPlotLayout layout(threeTracks(200), QStringLiteral("M"), 0, 10);
  const auto log = layout.gridLines(1);  // 0.2 .. 2000: 0.3..0.9, then 1..9 in three decades, then 1000
  EXPECT_EQ(log.size(), 7 + 9 * 3 + 1);
  int majors = 0;
  for (const auto& [x, major] : log) majors += major;
  EXPECT_EQ(majors, 4);  // 1, 10, 100, 1000
  const QRect ild = layout.trackRect(1);
  EXPECT_TRUE(log[7].second);                                        // the line at 1
  EXPECT_NEAR(log[8].first, ild.left() + ild.width() * 0.25, 1e-6);  // the line at 2
  // GR from 0 to 200 in tenths gives lines at 20..180, which is nine lines without the edges. The
  // fifth line, at 100, is major and sits at mid-track.
  const auto linear = layout.gridLines(0);
  ASSERT_EQ(linear.size(), 9);
  EXPECT_TRUE(linear[4].second);
  EXPECT_NEAR(linear[4].first, layout.trackRect(0).left() + layout.trackRect(0).width() / 2.0, 1e-9);
}

// Each case pairs a mnemonic and a unit with whether the curve is expected to count as
// resistivity; the two conductivity units, MMHOS and MS/M, must not.
TEST(LogPlotLayout, ResistivityCurvesAreLogarithmic) {
  const struct {
    const char* mnemonic;
    const char* unit;
    bool log;
  } cases[] = {{"ILD", "OHMM", true},  {"ILM", "", true},     {"RESD", "", true},  {"LLD", "", true},
               {"PR", "OHM/M", true},  {"IDIDC", "MMHOS", false}, {"COND", "MS/M", false},
               {"GR", "GAPI", false},  {"NPHI", "V/V", false}, {"RHOB", "K/M3", false}};
  for (const auto& c : cases)
    EXPECT_EQ(LogPlotLayout::isResistivity(QLatin1String(c.mnemonic), QLatin1String(c.unit)), c.log) << c.mnemonic;
}

// Pixels are divided by the dpi and printed with two decimals, joined by '^'. For example, 1650 /
// 200 = 8.25, 5592 / 200 = 27.96, and 200 / 200 prints as 1.00.
TEST(LogPlotLayout, LogicalSizeInInches) {
  EXPECT_EQ(LogPlotLayout::logicalSizeText(1650, 5592, 200), QStringLiteral("8.25^27.96"));
  EXPECT_EQ(LogPlotLayout::logicalSizeText(1650, 200, 200), QStringLiteral("8.25^1.00"));
}

// Each case must make the layout constructor throw AppError: no tracks, more than three tracks, a
// zero scale, an unknown depth unit, or a scale so large that the rows overflow.
TEST(LogPlotLayout, BadOptionsAreRefused) {
  LogPlotOptions noTracks = threeTracks(200);
  noTracks.tracks.clear();
  LogPlotOptions fourTracks = threeTracks(200);
  fourTracks.tracks.append(linearTrack("GR", 0, 1));
  LogPlotOptions zeroScale = threeTracks(0);
  // At 1:0.001 a metre takes 200 / 0.0254 / 0.001 ≈ 7.9 million rows, so 100 m would need about
  // 787 million rows.
  LogPlotOptions huge = threeTracks(0.001);  // 1000:1 over 100 m: far too many rows
  const struct {
    const LogPlotOptions& options;
    const char* unit;
  } cases[] = {{noTracks, "M"}, {fourTracks, "M"}, {zeroScale, "M"}, {huge, "M"}, {threeTracks(200), "furlong"}};
  for (const auto& c : cases)
    EXPECT_THROW(LogPlotLayout(c.options, QLatin1String(c.unit), 0, 100), AppError) << c.unit;
}

// A well of 10 m: GR 50 API with a gap of missing values between 104.5 and 105.5 m,
// ILD 20 ohm m all along.
LasFile syntheticWell() {
  // A LAS 2.0 header declaring metres from 100 to 110 in 0.5 m steps, with -999.25 as the null
  // value and depth, GR and ILD as the curves.
  QByteArray text =
      "~VERSION\n VERS. 2.0 : v\n WRAP. NO : one line\n~WELL\n STRT.M 100 : start\n STOP.M 110 : stop\n"
      " STEP.M 0.5 : step\n NULL. -999.25 : null\n WELL. TEST 1 : well\n~CURVE\n DEPT.M : depth\n"
      " GR.GAPI : gamma\n ILD.OHMM : deep\n~A\n";
  // There are 21 sample rows (100, 100.5, ... 110). The rows at 104.5, 105 and 105.5 carry the
  // declared null for GR, while ILD stays 20 everywhere.
  for (int i = 0; i <= 20; ++i) {
    const double depth = 100 + i * 0.5;
    const bool gap = depth >= 104.5 && depth <= 105.5;
    text += QByteArray::number(depth) + (gap ? " -999.25" : " 50") + " 20\n";
  }
  return LasFile::parse(text, QStringLiteral("synthetic.las"));
}

// Looks at the (2·reach + 1)² pixels around the rounded point and counts any pixel with grey below
// 128 as ink.
bool blackNear(const Raster& r, double x, double y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (qGray(r.pixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy)) < 128) return true;
  return false;
}

class Rendering : public ::testing::TestWithParam<bool> {};

// Track 0 carries GR and also a dashed ILD curve scaled from 0 to 100, so one track draws two
// curves.
TEST_P(Rendering, CurvesSitOnTheirScalesAndBandsJoinWithoutSeams) {
  const bool oneBit = GetParam();
  LogPlotOptions o;
  o.scale = 100;
  o.oneBit = oneBit;
  o.titleLines = {QStringLiteral("TEST 1"), QStringLiteral("Scale 1:100")};
  o.tracks = {linearTrack("GR", 0, 200), logTrack("ILD", 0.2, 2000)};
  o.tracks[0].curves.append({QStringLiteral("ILD"), 0, 100, CurveLine::Dashed, false, -1, -1, {}});
  const LasFile las = syntheticWell();
  const LogPlotRenderer renderer(las, o);
  const LogPlotLayout& layout = renderer.layout();
  // The argument sets the band height in rows; 64, 1000 and 37 divide the body differently, so
  // seams at band edges would show up as differences between the images.
  const Raster image = renderer.render(64);
  // The oneBit option selects a 1-bit image; otherwise the image is 8-bit grey.
  ASSERT_EQ(image.bits(), oneBit ? 1 : 8);
  EXPECT_EQ(image.width(), 1650);
  EXPECT_EQ(image.height(), layout.height());
  // The 200 dpi here is the same resolution that pixelsPerUnit and the 1650-pixel width are built
  // on.
  EXPECT_DOUBLE_EQ(image.xRes(), 200);
  EXPECT_DOUBLE_EQ(image.yRes(), 200);

  const QRect gr = layout.trackRect(0), ild = layout.trackRect(1);
  // GR 50 on 0..200 sits at a quarter of the track, and ILD 20 on 0.2..2000 log sits at half.
  const double grX = gr.left() + gr.width() * 0.25;
  const double ildX = ild.left() + ild.width() * 0.5;
  // The depths sit halfway between samples. At 105.25 both neighbouring GR samples are null, so a
  // line from 104 to 106 across the gap would make this check fail.
  EXPECT_TRUE(blackNear(image, grX, layout.rowOfDepth(102.25), 2));
  EXPECT_FALSE(blackNear(image, grX, layout.rowOfDepth(105.25), 3));  // the gap
  EXPECT_TRUE(blackNear(image, grX, layout.rowOfDepth(107.25), 2));
  // Only GR has nulls, so ILD must still be drawn inside the GR gap.
  EXPECT_TRUE(blackNear(image, ildX, layout.rowOfDepth(105.25), 2));
  // Well away from curves and grid lines the track is white.
  EXPECT_FALSE(blackNear(image, gr.left() + gr.width() * 0.65, layout.rowOfDepth(103.75), 3));

  // Drawing in other bands gives the same pixels.
  EXPECT_TRUE(qx::test::sameImage(image, renderer.render(1000)));
  EXPECT_TRUE(qx::test::sameImage(image, renderer.render(37)));
}

// Names the two instances OneBit and Grey instead of by index.
INSTANTIATE_TEST_SUITE_P(Depths, Rendering, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "OneBit" : "Grey"); });

// The renderer constructor throws because NPHI, used by the third track, is not a curve in the
// synthetic file.
TEST(LogPlotRenderer, CurveMissingFromTheFileIsAnError) {
  LogPlotOptions o = threeTracks(200);
  EXPECT_THROW(LogPlotRenderer(syntheticWell(), o), AppError);  // NPHI is not in the file
}

}  // namespace
}  // namespace qx
