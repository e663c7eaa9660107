#pragma once
// The preferences table: one row per setting of section "Settings", captions in column 0
// and the stored texts in column 1, read from and written to the settings store. The
// table acts on a grid model, so that it needs no window.

#include <QString>
#include <QVector>

namespace qx {

class GridModel;
class SettingsStore;

namespace PrefRow {
constexpr int Bits = 1;
constexpr int DpiX = 2;
constexpr int DpiY = 3;
constexpr int LogicalWidth = 4;
constexpr int FileMaint = 5;
constexpr int WarnSize = 6;
constexpr int Compress = 7;
constexpr int CompressSize = 8;
constexpr int SegmentOption = 9;
constexpr int Count = 10;  // the header row included
}  // namespace PrefRow

struct PreferenceItem {
  QString caption;
  QString key;           // the setting written
  QString defaultValue;  // shown when the setting was never stored
  QString list;          // drop-down list ("A|B|C"), empty for a text cell
  int keyMode = -1;      // key filter of the cell editor (KeyMode), -1 any key
};

// The nine rows, row 1 first.
const QVector<PreferenceItem>& preferenceItems();

// Fills the table from the settings: 2 columns, 10 rows, header "Item" and "Properties",
// the captions, the stored texts (or defaults) and the check box of row 7, row 8 hidden
// unless it is ticked.
void setupPrd(GridModel& prd, const SettingsStore& settings);
// Writes every row to its setting as the text shown; row 7 as "Yes" or "No".
void savePRD(const GridModel& prd, SettingsStore& settings);
// Row 8 is shown exactly when the check box of row 7 is ticked.
void showCompressSizeRow(GridModel& prd);
bool compressSizeRowHidden(const GridModel& prd);
// Shown under the table while row 7 is ticked: black-and-white images are always held at
// one bit per pixel and never in a smaller form, so "compress1bit" and "compressSize" are
// kept in the settings but change nothing here.
QString compressionNote();
// Whether the stored "compress1bit" is "Yes" (any case).
bool compressSettingOn(const SettingsStore& settings);
// The list of the cell (row, 1) about to be edited: rows 1, 5 and 9 have drop-down lists.
QString preferenceList(int row);
// A key typed into the editor of (row, 1) holding text: the key to use, 0 to drop it.
int filterPreferenceKey(int row, const QString& text, int key);

}  // namespace qx
