// Drawing markup into an image's pixels: rows from the depth index to the pixel, every
// type, remark positions, bit depths, band independence, the undo copy, and bad depths.

#include "markup/MarkupPlan.h"
#include "markup/MarkupRenderer.h"
#include "markup/MarkupStyle.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qx::markup;
using qx::DepthIndex;
using qx::Raster;

namespace {

// White 1-bit image of 900 by 1400 pixels at 100 dpi unless given otherwise, so one inch of Left
// or Right is 100 pixels.
Raster whiteLog(int width = 900, int height = 1400, int bits = 1, double dpi = 100) {
  Raster r(width, height, bits);
  r.fill(qRgb(255, 255, 255));
  r.setResolution(dpi, dpi);
  return r;
}

// Row 100 is depth 1000, row 1100 depth 2000: one row a depth unit.
DepthIndex index1000() { return DepthIndex{100, 1000, 1100, 2000}; }

MarkupItem item(const char* type, const char* shallow, const char* deep = "") {
  MarkupItem i = MarkupItem::ofType(type);
  i.shallowDepth = shallow;
  i.deepDepth = deep;
  return i;
}

// For 1-bit images the palette index is checked, not the colour: index 0 is black in the default
// palette.
bool dark(const Raster& r, int x, int y) {
  if (r.bits() == 1) return r.pixelIndex(x, y) == 0;  // the default palette: 0 is black
  return qGray(r.pixel(x, y)) < 128;
}
int darkInRow(const Raster& r, int y) {
  int n = 0;
  if (r.bits() == 1) {
    const uchar* row = r.constScanLine(y);
    // Reads the packed row directly, most significant bit first: pixel x is bit 7 - (x & 7) of
    // byte x >> 3, so x = 10 is bit 5 of byte 1. A clear bit is black.
    for (int x = 0; x < r.width(); ++x) n += !((row[x >> 3] >> (7 - (x & 7))) & 1);
    return n;
  }
  for (int x = 0; x < r.width(); ++x) n += dark(r, x, y);
  return n;
}
// Rows without any dark pixel are skipped before the per-pixel loop. The result is the smallest
// rectangle holding all dark pixels, empty when none are dark.
QRect darkBounds(const Raster& r) {
  QRect b;
  for (int y = 0; y < r.height(); ++y) {
    if (darkInRow(r, y) == 0) continue;
    for (int x = 0; x < r.width(); ++x)
      if (dark(r, x, y)) b |= QRect(x, y, 1, 1);
  }
  return b;
}

}  // namespace

TEST(MarkupRenderer, TopLinesLandOnTheIndexRowsToThePixel) {
  // 1.7 rows a depth unit, picks on fractional rows: the line lies on the row the index
  // gives, rounded to the nearest row.
  const DepthIndex index{120.5f, 3000, 1820.5f, 4000};
  // The index gives 1700 rows per 1000 depth units, 1.7 rows a unit. Depth 3001.3 is row 120.5 +
  // 1.3 * 1.7 = 122.71, so the line must lie on row 123.
  for (double depth : {3000.0, 3001.3, 3123.45, 3500.0, 3999.9, 4000.0, 3100.0}) {
    Raster img = whiteLog(900, 2000);
    MarkupItem top = item("Top", "");
    top.shallowDepth = QString::number(depth, 'f', 2);
    top.lineThickness = "Thin";
    top.remark.clear();
    ASSERT_TRUE(MarkupRenderer().drawMarkup(img, index, {top}).ok());
    // Adding 0.5 before floor rounds halves up, the rounding the renderer must match to the pixel.
    const int row = int(std::floor(*index.rowOfDepth(depth) + 0.5));
    EXPECT_EQ(darkInRow(img, row), 825) << depth;  // Left 0 to Right 8.25 at 100 dpi
    // Pixels 0 to 824 are dark and 825 is not: the line covers 825 pixels and stops exactly at
    // Right.
    EXPECT_TRUE(dark(img, 0, row) && dark(img, 824, row) && !dark(img, 825, row)) << depth;
    EXPECT_EQ(darkInRow(img, row - 1), 0) << depth;
    EXPECT_EQ(darkInRow(img, row + 1), 0) << depth;
    EXPECT_EQ(darkBounds(img), QRect(0, row, 825, 1)) << depth;
  }
}

TEST(MarkupRenderer, TopSecondLineOnlyWithDeepDepthAndThickPensCoverTheRow) {
  Raster img = whiteLog();
  MarkupItem top = item("Top", "1200");
  // With only a shallow depth a top draws one line. Medium is two pixels wide, and row 300 is one
  // of them.
  top.remark.clear();  // Medium: two pixels, the index row among them
  ASSERT_TRUE(MarkupRenderer().drawMarkup(img, index1000(), {top}).ok());
  EXPECT_EQ(darkInRow(img, 300), 825);
  EXPECT_EQ(darkBounds(img).height(), 2);
  top.deepDepth = "1250";
  top.lineThickness = "Heavy";
  img = whiteLog();
  MarkupRenderer().drawMarkup(img, index1000(), {top});
  EXPECT_EQ(darkInRow(img, 300), 825);
  EXPECT_EQ(darkInRow(img, 350), 825);
  // Heavy is 4 pixels. Around rows 300 and 350 that spans rows 298 to 351, so the dark area is 54
  // rows tall.
  EXPECT_EQ(darkBounds(img).height(), 54);  // 4 pixels around each row
}

TEST(MarkupRenderer, Perf2LinesAtWholeDepths) {
  struct Case {
    const char* shallow;
    const char* deep;
    std::vector<int> rows;  // image rows less 100
  } cases[] = {{"1100.3", "1103.6", {100, 101, 102, 103, 104}},  // 1100.3 and 1103.6 land on rows 200 and 204
               {"1100.5", "1102.5", {101, 102, 103}}};
  for (const Case& c : cases) {
    Raster img = whiteLog();
    MarkupItem perf = item("Perf2", c.shallow, c.deep);
    perf.lineThickness = "Thin";
    perf.remark.clear();
    perf.right = "8";
    ASSERT_TRUE(MarkupRenderer().drawMarkup(img, DepthIndex{100, 1000, 1100, 2000}, {perf}).ok());
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
      if (darkInRow(img, y) == 550) rows.push_back(y - 100);
    EXPECT_EQ(rows, c.rows) << c.shallow;
  }
  // 500.3 to 503.6 at ten rows a depth unit: lines at both depths and 501 to 504.
  Raster img = whiteLog();
  MarkupItem perf = item("Perf2", "500.3", "503.6");
  perf.lineThickness = "Thin";
  perf.remark.clear();
  // Ten rows a depth unit from row 0 at depth 490. 500.3 is row 103 and 503.6 row 136, while the
  // whole depths give rows 110 to 140, so 504 is drawn even though it lies past 503.6.
  MarkupRenderer().drawMarkup(img, DepthIndex{0, 490, 1000, 590}, {perf});
  std::vector<int> rows;
  for (int y = 0; y < img.height(); ++y)
    if (darkInRow(img, y) > 0) rows.push_back(y);
  EXPECT_EQ(rows, (std::vector<int>{103, 110, 120, 130, 136, 140}));
}

TEST(MarkupRenderer, Perf1CirclesOnlyWhereTheyFit) {
  // Box 75 pixels wide (2.5 to 3.25 in) from row 100: circles of 25 pixels, the first 12.5
  // below the top, one every 50 rows while it ends above the deep depth.
  for (auto [deep, circles] : std::vector<std::pair<const char*, int>>{{"1030", 0}, {"1040", 1}, {"1200", 4}}) {
    Raster img = whiteLog();
    MarkupItem perf = item("Perf1", "1000", deep);
    perf.lineThickness = "Thin";
    ASSERT_TRUE(MarkupRenderer().drawMarkup(img, index1000(), {perf}).ok());
    // Under index1000 the row of a depth is the depth less 900.
    const int yD = QString(deep).toInt() - 900;
    int runs = 0;  // dark runs down the circles' middle column, inside the box
    // Column 287 runs down the middle of the 250 to 325 box, so each circle is crossed twice, at
    // its top and bottom. Starting at row 102 and stopping before yD - 1 keeps the box edges out
    // of the count.
    for (int y = 102; y < yD - 1; ++y) runs += dark(img, 287, y) && !dark(img, 287, y - 1);
    EXPECT_EQ(runs, 2 * circles) << deep;
  }
}

TEST(MarkupRenderer, WhatIsNeverDrawn) {
  MarkupItem unticked = item("Core", "1100", "1150");
  unticked.use = UseState::NotTicked;
  MarkupItem noBox = item("Core", "1100", "1150");
  noBox.use = UseState::None;
  MarkupItem noDepths = item("Packer", "");
  MarkupItem unknown = item("Other", "1100", "1150");
  // The type is changed after ofType, so the item keeps Other's defaults but names a type the
  // renderer does not draw.
  unknown.type = "Marker";
  MarkupItem nonNumeric = item("Top", "abc");
  Raster img = whiteLog();
  const MarkupDrawResult r = MarkupRenderer().drawMarkup(img, index1000(), {unticked, noBox, noDepths, unknown, nonNumeric});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.itemsDrawn, 0);
  EXPECT_TRUE(darkBounds(img).isEmpty());

  // A tubular draws its two lines and never its remark.
  MarkupItem tubular = item("Tubular", "1100", "1150");
  tubular.remark = "WWWWWWWW";
  tubular.remarkPosition = "Inside";
  img = whiteLog();
  MarkupRenderer().drawMarkup(img, index1000(), {tubular});
  // The rectangle is x 260 to 315 from Left 2.6 and Right 3.15 inches, and rows 200 to 249 from
  // depths 1100 to 1150.
  EXPECT_EQ(darkBounds(img), QRect(260, 200, 56, 50));
  // A point inside the box stays white: neither the remark nor any fill is drawn there.
  EXPECT_FALSE(dark(img, 280, 220));
}

TEST(MarkupRenderer, RemarkPositions) {
  // An item with an invisible border, so that only its remark draws. Box: x 250..325,
  // rows 300..400.
  struct Case {
    const char* position;
    std::function<bool(const QRect&)> where;
  } cases[] = {
      {"Above Left", [](const QRect& b) { return b.left() >= 250 && b.bottom() < 300; }},
      {"Above Right", [](const QRect& b) { return b.right() <= 325 && b.bottom() < 300 && b.left() < 250; }},
      {"Right Top", [](const QRect& b) { return b.left() >= 325 && b.top() >= 300 && b.top() < 320; }},
      {"Right Bottom", [](const QRect& b) { return b.left() >= 325 && b.bottom() < 400 && b.bottom() > 380; }},
      {"Below Left", [](const QRect& b) { return b.left() >= 250 && b.top() >= 400; }},
      {"Below Right", [](const QRect& b) { return b.right() <= 325 && b.top() >= 400; }},
      {"Left Bottom", [](const QRect& b) { return b.right() < 250 && b.bottom() < 400 && b.bottom() > 380; }},
      {"Left Top", [](const QRect& b) { return b.right() < 250 && b.top() >= 300 && b.top() < 320; }},
      {"Inside", [](const QRect& b) { return b.left() >= 250 && b.right() <= 330 && b.top() >= 300 && b.height() > 40; }},
      {"Rotated 90", [](const QRect& b) { return b.left() >= 325 && b.top() >= 300 && b.height() > 2 * b.width(); }},
  };
  // Each position is checked against the bounds of all dark pixels, since the border and fill draw
  // nothing.
  for (const Case& c : cases) {
    MarkupItem other = item("Other", "1200", "1300");
    other.lineStyle = "None";
    other.fillStyle = "Transparent";
    other.remark = "Remark text written long";
    other.remarkPosition = c.position;
    Raster img = whiteLog();
    ASSERT_TRUE(MarkupRenderer().drawMarkup(img, index1000(), {other}).ok());
    const QRect b = darkBounds(img);
    EXPECT_FALSE(b.isEmpty()) << c.position;
    EXPECT_TRUE(c.where(b)) << c.position << " " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
  }
}

// An unknown position does not move the remark: it is drawn at the place worked out for the item
// before it in the same call. Reordering items can therefore move a remark.
TEST(MarkupRenderer, UnknownRemarkPositionKeepsThePreviousBox) {
  MarkupItem first = item("Other", "1200", "1300");
  first.lineStyle = "None";
  first.fillStyle = "Transparent";
  first.remark = "A";
  first.remarkPosition = "Left Top";
  MarkupItem second = first;
  second.shallowDepth = "1000";
  second.deepDepth = "1010";
  second.remarkPosition = "Somewhere";
  Raster both = whiteLog(), once = whiteLog();
  MarkupRenderer().drawMarkup(both, index1000(), {first, second});
  MarkupRenderer().drawMarkup(once, index1000(), {first});
  EXPECT_TRUE(qx::test::sameImage(both, once));  // the second "A" lands on the first
}

TEST(MarkupRenderer, EveryTypeAtEveryDepthAndBandSize) {
  MarkupTable table;
  const char* types[] = {"Top", "Top (Unconformity)", "Perf1", "Perf2", "DST", "Core", "Tubular", "Packer", "Other"};
  const char* fills[] = {"Solid", "Transparent", "Horizontal", "Vertical", "Down Diagonal", "Up Diagonal", "Cross",
                         "Diagonal Cross", "Circles"};
  const char* styles[] = {"Solid", "Dashed", "Dotted", "Dash-Dot", "Dash-Dot-Dot", "None"};
  int n = 0;
  for (const char* type : types) {
    MarkupItem i = item(type, "", "");
    // Items start 130 rows apart at row 110 and are 70 rows tall. Fills, line styles and remark
    // positions cycle through their lists so that every value appears.
    i.shallowDepth = QString::number(1010 + 130 * n);
    i.deepDepth = QString::number(1080 + 130 * n);
    i.fillStyle = fills[n % 9];
    i.lineStyle = styles[n % 6];
    i.lineColor = rgb(200, 30, 30);
    i.fillColor = rgb(30, 30, 200);
    i.fontColor = rgb(0, 120, 0);
    i.remark = "Item\nof type " + QString(type);
    i.remarkPosition = QString(RemarkPositionList).split('|')[n % 10];
    table << i;
    ++n;
  }
  for (int bits : {1, 4, 8, 12, 24}) {
    Raster whole = whiteLog(900, 1400, bits), banded = whiteLog(900, 1400, bits);
    const Raster before = whole.copy(QRect(0, 0, 900, 1400));
    MarkupRenderer big;
    // 4096 rows covers the 1400-row image in one band, and 7 rows cuts every item across many
    // bands. Both must give the same pixels.
    big.setBandRows(4096);
    MarkupRenderer small;
    small.setBandRows(7);
    MarkupUndo undo;
    const MarkupDrawResult r = big.drawMarkup(whole, index1000(), table, &undo);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.itemsDrawn, 9);
    small.drawMarkup(banded, index1000(), table);
    EXPECT_EQ(whole.bits(), bits);
    EXPECT_TRUE(qx::test::sameImage(whole, banded)) << bits;
    // Something of every item is in the image.
    for (int k = 0; k < 9; ++k) {
      const int row = 110 + 130 * k;
      int changed = 0;
      // For deeper images the middle column is also checked for any change from white, since a
      // colour can be too light to count as dark.
      for (int y = row - 10; y < row + 75; ++y) changed += darkInRow(whole, y) + (bits > 1 && whole.pixel(450, y) != qRgb(255, 255, 255));
      EXPECT_GT(changed, 0) << bits << " " << types[k];
    }
    // The undo copy holds only the rows drawn on and restores the image exactly.
    EXPECT_EQ(undo.rowCount(), r.rowsChanged);
    EXPECT_LT(undo.rowCount(), 1400);
    // The size is bounded by twice each held row plus 8 bytes, and 4096 bytes more.
    EXPECT_LE(undo.byteSize(), qint64(undo.rowCount()) * (whole.bytesPerLine() + 8) * 2 + 4096);
    EXPECT_FALSE(qx::test::sameImage(whole, before));
    // Restoring gives back the exact pixels at every bit depth and empties the undo, so a second
    // restore has nothing to give.
    EXPECT_TRUE(undo.restore(whole));
    EXPECT_TRUE(qx::test::sameImage(whole, before)) << bits;
    EXPECT_TRUE(undo.isEmpty());
  }
}

TEST(MarkupRenderer, ColoursAtTheImagesDepth) {
  MarkupItem top = item("Perf2", "1100", "1100");
  top.remark.clear();
  top.lineThickness = "Thin";
  Raster rgbImg = whiteLog(900, 1400, 24);
  MarkupRenderer().drawMarkup(rgbImg, index1000(), {top});
  EXPECT_EQ(rgbImg.pixel(260, 200), qRgb(255, 0, 0));
  Raster grey = whiteLog(900, 1400, 8);
  MarkupRenderer().drawMarkup(grey, index1000(), {top});
  // An 8-bit image gets the grey-ramp entry nearest to red rather than red itself.
  EXPECT_EQ(grey.pixel(260, 200), qRgb(85, 85, 85));  // nearest entry of the grey ramp... of red
  // Yellow on a 1-bit log is nearest to white: nothing shows.
  top.lineColor = rgb(255, 255, 0);
  Raster mono = whiteLog();
  MarkupRenderer().drawMarkup(mono, index1000(), {top});
  EXPECT_TRUE(darkBounds(mono).isEmpty());
}

TEST(MarkupRenderer, DrawingAgainAfterUndoGivesTheSameImage) {
  MarkupTable table = {item("Top", "1100"), item("Core", "1200", "1260"), item("Perf1", "1300", "1400")};
  // A patterned image, unlike a white one, shows whether restore puts back pixels that were not
  // white.
  Raster img = qx::test::patternRaster(900, 1400, 1, 100);
  const Raster original = img.copy(QRect(0, 0, 900, 1400));
  MarkupUndo undo;
  MarkupRenderer renderer;
  renderer.drawMarkup(img, index1000(), table, &undo);
  const Raster once = img.copy(QRect(0, 0, 900, 1400));
  undo.restore(img);
  // The same undo object is used for a second draw after its restore emptied it.
  renderer.drawMarkup(img, index1000(), table, &undo);
  EXPECT_TRUE(qx::test::sameImage(img, once));
  undo.restore(img);
  EXPECT_TRUE(qx::test::sameImage(img, original));
  EXPECT_FALSE(undo.restore(img));  // nothing left
  // A copy taken from another image is not written into this one.
  renderer.drawMarkup(img, index1000(), table, &undo);
  Raster other = whiteLog(800, 1400);
  // The other image is 800 pixels wide. restore refuses an image that does not match the held rows
  // and leaves it untouched.
  EXPECT_FALSE(undo.restore(other));
  EXPECT_TRUE(darkBounds(other).isEmpty());
}

TEST(MarkupRenderer, BadIndexAndFarDepths) {
  const MarkupTable table = {item("Top", "1100"), item("Perf2", "1000", "1500")};
  struct Case {
    DepthIndex index;
    QString error;
  } cases[] = {
      {DepthIndex{}, MarkupText::NoDepthIndex},
      {DepthIndex{100, 1000, qx::kUnsetDepth, 2000}, MarkupText::NoDepthIndex},
      {DepthIndex{100, 1000, 1100, 1000}, MarkupText::FlatDepthIndex},
      {DepthIndex{100, 1000, 100, 2000}, MarkupText::FlatDepthIndex},
  };
  for (const Case& c : cases) {
    Raster img = whiteLog();
    const MarkupDrawResult r = MarkupRenderer().drawMarkup(img, c.index, table);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(darkBounds(img).isEmpty());
  }
  Raster none;
  EXPECT_FALSE(MarkupRenderer().drawMarkup(none, index1000(), table).ok());

  // Depths far outside the image, and whole depths by the billion on a steep index: quick,
  // nothing outside the image, nothing overflows.
  MarkupItem far = item("Core", "1000000000000", "2000000000000");
  MarkupItem farTop = item("Top", "-99999999999");
  MarkupItem longPerf = item("Perf2", "-1000000000000000", "1000000000000000");
  longPerf.remark.clear();
  MarkupItem longTubular = item("Tubular", "-1000000000000000", "1000000000000000");
  MarkupItem circles = item("Perf1", "-1000000000000000", "1000000000000000");
  QElapsedTimer t;
  t.start();
  Raster img = whiteLog();
  MarkupRenderer().drawMarkup(img, index1000(), {far, farTop});
  EXPECT_TRUE(darkBounds(img).isEmpty());
  for (DepthIndex index : {index1000(), DepthIndex{100, 0, 1100, 1e9}, DepthIndex{100, 0, 1100, 0.001f}}) {
    img = whiteLog();
    const MarkupDrawResult r = MarkupRenderer().drawMarkup(img, index, {longPerf, longTubular, circles});
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(darkBounds(img).isEmpty()) << index.baseDepth;
  }
  EXPECT_LT(t.elapsed(), 60000);  // a guard against a hang, not a speed figure
}

TEST(MarkupRenderer, ScrollAndMoveToDepthRows) {
  MarkupTable table = {item("Top", "1300"), item("Core", "1200", "1250"), item("Top", "1100")};
  table[2].use = UseState::NotTicked;
  // Of the ticked items the shallowest is the Core at 1200, row 300, and the scroll row is 295,
  // five rows above it. The unticked Top at 1100 is not counted.
  EXPECT_EQ(markupScrollRow(table, index1000()), 295.0);
  EXPECT_EQ(markupScrollRow({item("Top", "")}, index1000()), std::nullopt);
  EXPECT_EQ(markupScrollRow(table, DepthIndex{}), std::nullopt);

  EXPECT_EQ(moveImageToDepthRow(index1000(), "1500", 1400), 600);
  // Depth 1500.7 is row 600.7, and the fraction is dropped.
  EXPECT_EQ(moveImageToDepthRow(index1000(), "1500.7", 1400), 600);
  EXPECT_EQ(moveImageToDepthRow(index1000(), " ", 1400), std::nullopt);
  EXPECT_EQ(moveImageToDepthRow(index1000(), "abc", 1400), std::nullopt);
  // Depths whose row is 0 or lies past the image height of 1400 give no row, and so does an unset
  // or flat index.
  EXPECT_EQ(moveImageToDepthRow(index1000(), "900", 1400), std::nullopt);  // row 0
  EXPECT_EQ(moveImageToDepthRow(index1000(), "2400", 1400), std::nullopt);  // row 1500
  EXPECT_EQ(moveImageToDepthRow(DepthIndex{100, 1000, qx::kUnsetDepth, 2000}, "1500", 1400), std::nullopt);
  EXPECT_EQ(moveImageToDepthRow(DepthIndex{100, 1000, 1100, 1000}, "1500", 1400), std::nullopt);
}

TEST(MarkupStyle, Mappings) {
  // Unknown line styles give 0, the code that "Solid" would map to is not asserted here.
  EXPECT_EQ(lineStyleCode("Dash-Dot-Dot"), 4);
  EXPECT_EQ(lineStyleCode("None"), 5);
  EXPECT_EQ(lineStyleCode("wavy"), 0);
  EXPECT_EQ(lineWidthPixels("Heavy"), 4);
  EXPECT_EQ(lineWidthPixels("Medium"), 2);
  EXPECT_EQ(lineWidthPixels("Thin"), 1);
  // Numeric widths are truncated and held to 1 to 100 pixels.
  EXPECT_EQ(lineWidthPixels("2.5"), 2);
  EXPECT_EQ(lineWidthPixels("0"), 1);
  EXPECT_EQ(lineWidthPixels("1e9"), 100);
  EXPECT_EQ(fillStyleCode("Up Diagonal"), 4);
  EXPECT_EQ(fillStyleCode("Circles"), 1);
  // "Circles" and "Translucent" share code 1, and unknown fills give 0.
  EXPECT_EQ(fillStyleCode("Translucent"), 1);
  EXPECT_EQ(fillStyleCode("Plaid"), 0);
  const QFont font = remarkFont({"Arial", 10, true});
  const TextSize one = measureText(font, "abc");
  // CR LF, CR and LF each end a line, and a trailing LF starts an empty fourth line. Empty text
  // has no lines.
  const TextSize three = measureText(font, "abc\r\nabcdef\rx\n");
  EXPECT_EQ(one.lines, 1);
  EXPECT_EQ(three.lines, 4);
  EXPECT_GT(three.width, one.width);
  EXPECT_EQ(measureText(font, "").lines, 0);
  // Six points from x 15 to x 5 around centre (10, 20) with radius 5. The lower half lies at y 20
  // or below in image rows and the upper half at y 20 or above.
  const QPolygonF lower = halfCircle(10, 20, 5, false), upper = halfCircle(10, 20, 5, true);
  ASSERT_EQ(lower.size(), 6);
  EXPECT_NEAR(lower[0].x(), 15, 1e-9);
  EXPECT_NEAR(lower[5].x(), 5, 1e-9);
  for (const QPointF& p : lower) EXPECT_GE(p.y(), 20 - 1e-9);
  for (const QPointF& p : upper) EXPECT_LE(p.y(), 20 + 1e-9);
}
