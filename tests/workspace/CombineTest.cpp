// Combining images side by side: the placement rule, the copy at any bit offset, the
// workspace command and the batch form.

#include "WorkspaceFixture.h"

#include "platform/imaging/ColorReduction.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "workspace/SideBySide.h"

#include <QFile>
#include <QTextStream>

using namespace qx;
using namespace qx::test;

TEST(SideBySide, LayoutKeepsTheShownOffsetsAndAGapAfterEach) {
  // Each case gives image sizes, scroll tops and a gap; the most scrolled image sits at y 0 and
  // the others lower by the difference. In case two, tops 0, -50 and -120 give y 120, 70 and 0,
  // and the height is 1000+120=1120. In case three, the width is 10+5+10+5=30 and the height is
  // 300+40=340.
  const struct {
    QVector<QSize> sizes;
    QVector<int> tops;
    int gap;
    int width, height;
    QVector<QPoint> at;
  } cases[] = {
      {{{1000, 500}, {1000, 500}}, {0, 0}, 100, 2200, 500, {{0, 0}, {1100, 0}}},
      {{{10, 1000}, {20, 1000}, {30, 900}}, {0, -50, -120}, 0, 60, 1120, {{0, 120}, {10, 70}, {30, 0}}},
      {{{10, 100}, {10, 300}}, {-40, 0}, 5, 30, 340, {{0, 0}, {15, 40}}},
  };
  for (const auto& c : cases) {
    const SideBySideLayout l = sideBySideLayout(c.sizes, c.tops, c.gap);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.positions, c.at);
  }
}

// Every depth, with widths that put the second image at odd bit and nibble offsets.
class SideBySideDepth : public ::testing::TestWithParam<int> {};

TEST_P(SideBySideDepth, EveryPixelLandsInPlaceAndTheRestIsWhite) {
  const int bits = GetParam();
  // The two images differ in width and height, so both the placement and the white fill around
  // them are tested.
  const Raster a = patternRaster(13, 9, bits), b = patternRaster(21, 7, bits);
  const Raster out = combineSideBySide({&a, &b}, {0, -2}, 3, bits, {});
  ASSERT_EQ(out.bits(), bits);
  // 13 + gap 3 + 21 + gap 3 = 40: a gap follows every image, including the last.
  ASSERT_EQ(out.width(), 13 + 3 + 21 + 3);
  // The second image is scrolled down by 2: the first stands 2 rows lower.
  ASSERT_EQ(out.height(), 11);
  EXPECT_EQ(out.xRes(), a.xRes());
  // Column 14 lies in the gap after a, so it shows the canvas background, which must be white.
  const QRgb white = out.pixel(14, 0);
  EXPECT_EQ(white, qRgb(255, 255, 255));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < out.width(); ++x) {
      QRgb want = white;
      // a covers columns 0 to 12 from row 2 down; b covers columns 16 to 36 and rows 0 to 6; every
      // other pixel must be background.
      if (x < 13 && y >= 2) want = a.pixel(x, y - 2);
      if (x >= 16 && x < 37 && y < 7) want = b.pixel(x - 16, y);
      ASSERT_EQ(out.pixel(x, y), want) << bits << " bits at " << x << "," << y;
    }
}

// Runs the check at each depth patternRaster has a case for, plus 24 bits.
INSTANTIATE_TEST_SUITE_P(All, SideBySideDepth, ::testing::Values(1, 4, 8, 12, 24));

TEST(SideBySide, ImagesOfAnotherPaletteAreMappedToTheCanvas) {
  const Raster a = patternRaster(9, 4, 1);
  // This copy has black and white swapped in its palette. The canvas uses fixedPalette(1), so its
  // pixels must be remapped to keep the same colours rather than the same indices.
  Raster inverted = patternRaster(11, 4, 1).copy(QRect(0, 0, 11, 4));
  inverted.setPalette({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const Raster out = combineSideBySide({&a, &inverted}, {0, 0}, 0, 1, fixedPalette(1));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(out.pixel(9 + x, y), inverted.pixel(x, y));
}

// --- the workspace command --------------------------------------------------------------

class CombineCommand : public WorkspaceFixture {};

TEST_F(CombineCommand, JoinsThePanesAsShownIntoPaneZeroAtOneBit) {
  const QString a = makeImage("a.tif", 61, 2000), b = makeImage("b.tif", 43, 1500);
  ASSERT_EQ(loadSet({a, b}), 2);
  // The gap "0.5" becomes 100 pixels here, as the expected width 61+100+43+100 shows.
  ws->setCombineGap("0.5");
  // Pane 1 scrolled up 300 rows puts pane 0 300 rows lower, making the canvas 2000+300 high.
  ws->pane(1)->setDstTop(-300);
  const Raster pa = ws->pane(0)->bitmap(), pb = ws->pane(1)->bitmap();
  ws->combineFilesSbS();

  ASSERT_EQ(ws->paneCount(), 1);
  const Raster& out = ws->pane(0)->bitmap();
  EXPECT_EQ(out.bits(), 1);
  EXPECT_EQ(out.width(), 61 + 100 + 43 + 100);
  EXPECT_EQ(out.height(), 2000 + 300);
  // The byte size equals what a fresh 1-bit raster of this size needs.
  EXPECT_EQ(out.byteSize(), Raster::memoryNeeded(out.width(), out.height(), 1));
  // Rows 0 and 299 of b sit beside the empty area above a; rows 300 and 1499 overlap a; b starts
  // at column 161 = 61 + 100.
  for (int y : {0, 299, 300, 1499})
    for (int x = 0; x < 43; ++x) ASSERT_EQ(out.pixel(161 + x, y), pb.pixel(x, y)) << x << "," << y;
  for (int x = 0; x < 61; ++x) ASSERT_EQ(out.pixel(x, 300 + 5), pa.pixel(x, 5));
  // The command first asks for confirmation.
  EXPECT_EQ(prompts->titles().first(), "Please Confirm");
}

// The combination is a new image: the first file is left alone, the title says the image
// is not saved, its flag is set so that closing asks, and it keeps neither the logical
// size nor the depth index of the first file.
TEST_F(CombineCommand, TheCombinationIsANewUnsavedImageBesideTheFirstFile) {
  const QString a = makeImage("a.tif", 200, 300, 1, 100), b = makeImage("b.tif", 150, 300, 1, 100);
  ASSERT_EQ(loadSet({a, b}), 2);
  // These comments on pane 0 must not carry over into the combination.
  ws->pane(0)->setComment(0, "2.00^3.00");
  ws->pane(0)->setComment(1, "0|1000|299|1300");
  // A snapshot of a's bytes shows the file is never rewritten.
  const QByteArray before = readBytes(a);
  ws->combineFilesSbS();
  ASSERT_EQ(ws->paneCount(), 1);
  EXPECT_TRUE(ws->pane(0)->document()->isNewImage());
  EXPECT_TRUE(ws->pane(0)->document()->changed());
  EXPECT_EQ(ws->pane(0)->document()->path(), dir.file("a_combined.tif"));
  EXPECT_EQ(host.caption, "Tarvek Quorlex : Combined image (not saved)");
  EXPECT_EQ(ws->pane(0)->comment(0), "");
  EXPECT_EQ(ws->pane(0)->comment(1), "");
  EXPECT_EQ(readBytes(a), before);

  // Another combination beside a name taken gets a number; a saved name ends the new state.
  QFile(dir.file("a_combined.tif")).open(QIODevice::WriteOnly);
  EXPECT_EQ(combinedImageProposal(a), dir.file("a_combined2.tif"));
  // Giving the document a saved path ends its new-image state.
  ws->pane(0)->document()->setPath(dir.file("saved.tif"));
  EXPECT_FALSE(ws->pane(0)->document()->isNewImage());
}

TEST_F(CombineCommand, DifferentDepthsAskAndNoLeavesEverythingAlone) {
  const QString a = makeImage("a.tif", 40, 50, 1), b = makeImage("b.tif", 30, 50, 8);
  ASSERT_EQ(loadSet({a, b}), 2);
  // The preferred depth is 8. Ok confirms the command and No answers the depth question, so
  // nothing is combined.
  settings->save("DEF_BITS", "8");
  prompts->planAnswer(Answer::Ok);
  prompts->planAnswer(Answer::No);
  ws->combineFilesSbS();
  EXPECT_EQ(ws->paneCount(), 2);
  EXPECT_EQ(ws->pane(0)->bitmapBits(), 1);
  EXPECT_TRUE(prompts->texts().last().endsWith("(Note: Preference set to 8 bit color)"));
  EXPECT_EQ(prompts->titles().last(), "Color Depth Differences!");

  prompts->planAnswer(Answer::Ok);
  // Yes takes the preferred depth. The joined pane is 8 bits and 40+30=70 wide, so the gap is zero
  // here.
  prompts->planAnswer(Answer::Yes);
  ws->combineFilesSbS();
  ASSERT_EQ(ws->paneCount(), 1);
  EXPECT_EQ(ws->pane(0)->bitmapBits(), 8);
  EXPECT_EQ(ws->pane(0)->bitmapWidth(), 70);
}

TEST_F(CombineCommand, AtAnotherZoomItOnlyOffersTheHundredPercentView) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif");
  ASSERT_EQ(loadSet({a, b}), 2);
  // At fit-to-width zoom the command stops with Cannot Combine Images, leaving both panes and a
  // 100% view with fit to width off.
  ws->setFitToWidth(true);
  prompts->planAnswer(Answer::Ok);
  prompts->planAnswer(Answer::Ok);
  ws->combineFilesSbS();
  EXPECT_EQ(ws->paneCount(), 2);
  EXPECT_EQ(prompts->titles().last(), "Cannot Combine Images");
  EXPECT_EQ(ws->zoomText(), "100");
  EXPECT_FALSE(ws->fitToWidth());
}

// --- black and white ------------------------------------------------------------------

TEST_F(CombineCommand, BlackAndWhiteReducesTheCurrentPaneToOneBit) {
  const QString a = makeImage("a.tif", 50, 40, 24);
  ASSERT_EQ(loadSet({a}), 1);
  // A 24-bit pane becomes 1 bit with the fixed 1-bit palette, keeps its 200 dpi and is marked
  // changed.
  ws->doBlackWhite();
  const Raster& out = ws->pane(0)->bitmap();
  EXPECT_EQ(out.bits(), 1);
  EXPECT_EQ(out.byteSize(), Raster::memoryNeeded(50, 40, 1));
  EXPECT_EQ(out.palette(), fixedPalette(1));
  EXPECT_TRUE(ws->pane(0)->document()->changed());
  EXPECT_EQ(out.xRes(), 200);
}

// --- the batch form --------------------------------------------------------------------

TEST_F(CombineCommand, BatchFormWritesTheCombinationAndFailsWithoutTouchingTheOutput) {
  const QString a = makeImage("a.tif", 33, 20, 1, 100), b = makeImage("b.tif", 17, 30, 1, 100);
  const QString outPath = dir.file("out.tif");
  QString outText, errText;
  QTextStream out(&outText), err(&errText);
  // A 0.25 inch gap at 100 dpi is 25 pixels. The width is 33+25+17+25 = 100 and the height is that
  // of the taller image, 30.
  ASSERT_EQ(combineFilesToFile({a, b}, 0.25, outPath, 8, out, err), 0) << errText.toStdString();
  const Raster r = imageio::load(outPath);
  EXPECT_EQ(r.bits(), 1);
  EXPECT_EQ(r.width(), 33 + 25 + 17 + 25);
  EXPECT_EQ(r.height(), 30);
  const Raster pb = imageio::load(b);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 17; ++x) ASSERT_EQ(r.pixel(58 + x, y), pb.pixel(x, y));

  // A snapshot of the output shows that the failing calls below leave it as written.
  const QByteArray before = readBytes(outPath);
  // A missing input and an empty list must both return 1 with the cannot-combine prefix on the
  // error stream.
  for (const QStringList& files : {QStringList{a, dir.file("missing.tif")}, QStringList{}}) {
    errText.clear();
    EXPECT_EQ(combineFilesToFile(files, 0, outPath, 8, out, err), 1);
    EXPECT_TRUE(errText.startsWith("quorlex: cannot combine: ")) << errText.toStdString();
  }
  // A .gif target is refused too.
  EXPECT_EQ(combineFilesToFile({a}, 0, dir.file("out.gif"), 8, out, err), 1);
  EXPECT_EQ(readBytes(outPath), before);

  // Different depths take the preferred depth.
  const QString c = makeImage("c.tif", 10, 10, 24, 100);
  // a is 1 bit and c is 24, so the mixed set takes the preferred depth passed in, 8.
  ASSERT_EQ(combineFilesToFile({a, c}, 0, outPath, 8, out, err), 0);
  EXPECT_EQ(imageio::load(outPath).bits(), 8);
}
