// The text image: its width from the field, its height of one line more than the text,
// the depth, palette and resolution of the image it is made for, and the text rows drawn
// where the lines stand.

#include "convert/TextImage.h"
#include "platform/settings/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

TEST(TextImageTest, WidthFromTheFieldOrTheImage) {
  struct Case {
    const char* field;
    double xRes;
    int imageWidth;
    int expected;
  };
  // The field is in inches, times the resolution: "2" at 200 gives 400 and "1.5" at 300 gives 450.
  // An empty, zero, negative or non-numeric field, or a zero resolution, falls back to the image
  // width. "2in" still reads as 2.
  const Case cases[] = {
      {"", 200, 500, 500},   {"2", 200, 500, 400},   {"1.5", 300, 100, 450}, {"0", 200, 500, 500},
      {"-3", 200, 500, 500}, {"abc", 200, 500, 500}, {"2", 0, 500, 500},     {"2in", 100, 50, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textImageWidth(c.field, c.xRes, c.imageWidth), c.expected) << c.field << " at " << c.xRes;
  // checkedWidthText keeps whole numbers, including "0"; a decimal or an empty field gives an
  // empty string.
  EXPECT_EQ(checkedWidthText("36"), "36");
  EXPECT_EQ(checkedWidthText("36.5"), "");
  EXPECT_EQ(checkedWidthText("0"), "0");
  EXPECT_EQ(checkedWidthText(""), "");
  // 850 pixels at 100 dpi is 8.50 inches, always with two decimals; a zero resolution gives an
  // empty string.
  EXPECT_EQ(imageWidthInches(850, 100), "8.50");
  EXPECT_EQ(imageWidthInches(850, 0), "");
}

TEST(TextImageTest, FontSettingsAndLabels) {
  TempFolder dir;
  SettingsStore settings(dir.file("s.ini"));
  struct Case {
    const char* text;
    const char* name;
    double size;
    bool bold;
  };
  // The font text is name, size and weight, separated by commas. Spaces around fields are trimmed,
  // "pt" may have a space before it, and "bold" matches in any case. With fewer than three fields
  // the result is Arial 12 bold, the same as for the key, and sizes are capped at 500.
  const Case cases[] = {
      {"Courier New, 14pt, Bold", "Courier New", 14, true},
      {" Times , 9 pt , bold ", "Times", 9, true},
      {"Arial, 10pt, Normal", "Arial", 10, false},
      {"Arial, 10pt", "Arial", 12, true},         // too few fields
      {"missingKey", "Arial", 12, true},          // the key's default
      {"Arial, 99999999pt, Bold", "Arial", 500, true},  // no absurd sizes
  };
  for (const Case& c : cases) {
    const FontSpec f = readFontSetting(c.text, settings);
    EXPECT_EQ(f.name, c.name) << c.text;
    EXPECT_EQ(f.size, c.size) << c.text;
    EXPECT_EQ(f.bold, c.bold) << c.text;
  }
  // A value stored under the key is what is read back; "Regular" means not bold.
  settings.save("textToTiffFont", "Serif, 20pt, Regular");
  EXPECT_EQ(readFontSetting("textToTiffFont", settings).size, 20);
  EXPECT_FALSE(readFontSetting("textToTiffFont", settings).bold);

  // makeFontText puts a space before "pt", writes Regular rather than Normal, and keeps a
  // fractional size.
  EXPECT_EQ(makeFontText("Courier New", 11, true), "Courier New, 11 pt, Bold");
  EXPECT_EQ(makeFontText("Arial", 10.5, false), "Arial, 10.5 pt, Regular");
  const FontSpec label = parseFontLabel("Courier New, 11 pt, Bold");
  EXPECT_EQ(label.name, "Courier New");
  EXPECT_EQ(label.size, 11);
  EXPECT_TRUE(label.bold);
  // "Normal" reads as not bold.
  EXPECT_FALSE(parseFontLabel("Arial, 10pt, Normal").bold);
}

// Whether any pixel of rows top..top+rows-1 is black.
bool inkInRows(const Raster& r, int top, int rows) {
  // Rows past the image's height are skipped. The grey test treats any dark pixel as ink, so the
  // check works at every depth and palette.
  for (int y = top; y < top + rows && y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      if (qGray(r.pixel(x, y)) < 128) return true;
  return false;
}

TEST(TextImageTest, ThreeLinesMakeAnImageOfFourLineHeightsWithTextInTheFirstThree) {
  FontSpec font;
  font.name = "DejaVu Sans";
  font.size = 10;
  // Each depth the image may have must come back unchanged.
  for (int bits : {1, 4, 8, 12, 24}) {
    TextCanvas canvas;
    canvas.width = 400;
    canvas.bits = bits;
    canvas.xRes = canvas.yRes = 200;
    TextImageLayout layout;
    const Raster r = makeTextImage("First line\nSecond\nThird line here", font, canvas, &layout);
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(r.bits(), bits);
    EXPECT_EQ(r.width(), 400);
    EXPECT_EQ(layout.lines, 3);
    // Three text lines plus one empty line make four line heights.
    EXPECT_EQ(r.height(), 4 * layout.lineHeight);
    EXPECT_EQ(r.xRes(), 200);
    // 10 pt at 200 dots per inch: about 28 dots a line.
    EXPECT_GE(layout.lineHeight, 25);
    EXPECT_LE(layout.lineHeight, 40);
    for (int line = 0; line < 3; ++line) EXPECT_TRUE(inkInRows(r, line * layout.lineHeight, layout.lineHeight)) << bits;
    // The extra fourth line must stay blank.
    EXPECT_FALSE(inkInRows(r, 3 * layout.lineHeight, layout.lineHeight)) << bits;
    // The far right of the first row is background, so the text does not reach the edge there.
    EXPECT_EQ(qGray(r.pixel(399, 0)), 255);
  }
}

TEST(TextImageTest, LongLinesWrapAtTheImageWidthInsteadOfBeingCut) {
  FontSpec font;
  font.name = "DejaVu Sans";
  font.size = 10;
  TextCanvas canvas;
  canvas.width = 150;
  canvas.xRes = canvas.yRes = 100;
  const QString text = "many words that will never fit on one line of a narrow image";
  const TextImageLayout layout = layoutTextImage(text, font, canvas);
  // 150 pixels at 100 dpi is 1.5 inches, too narrow for the sentence, so it wraps into more than
  // two lines.
  EXPECT_GT(layout.lines, 2);
  TextImageLayout drawn;
  const Raster r = makeTextImage(text, font, canvas, &drawn);
  // layoutTextImage predicts the line count and height that makeTextImage then draws.
  EXPECT_EQ(drawn.lines, layout.lines);
  EXPECT_EQ(r.height(), layout.height);
  // The last wrapped line has ink, so no text was cut off.
  EXPECT_TRUE(inkInRows(r, (layout.lines - 1) * layout.lineHeight, layout.lineHeight));
}

TEST(TextImageTest, ThePaletteOfTheImageIsKeptAndTheGroundIsWhite) {
  TextCanvas canvas;
  canvas.width = 60;
  canvas.bits = 8;
  QVector<QRgb> palette(256);
  // The palette is inverted, so entry 0 is white.
  for (int i = 0; i < 256; ++i) palette[i] = qRgb(255 - i, 255 - i, 255 - i);  // inverted grey
  canvas.palette = palette;
  const Raster r = makeTextImage("", FontSpec{}, canvas);
  EXPECT_EQ(r.palette(), palette);
  // The background pixel is index 0, so the palette is kept as given and the background uses its
  // white entry.
  EXPECT_EQ(r.pixelIndex(5, 5), 0u);  // white is entry 0 of this palette
  // Even empty text gives an image two line heights tall.
  EXPECT_EQ(r.height(), 2 * layoutTextImage("", FontSpec{}, canvas).lineHeight);
}

TEST(TextImageTest, ImpossibleImagesThrowInsteadOfCrashing) {
  TextCanvas canvas;
  canvas.width = 0;
  // A zero width throws rather than producing an image.
  EXPECT_ANY_THROW(makeTextImage("x", FontSpec{}, canvas));
  canvas.width = 100;
  canvas.yRes = 600;
  // 200000 lines at 600 dpi would need an impossible height, and the call throws instead of trying
  // to allocate it.
  EXPECT_ANY_THROW(makeTextImage(QString(200000, QLatin1Char('\n')), FontSpec{}, canvas));
}

}  // namespace
}  // namespace qx::test
