// The properties table apart from the window: filling from a file and an image in memory,
// computed values and their colours, editing rules, and the file type names.

#include "imagefiles/FileProperties.h"
#include "imagefiles/FileTypeNames.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// A white 1-bit TIFF of the size with the logical size text in comment 0.
QString logImage(const test::TempFolder& dir, int width, int height, double dpi, const QString& logical) {
  // Checks the properties table through the grid model alone, without its window. logImage writes
  // a 1-bit TIFF whose comment 0 holds the logical size as width^height, and whose comment 3 holds
  // the well name. setup fills column 1 with the stated values from the file, column 2 with values
  // computed from them, and column 3 from the image in memory when one is given. After each cell
  // change, afterEdit recomputes the table, and edited compares a cell with what was loaded.
  const QString path = dir.file(QStringLiteral("log.tif"));
  Raster image(width, height, 1);
  image.fill(qRgb(255, 255, 255));
  image.setResolution(dpi, dpi);
  imageio::SaveOptions options;
  options.comments[0] = logical;
  options.comments[3] = QStringLiteral("North 1");
  imageio::save(image, path, FileFormat::TiffG4, 1, options);
  return path;
}

TEST(FileProperties, StatedResolutionAgainstTheLogicalSize) {
  test::TempFolder dir;
  const struct {
    double dpi;
    const char* computedDpi;
    const char* computedWidth;
    int colour;
  } cases[] = {{300, "300", "8.000", FileProperties::kWhite}, {72, "300", "33.333", FileProperties::kLightYellow}};
  for (const auto& c : cases) {
    const QString path = logImage(dir, 2400, 36000, c.dpi, QStringLiteral("8^120"));
    GridModel grid;
    FileProperties table(grid);
    ASSERT_TRUE(table.setup(path, MemoryImage{2400, 36000, 1, 300, 300}));
    EXPECT_EQ(grid.text(PropRow::LogicalWidth, 1), QStringLiteral("8"));
    EXPECT_EQ(grid.text(PropRow::LogicalHeight, 1), QStringLiteral("120"));
    // Both axes agree here because 36000 / 120 is also 300.
    EXPECT_EQ(grid.text(PropRow::DpiX, 2), QLatin1String(c.computedDpi)) << c.dpi;
    EXPECT_EQ(grid.text(PropRow::DpiY, 2), QLatin1String(c.computedDpi)) << c.dpi;
    EXPECT_EQ(grid.text(PropRow::LogicalWidth, 2), QLatin1String(c.computedWidth)) << c.dpi;
    EXPECT_EQ(grid.backColor(PropRow::DpiX, 1), c.colour) << c.dpi;
    EXPECT_EQ(grid.backColor(PropRow::DpiY, 1), c.colour) << c.dpi;
    // Column 3 is built from the MemoryImage, 2400 / 300 = 8, and is printed with two decimals
    // instead of the three used in column 2.
    EXPECT_EQ(grid.text(PropRow::LogicalWidth, 3), QStringLiteral("8.00"));
    EXPECT_EQ(grid.text(PropRow::LogicalHeight, 3), QStringLiteral("120.00"));
    EXPECT_EQ(grid.text(PropRow::WellName, 1), QStringLiteral("North 1"));
    EXPECT_EQ(grid.text(PropRow::Type, 1), QStringLiteral("TIFF (CCITT Group 4)"));
    EXPECT_EQ(grid.text(0, 3), QStringLiteral("Current Image"));
    EXPECT_TRUE(grid.isRowHidden(PropRow::AlignMarker));
    // The colours come from the class's constants, so the test needs no raw colour values.
    EXPECT_EQ(grid.backColor(PropRow::FileSize, 3), FileProperties::kCyan);
    EXPECT_EQ(grid.backColor(PropRow::Width, 1), FileProperties::kGrey);
  }
}

TEST(FileProperties, EditsClampRecomputeAndCompareWithoutCase) {
  test::TempFolder dir;
  GridModel grid;
  FileProperties table(grid);
  // With std::nullopt for the image in memory, column 3 stays empty.
  ASSERT_TRUE(table.setup(logImage(dir, 2400, 36000, 300, QStringLiteral("8.25^11")), std::nullopt));
  EXPECT_EQ(grid.text(PropRow::LogicalWidth, 1), QStringLiteral("8.25"));
  EXPECT_EQ(grid.text(PropRow::LogicalHeight, 1), QStringLiteral("11"));
  EXPECT_EQ(grid.text(PropRow::Width, 3), QString());  // no image in memory

  // A typed resolution is held to the range 10 to 600: 700 becomes 600, giving 2400 / 600 = 4.000,
  // and 5 becomes 10, giving 240.000. Either way the cell counts as edited.
  for (const auto& [typed, kept, width] : {std::tuple{"700", "600", "4.000"}, {"5", "10", "240.000"}}) {
    grid.setText(PropRow::DpiX, 1, QLatin1String(typed));
    table.afterEdit(PropRow::DpiX);
    EXPECT_EQ(grid.text(PropRow::DpiX, 1), QLatin1String(kept));
    EXPECT_EQ(grid.text(PropRow::LogicalWidth, 2), QLatin1String(width));
    EXPECT_TRUE(table.edited(PropRow::DpiX));
  }
  grid.setText(PropRow::Depth, 1, QStringLiteral("4"));
  table.afterEdit(PropRow::Depth);
  // The derived text is 2^4 colours.
  EXPECT_EQ(grid.text(PropRow::Depth, 2), QStringLiteral("(16 colors)"));

  // No afterEdit call is needed: edited reads the cell directly, and a change of letter case alone
  // does not count.
  grid.setText(PropRow::WellName, 1, QStringLiteral("NORTH 1"));
  EXPECT_FALSE(table.edited(PropRow::WellName));
  // Emptying the logical width leaves nothing to divide by, so the computed resolution is blank
  // and the stated one is marked as not matching.
  grid.setText(PropRow::LogicalWidth, 1, QString());
  table.afterEdit(PropRow::LogicalWidth);
  EXPECT_EQ(grid.text(PropRow::DpiX, 2), QString());  // a failed division leaves it empty
  EXPECT_EQ(grid.backColor(PropRow::DpiX, 1), FileProperties::kLightYellow);
}

TEST(FileProperties, EditorListsAndKeys) {
  // The resolution list starts with an empty entry, and a well name has no list, so it gets a
  // free-text editor.
  EXPECT_EQ(FileProperties::listFor(PropRow::Depth, 1), QStringLiteral("1|4|8|24"));
  EXPECT_EQ(FileProperties::listFor(PropRow::DpiY, 1), QStringLiteral("|72|75|150|203|196|300"));
  EXPECT_EQ(FileProperties::listFor(PropRow::WellName, 1), QString());
  const struct {
    int row, col;
    const char* text;
    char key;
    bool kept;
  } cases[] = {{PropRow::DpiX, 1, "", '7', true},       {PropRow::DpiX, 1, "", '.', false},
               {PropRow::LogicalWidth, 1, "8", '.', true}, {PropRow::LogicalWidth, 1, "8.2", '.', false},
               {PropRow::WellName, 1, "", 'A', true},   {PropRow::WellName, 1, "", '|', false},
               {PropRow::Width, 1, "", '7', false},     {PropRow::WellName, 2, "", 'A', false}};
  // A nonzero return keeps the key. Resolutions take digits only, and logical sizes take a single
  // decimal point. Names refuse the bar, which separates the fields packed into JPEG comments.
  // Width in column 1 and any cell outside column 1 refuse every key.
  for (const auto& c : cases)
    EXPECT_EQ(FileProperties::filterEditKey(c.row, c.col, QLatin1String(c.text), c.key) != 0, c.kept)
        << c.row << " " << c.key;
  EXPECT_EQ(FileProperties::tooltip(PropRow::DpiX, 2), QStringLiteral("Width(bits)/Logical Width"));
  EXPECT_EQ(FileProperties::tooltip(PropRow::DpiX, 1), QString());
}

TEST(FileProperties, MissingFileGivesAnEmptyTable) {
  GridModel grid;
  FileProperties table(grid);
  // setup fails but still writes the header row, so the table shows titles with empty cells.
  EXPECT_FALSE(table.setup(QStringLiteral("/no/such/file.tif"), std::nullopt));
  EXPECT_EQ(grid.text(0, 1), QStringLiteral("Value"));
  EXPECT_EQ(grid.text(PropRow::FileSize, 0), QString());
}

TEST(FileTypeNames, LookUpByLeadingNumber) {
  test::TempFolder dir;
  const QString db = dir.file(QStringLiteral("filetype.db"));
  // Each line is read as a leading number followed by a name after a blank. Surrounding spaces and
  // CR are trimmed, so 87abc still gives 87. The line noblank and the empty line are skipped, and
  // a number or file that is not found gives an empty string.
  test::writeBytes(db, "  29 Fax G4  \r\nnoblank\n\n87abc PackBits TIFF\n3 Plain\n");
  EXPECT_EQ(fileTypeName(29, db), QStringLiteral("Fax G4"));
  EXPECT_EQ(fileTypeName(87, db), QStringLiteral("PackBits TIFF"));
  EXPECT_EQ(fileTypeName(6, db), QString());
  EXPECT_EQ(fileTypeName(3, dir.file(QStringLiteral("none.db"))), QString());
}

}  // namespace
}  // namespace qx
