// The preferences table: what a first opening shows, the key filters of the cells,
// row 8 following the check box, and OK writing every row.

#include "platform/grid/GridModel.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/SettingsStore.h"
#include "prefs/Preferences.h"
#include "support/TestSupport.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Row 0 is the header, so only rows 1 and up are collected.
QStringList column(const GridModel& g, int col) {
  QStringList out;
  for (int row = 1; row < g.rows(); ++row) out << g.text(row, col);
  return out;
}

// A settings file with no keys gives a header row plus nine rows. The Compress cell has an
// unchecked box and no text, and the size row below it stays hidden until the box is ticked.
TEST(PreferencesTest, AFirstOpeningShowsTheDefaults) {
  TempFolder dir;
  SettingsStore settings(dir.file("s.ini"));
  GridModel prd;
  setupPrd(prd, settings);
  EXPECT_EQ(prd.rows(), 10);
  EXPECT_EQ(prd.cols(), 2);
  EXPECT_EQ(prd.text(0, 0), "Item");
  EXPECT_EQ(prd.text(0, 1), "Properties");
  EXPECT_EQ(column(prd, 0),
            QStringList({"Display Color Depth ", "Display DPI X", "Display DPI Y", "Logical Image Width (in)",
                         "File Segment Cleanup Options", "Warn when image larger than (MBytes)",
                         "Compress in memory while loading (B/W only) ", "Only Compress when bigger than (bytes)",
                         "Segment Options"}));
  EXPECT_EQ(column(prd, 1), QStringList({"8", "75", "75", "8.25", "Delete All Segments", "50", "", "20000000",
                                         "Preview, Don't Add"}));
  EXPECT_EQ(prd.checkBox(PrefRow::Compress, 1), CheckBoxState::Unchecked);
  EXPECT_TRUE(prd.isRowHidden(PrefRow::CompressSize));
}

// A stored "yes" reads as a ticked box and is written back as "Yes". Keys are spelled with
// different letter case in this file and in PrefsWindowTest and still match, so the store compares
// them regardless of case.
TEST(PreferencesTest, OkWritesEveryRowAndTheCheckBoxAsYesOrNo) {
  TempFolder dir;
  SettingsStore settings(dir.file("s.ini"));
  settings.save("compress1bit", "yes");
  settings.save("DEF_DPIX", "300");
  GridModel prd;
  setupPrd(prd, settings);
  EXPECT_EQ(prd.checkBox(PrefRow::Compress, 1), CheckBoxState::Checked);
  EXPECT_FALSE(prd.isRowHidden(PrefRow::CompressSize));
  EXPECT_EQ(prd.text(PrefRow::DpiX, 1), "300");

  // Without edits every setting is written, warnImageSize = 50 among them.
  savePRD(prd, settings);
  EXPECT_EQ(settings.get("warnimageSize"), "50");
  EXPECT_EQ(settings.get("compress1bit"), "Yes");
  EXPECT_EQ(settings.get("DEF_BITS"), "8");
  EXPECT_EQ(settings.get("segmentOption"), "Preview, Don't Add");
  EXPECT_EQ(settings.get("DEF_LogicalWidth"), "8.25");

  prd.setCheckBox(PrefRow::Compress, 1, CheckBoxState::Unchecked);
  // Changing the box in the model does not hide the size row by itself; showCompressSizeRow has to
  // be called afterwards.
  showCompressSizeRow(prd);
  EXPECT_TRUE(prd.isRowHidden(PrefRow::CompressSize));
  prd.setText(PrefRow::Bits, 1, "24");
  // Saving does not check the width, so any text is written unchanged.
  prd.setText(PrefRow::LogicalWidth, 1, "not a number");  // stored as typed
  savePRD(prd, settings);
  EXPECT_EQ(settings.get("compress1bit"), "No");
  EXPECT_EQ(settings.get("DEF_BITS"), "24");
  EXPECT_EQ(settings.get("DEF_LogicalWidth"), "not a number");
}

TEST(PreferencesTest, ListsAndKeyFiltersOfTheRows) {
  // A list is its choices joined with '|'; rows typed freely have an empty list.
  EXPECT_EQ(preferenceList(PrefRow::Bits), "1|4|8|12|24");
  EXPECT_EQ(preferenceList(PrefRow::FileMaint), "Delete All Segments|Keep All");
  EXPECT_EQ(preferenceList(PrefRow::SegmentOption), "Preview, Don't Add|Preview + Add|No Preview, Just Add");
  for (int row : {PrefRow::DpiX, PrefRow::LogicalWidth, PrefRow::WarnSize, PrefRow::CompressSize})
    EXPECT_EQ(preferenceList(row), "") << row;

  struct Case {
    int row;
    const char* text;
    char key;
    bool passes;
  };
  // filterPreferenceKey returns 0 to refuse a key. The DPI and warning rows take digits only. The
  // width row takes '.' and even 'x', and the compress-size row takes letters. Backspace (8)
  // passes on every row.
  const Case cases[] = {
      {PrefRow::DpiX, "", '7', true},          {PrefRow::DpiX, "7", 'a', false},
      {PrefRow::DpiY, "7", '.', false},        {PrefRow::WarnSize, "1", '.', false},
      {PrefRow::WarnSize, "1", '5', true},     {PrefRow::LogicalWidth, "8", '.', true},
      {PrefRow::LogicalWidth, "8.2", 'x', true}, {PrefRow::CompressSize, "", 'k', true},
      {PrefRow::DpiX, "1", char(8), true},     // backspace always passes
  };
  for (const Case& c : cases)
    EXPECT_EQ(filterPreferenceKey(c.row, c.text, c.key) != 0, c.passes) << c.row << " " << c.text << " " << c.key;
  // Typing "1.5" into the warning row gives "15".
  QString typed;
  // Each key is checked against the text typed so far, the way an editor would, so the refused '.'
  // leaves "15".
  for (char k : {'1', '.', '5'})
    if (filterPreferenceKey(PrefRow::WarnSize, typed, k)) typed += QChar(k);
  EXPECT_EQ(typed, "15");
}

}  // namespace
}  // namespace qx::test
