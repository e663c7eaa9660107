/*
 * Checks the settings helpers: an INI store on disk whose keys ignore case, lenient and strict
 * number parsing, path splitting, key filtering for typed fields, and restoring a saved window
 * placement against the screen size.
 */
#include "platform/settings/KeyFilter.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(SettingsStore, KeysCompareWithoutRegardToCaseAndAbsentKeysGiveTheDefault) {
  test::TempFolder dir;
  {
    SettingsStore s(dir.file("q.ini"));
    EXPECT_EQ(s.get("warnImageSize", "50"), "50");
    s.save("Splicegap", "0.5");
    s.saveSetting(Section::WindowSize, "prop_window", "0|1|2|3000|4000");
    EXPECT_EQ(s.get("splicegap"), "0.5");
    s.save("warnimageSize", "80");
    EXPECT_EQ(s.get("warnImageSize"), "80");
  }
  // This store opens only after the first one's scope has ended, so it sees only what reached the
  // file.
  SettingsStore again(dir.file("q.ini"));
  EXPECT_EQ(again.get("SPLICEGAP"), "0.5") << "stored on disk";
  EXPECT_EQ(again.getSetting(Section::WindowSize, "Prop_Window"), "0|1|2|3000|4000");
  EXPECT_EQ(again.getSetting(Section::Settings, "prop_window", "none"), "none") << "sections are apart";
}

TEST(SettingsStore, KeysWrittenByHandInAnyCaseAreFoundAndReplacedOnSave) {
  test::TempFolder dir;
  test::writeBytes(dir.file("q.ini"), "[Settings]\nwarnImageSize=1\nDPIComp=1\n[WINDOWSIZE]\nProp_Window=0|1|2|3|4\n");
  SettingsStore s(dir.file("q.ini"));
  EXPECT_EQ(s.get("warnimagesize"), "1");
  EXPECT_EQ(s.get("WARNIMAGESIZE"), "1");
  EXPECT_EQ(s.get("dpicomp", "0"), "1");
  EXPECT_EQ(s.getSetting(Section::WindowSize, "prop_window"), "0|1|2|3|4");
  // Saving under a new spelling replaces the hand-written key rather than adding a second one.
  // After sync the file is expected to hold the key once, in lower case.
  s.save("warnimageSize", "80");
  s.sync();
  EXPECT_EQ(s.get("warnImageSize"), "80");
  const QByteArray file = test::readBytes(dir.file("q.ini"));
  EXPECT_FALSE(file.contains("warnImageSize")) << "the old spelling gives way: " << file.constData();
  EXPECT_EQ(file.count("warnimagesize"), 1);
}

TEST(SettingsStore, LenientNumbers) {
  const struct { const char* text; double value; } cases[] = {
      {"12pt", 12}, {"  7.5 in", 7.5}, {"-3", -3}, {"+4.", 4}, {"1.2.3", 1.2}, {".5", 0.5},
      {"abc", 0}, {"", 0}, {"-", 0}, {" - 2", 0},
      // Beyond a 32-bit integer: the nearest end, so that readers may convert to int.
      {"99999999999999999999", 2147483647}, {"-4294967296.5", -2147483647}, {"2147483647", 2147483647},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
  // 400 nines exceed the range of a double and still give the upper end.
  EXPECT_DOUBLE_EQ(leadingNumber(QString(400, QLatin1Char('9'))), 2147483647) << "beyond a double";
  bool ok = true;
  // Trailing text makes strictInteger fail, while surrounding spaces are accepted.
  strictInteger("1x", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(strictInteger(" 1 ", &ok), 1);
  EXPECT_TRUE(ok);
}

TEST(PathHelpers, PartsOfPaths) {
  EXPECT_EQ(folderOf("/logs/a.tif"), "/logs/");
  EXPECT_EQ(folderOf(" /logs/ "), "/logs/");
  EXPECT_EQ(folderOf("report.tif"), "");
  EXPECT_EQ(fileNameOf("/logs/a.tif"), "a.tif");
  EXPECT_EQ(fileNameOf("/logs/"), "");
  EXPECT_EQ(fileNameOf("a.tif"), "a.tif");
  // A 250-character name comes back cut to 200 characters.
  EXPECT_EQ(fileNameOf("/x/" + QString(250, 'n')).size(), 200);
  EXPECT_EQ(extensionOf("/logs/a.TIF"), "TIF");
  EXPECT_EQ(extensionOf("/logs/name."), "");
  EXPECT_EQ(extensionOf("/logs/noext"), "");
  EXPECT_EQ(extensionOf("/my.logs/noext"), "") << "a dot in a folder is no extension";
  EXPECT_EQ(changeExtension("scan.tif", ".ann"), "scan.ann");
  EXPECT_EQ(changeExtension("scan", "tif"), "scan.tif");
  EXPECT_EQ(changeExtension("/my.logs/scan", "tif"), "/my.logs/scan.tif");
  EXPECT_EQ(changeExtension("scan.tif", ""), "scan.tif");
  EXPECT_EQ(changeExtension("scan.tif", "."), "scan..") << "a lone dot is kept as the extension";
  // By these cases, the third value is checked against the range of the first two, in either
  // order, ends included: 3 lies within 5..1 and 5 within 1..5, but 6 does not.
  EXPECT_TRUE(isBetween(5, 1, 3));
  EXPECT_TRUE(isBetween(1, 5, 5));
  EXPECT_FALSE(isBetween(1, 5, 6));
  EXPECT_FALSE(fileExists(""));
  EXPECT_TRUE(fileExists(test::programFolder()));
}

TEST(KeyFilter, ModesAndSecondDot) {
  EXPECT_EQ(filterKey('5', KeyMode::Digits), '5');
  EXPECT_EQ(filterKey('.', KeyMode::Digits), 0);
  EXPECT_EQ(filterKey('-', KeyMode::UnsignedDecimal), 0);
  EXPECT_EQ(filterKey('-', KeyMode::SignedDecimal), '-');
  EXPECT_EQ(filterKey('a', KeyMode::FreeText), 'a');
  for (int key : {int('['), int(']'), int('~'), int('|'), 300}) EXPECT_EQ(filterKey(key, KeyMode::FreeText), 0) << key;
  // Backspace, Tab, Enter, Esc and Delete pass in every mode: a filtered field can be
  // corrected, confirmed, left and closed.
  for (int mode : {KeyMode::UnsignedDecimal, KeyMode::SignedDecimal, KeyMode::FreeText, KeyMode::Digits})
    for (int key : {8, 9, 13, 27, 127}) EXPECT_EQ(filterKey(key, mode), key) << "mode " << mode << " key " << key;

  // Typing 1 . 2 . 3 into an unsigned decimal field leaves 1.23.
  QString field;
  for (QChar c : QStringLiteral("1.2.3")) {
    // filterKey returns 0 for keys the mode forbids, and rejectSecondDot turns a dot into 0 once
    // the field holds one. So 1, ., 2 are kept, the second dot is dropped and 3 gives 1.23.
    const int key = rejectSecondDot(field, filterKey(c.unicode(), KeyMode::UnsignedDecimal));
    if (key) field += QChar(key);
  }
  EXPECT_EQ(field, "1.23");
}

TEST(WindowPlacement, RestoreRules) {
  const int sw = 19200, sh = 10800;
  using A = WindowPlacement::Action;
  // Empty text, a width of 400 or a height of 499 centres the window. State 1 or 2, or a missing
  // field, maximises it. A position off the screen goes back to 0, and a size larger than the
  // screen is cut to it, even for values beyond an int.
  const struct { const char* text; A action; QRect rect; } cases[] = {
      {"", A::Center, {}},
      {"0|100|100|400|3000", A::Center, {}},
      {"0|100|100|3000|499", A::Center, {}},
      {"2|0|0|9000|7000", A::Maximize, {}},
      {"1|0|0|9000|7000", A::Maximize, {}},
      {"0|-50|99999|6000|4000", A::Normal, QRect(0, 0, 6000, 4000)},
      {"0|100|200|30000|4000", A::Normal, QRect(0, 200, sw, 4000)},
      {"0|100|200|3000", A::Maximize, {}},
      {"0|1230|840|7305|6795", A::Normal, QRect(1230, 840, 7305, 6795)},
      {"0|-99999999999|99999999999|99999999999|99999999999", A::Normal, QRect(0, 0, sw, sh)},
  };
  for (const auto& c : cases) {
    const WindowPlacement p = placementFromText(c.text, sw, sh);
    EXPECT_EQ(p.action, c.action) << c.text;
    if (c.action == A::Normal) {
      EXPECT_EQ(p.rect, c.rect) << c.text;
    }
  }
  // Writing a placement gives the same state|x|y|width|height text that placementFromText reads.
  EXPECT_EQ(windowPlacementText(0, QRect(1230, 840, 7305, 6795)), "0|1230|840|7305|6795");
}
