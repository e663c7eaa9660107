// The markup table's columns, lists, colours, type defaults and font texts.

#include "markup/FontText.h"
#include "markup/MarkupItem.h"
#include "platform/settings/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx::markup;

// There is one key per column in Column order. "Font Color" is a name in the file header, yet it
// maps to no table column: columnOfKey returns -1, and the font colour is kept as a field of its
// own.
TEST(MarkupItem, ColumnsKeysHeadersAndLists) {
  ASSERT_EQ(columnKeys().size(), Column::Count);
  EXPECT_EQ(columnKeys().at(Column::ShallowDepth), "Shallow Depth");
  EXPECT_EQ(columnKeys().at(Column::RemarkPosition), "Remark Position");
  EXPECT_EQ(columnOfKey("Font Properties"), Column::FontProperties);
  EXPECT_EQ(columnOfKey("Font Color"), -1);
  // The shown header can differ from the file key: Deep Depth is shown over two lines as "Base
  // Depth".
  EXPECT_EQ(headerText(Column::DeepDepth), "Base\nDepth");
  EXPECT_EQ(headerText(Column::Use), "Use");
  // Colour and font columns take "..." as their list rather than choices, Remark takes no list,
  // and Type offers nine bar-separated choices.
  EXPECT_EQ(columnList(Column::LineColor), "...");
  EXPECT_EQ(columnList(Column::FontProperties), "...");
  EXPECT_EQ(columnList(Column::Remark), "");
  EXPECT_EQ(columnList(Column::Type).split('|').size(), 9);
}

TEST(MarkupItem, ColoursAndTypes) {
  // Pure black is moved to rgb(1, 1, 1). rgb(0, 0, 255) equals 16711680, so rgb places its third
  // argument in the high byte.
  EXPECT_EQ(fixBlackColor(0), rgb(1, 1, 1));
  EXPECT_EQ(fixBlackColor(rgb(0, 0, 255)), 16711680);
  // White, yellow and cyan get near black as their contrast colour, and red gets white.
  for (int white : {rgb(255, 255, 255), rgb(255, 255, 0), rgb(0, 255, 255)}) EXPECT_EQ(getContrastColor(white), kNearBlack);
  EXPECT_EQ(getContrastColor(rgb(255, 0, 0)), rgb(255, 255, 255));
  // Case is ignored and text after the name is allowed: "TOP (unconformity)" is a top type.
  // "Marker" and empty text are not.
  EXPECT_TRUE(checkMUType("top"));
  EXPECT_TRUE(checkMUType("TOP (unconformity)"));
  EXPECT_FALSE(checkMUType("Marker"));
  EXPECT_FALSE(checkMUType(""));
}

TEST(MarkupItem, DefaultsByType) {
  const MarkupItem top = MarkupItem::ofType("Top");
  EXPECT_EQ(top.use, UseState::Ticked);
  EXPECT_EQ(top.left, "0");
  EXPECT_EQ(top.right, "8.25");
  EXPECT_EQ(top.remark, "Formation Top");
  EXPECT_EQ(top.lineColor, rgb(0, 0, 255));
  EXPECT_EQ(top.fillColor, kNearBlack);
  EXPECT_EQ(top.lineThickness, "Medium");
  EXPECT_EQ(top.remarkPosition, "Above Left");
  EXPECT_EQ(top.fontProperties, "Arial, 10 pt, Bold");

  const MarkupItem perf2 = MarkupItem::ofType("Perf2");
  EXPECT_EQ(perf2.lineColor, rgb(255, 0, 0));
  EXPECT_EQ(perf2.fillStyle, "Solid");
  EXPECT_EQ(perf2.remark, "4 SPF");
  EXPECT_EQ(perf2.lineThickness, "Medium");
  EXPECT_EQ(perf2.left, "2.5");
  EXPECT_EQ(perf2.right, "3.25");
  EXPECT_EQ(perf2.remarkPosition, "Right Top");

  EXPECT_EQ(MarkupItem::ofType("Perf1").fillStyle, "Circles");
  EXPECT_EQ(MarkupItem::ofType("Tubular").left, "2.6");
  EXPECT_EQ(MarkupItem::ofType("Tubular").right, "3.15");

  // A change of type resets what the earlier type set: no deep depth for a top.
  MarkupItem item = MarkupItem::ofType("Perf1");
  item.deepDepth = "1010";
  item.remark = "kept?";
  item.type = "Top (Unconformity)";
  // Editing the Type column applies the new type's defaults. A top takes no deep depth, and the
  // remark the user changed is replaced by the Top remark.
  applyEditDefaults(item, Column::Type);
  EXPECT_EQ(item.deepDepth, "");
  EXPECT_EQ(item.remark, "Formation Top");

  item.type.clear();
  item.lineStyle = "Dashed";
  item.lineThickness = "Heavy";
  // With an empty type, a line-style edit sets the type to Top, and the Dashed style forces a Thin
  // line.
  applyEditDefaults(item, Column::LineStyle);
  EXPECT_EQ(item.type, "Top");
  EXPECT_EQ(item.lineThickness, "Thin");
  item.lineStyle = "Solid";
  item.lineThickness = "Heavy";
  // A solid line keeps the thickness that was set.
  applyEditDefaults(item, Column::LineStyle);
  EXPECT_EQ(item.lineThickness, "Heavy");
}

TEST(MarkupItem, TextByColumn) {
  MarkupItem item;
  // Every column is given text, including the three that hold numbers, to show that setText
  // ignores Use, LineColor and FillColor.
  for (int c = 0; c < Column::Count; ++c) item.setText(c, QString::number(c));
  for (int c = 0; c < Column::Count; ++c) {
    const bool textColumn = c != Column::Use && c != Column::LineColor && c != Column::FillColor;
    EXPECT_EQ(item.text(c), textColumn ? QString::number(c) : QString()) << c;
  }
}

// parseFontText needs three comma-separated parts, otherwise it gives Arial, 10 pt, Normal. An
// empty name becomes Arial, "14pt" needs no space, and the size is held to 6 to 72 points ("100"
// gives 72; "2" and "x" give 6). Only the exact style Bold, in any case, is bold: "Bold Normal"
// and "Italic" are not.
TEST(FontText, ParseAndMake) {
  struct Case {
    const char* text;
    FontSpec want;
  } cases[] = {
      {"", {"Arial", 10, false}},
      {"Times", {"Arial", 10, false}},
      {"Times, 12", {"Arial", 10, false}},
      {"Times New Roman, 12 pt, Bold", {"Times New Roman", 12, true}},
      {" , 14pt, bold", {"Arial", 14, true}},
      {"Courier, 100 pt, Bold", {"Courier", 72, true}},
      {"Courier, 2 pt, Bold Normal", {"Courier", 6, false}},
      {"Courier, x, Italic", {"Courier", 6, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseFontText(c.text), c.want) << c.text;
  EXPECT_EQ(makeFontText({"Arial", 10, true}), "Arial, 10 pt, Bold");
  // An empty name and size 0 are written as Arial, 10 pt.
  EXPECT_EQ(makeFontText({"", 0, false}), "Arial, 10 pt, Normal");
  // A fractional size keeps its decimals.
  EXPECT_EQ(makeFontText({"Courier", 10.5, false}), "Courier, 10.5 pt, Normal");
  EXPECT_EQ(parseFontText(makeFontText({"Liberation Sans", 9, true})), (FontSpec{"Liberation Sans", 9, true}));
}

// readFontSetting takes either font text or a setting key, found in any case. Its fallback for
// text that is missing parts, and for size 0, is Arial, 12 pt, Bold rather than parseFontText's
// Arial, 10. Its size limit is 500 points, and "Bold Italic" is not bold.
TEST(FontText, ReadFontSetting) {
  qx::test::TempFolder dir;
  qx::SettingsStore settings(dir.file("s.ini"));
  EXPECT_EQ(readFontSetting("Arial, 10 pt, Bold"), (FontSpec{"Arial", 10, true}));
  EXPECT_EQ(readFontSetting("Arial, 10 pt, Bold Italic"), (FontSpec{"Arial", 10, false}));
  EXPECT_EQ(readFontSetting("Arial, 10 pt"), (FontSpec{"Arial", 12, true}));
  EXPECT_EQ(readFontSetting("remarkFont", &settings), (FontSpec{"Arial", 12, true}));
  settings.save("remarkFont", "Courier, 9pt, Normal");
  EXPECT_EQ(readFontSetting("REMARKFONT", &settings), (FontSpec{"Courier", 9, false}));
  EXPECT_EQ(readFontSetting("Arial, 0 pt, Bold"), (FontSpec{"Arial", 12, true}));
  EXPECT_EQ(readFontSetting("Arial, 99999 pt, Bold"), (FontSpec{"Arial", 500, true}));
}
