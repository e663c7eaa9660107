#pragma once
// The table of the file properties window, apart from the window: 13 rows of 4 columns
// in a grid model. Column 1 holds the file's stored values (some editable), column 2
// values computed from column 1, column 3 those of the image in memory. Rows 5 to 12
// keep the text they were filled with as the cell's data, so that an edit shows as a
// difference (compared without regard to case).

#include "platform/grid/GridModel.h"

#include <QString>
#include <optional>

namespace qx {

namespace PropRow {
constexpr int FileSize = 1;
constexpr int Type = 2;
constexpr int Width = 3;
constexpr int Height = 4;
constexpr int Depth = 5;
constexpr int DpiX = 6;
constexpr int DpiY = 7;
constexpr int LogicalWidth = 8;
constexpr int LogicalHeight = 9;
constexpr int WellName = 10;
constexpr int Comments = 11;
constexpr int AlignMarker = 12;
constexpr int Count = 13;
}  // namespace PropRow

// What column 3 shows of the image in memory.
struct MemoryImage {
  int width = 0;
  int height = 0;
  int bits = 0;
  double xRes = 0;
  double yRes = 0;
};

class FileProperties {
 public:
  explicit FileProperties(GridModel& grid) : grid_(grid) {}

  // Packed RGB colours of the table.
  static constexpr int kCyan = 255 * 256 + 255 * 65536;
  static constexpr int kGrey = 224 + 224 * 256 + 224 * 65536;
  static constexpr int kWhite = 255 + 255 * 256 + 255 * 65536;
  static constexpr int kLightYellow = 255 + 255 * 256 + 128 * 65536;

  // Fills the table for the file (setupPrd); false when the file does not exist (only
  // the header row is filled then). current: the image of the current pane, when any.
  bool setup(const QString& path, const std::optional<MemoryImage>& current);
  // Column 2 of rows 6 to 9 and the colours of column 1 of rows 6 and 7.
  void computeDPIfromWidth();

  int formatCode() const { return grid_.userData(PropRow::Type, 1).toInt(); }
  int formatClass() const;
  // Whether row's column 1 differs from the text it was filled with (any case).
  bool edited(int row) const;

  // The list of the cell's editor ("" none; "A|B" list only; "|A|B" editable list).
  static QString listFor(int row, int col);
  // Filters a key typed into the cell editor: the key to keep, or 0 to swallow it.
  static int filterEditKey(int row, int col, const QString& editText, int key);
  // After an edit of column 1 of row: row 5 shows its colour count, rows 6 and 7 are
  // brought into 10..600, the computed values follow.
  void afterEdit(int row);

  // Tooltip over a cell ("" none).
  static QString tooltip(int row, int col);

 private:
  GridModel& grid_;
  double number(int row) const;
};

}  // namespace qx
