/*
 * Lays out the preferences grid and moves its values to and from the settings store.
 * preferenceItems lists the rows in order, so item i fills grid row i + 1 below the header row.
 * setupPrd fills the grid from the settings and savePRD writes it back. The Compress row is a
 * check box stored as "Yes" or "No", and it controls whether the CompressSize row is shown.
 * preferenceList and filterPreferenceKey give an editor the choice list and the key check of a
 * row.
 */
#include "prefs/Preferences.h"

#include "platform/grid/GridModel.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/SettingsStore.h"

namespace qx {

const QVector<PreferenceItem>& preferenceItems() {
  // The order here must match PrefRow: row r shows items[r - 1]; a list value such as
  // "1|4|8|12|24" gives the row's choices.
  static const QVector<PreferenceItem> items = {
      {QStringLiteral("Display Color Depth "), QStringLiteral("DEF_BITS"), QStringLiteral("8"),
       QStringLiteral("1|4|8|12|24")},
      {QStringLiteral("Display DPI X"), QStringLiteral("DEF_DPIX"), QStringLiteral("75"), {}, KeyMode::Digits},
      {QStringLiteral("Display DPI Y"), QStringLiteral("DEF_DPIY"), QStringLiteral("75"), {}, KeyMode::Digits},
      {QStringLiteral("Logical Image Width (in)"), QStringLiteral("DEF_LogicalWidth"), QStringLiteral("8.25"), {}},
      {QStringLiteral("File Segment Cleanup Options"), QStringLiteral("DEF_FileMaint"),
       QStringLiteral("Delete All Segments"), QStringLiteral("Delete All Segments|Keep All")},
      {QStringLiteral("Warn when image larger than (MBytes)"), QStringLiteral("warnImageSize"), QStringLiteral("50"), {},
       KeyMode::Digits},
      {QStringLiteral("Compress in memory while loading (B/W only) "), QStringLiteral("compress1bit"),
       QStringLiteral("No"), {}},
      {QStringLiteral("Only Compress when bigger than (bytes)"), QStringLiteral("compressSize"),
       QStringLiteral("20000000"), {}},
      {QStringLiteral("Segment Options"), QStringLiteral("segmentOption"), QStringLiteral("Preview, Don't Add"),
       QStringLiteral("Preview, Don't Add|Preview + Add|No Preview, Just Add")},
  };
  return items;
}

QString compressionNote() {
  return QStringLiteral("Black-and-white images are always held in memory packed at one bit per pixel and are "
                        "not compressed further, so this setting changes nothing.");
}

bool compressSettingOn(const SettingsStore& settings) {
  return settings.get(QStringLiteral("compress1bit"), QStringLiteral("No")).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

void setupPrd(GridModel& prd, const SettingsStore& settings) {
  prd.setCols(2);
  // PrefRow::Count counts the header row too, so the grid has one row more than the last item
  // index.
  prd.setRows(PrefRow::Count);
  prd.setFixedRows(1);
  prd.setFixedCols(1);
  prd.setText(0, 0, QStringLiteral("Item"));
  prd.setText(0, 1, QStringLiteral("Properties"));
  const QVector<PreferenceItem>& items = preferenceItems();
  for (int row = 1; row < PrefRow::Count; ++row) {
    const PreferenceItem& item = items[row - 1];
    prd.setText(row, 0, item.caption);
    // The Compress row's text is cleared so that only its check box shows its state.
    if (row == PrefRow::Compress) {
      const bool on = compressSettingOn(settings);
      prd.setText(row, 1, QString());
      prd.setCheckBox(row, 1, on ? CheckBoxState::Checked : CheckBoxState::Unchecked);
    } else {
      prd.setText(row, 1, settings.get(item.key, item.defaultValue));
    }
  }
  // Runs last because it reads the check box that was set in the loop above.
  showCompressSizeRow(prd);
}

void savePRD(const GridModel& prd, SettingsStore& settings) {
  const QVector<PreferenceItem>& items = preferenceItems();
  for (int row = 1; row < PrefRow::Count; ++row) {
    const PreferenceItem& item = items[row - 1];
    // Every row is saved, including a hidden CompressSize row, whose text keeps its last value.
    if (row == PrefRow::Compress)
      settings.save(item.key, prd.checkBox(row, 1) == CheckBoxState::Checked ? QStringLiteral("Yes") : QStringLiteral("No"));
    else
      settings.save(item.key, prd.text(row, 1));
  }
}

// Any state other than Checked hides the row, including a cell with no check box.
bool compressSizeRowHidden(const GridModel& prd) {
  return prd.checkBox(PrefRow::Compress, 1) != CheckBoxState::Checked;
}

void showCompressSizeRow(GridModel& prd) {
  const bool hidden = compressSizeRowHidden(prd);
  // The row is changed only when its hidden state differs, so an unchanged grid gets no redundant
  // call.
  if (prd.isRowHidden(PrefRow::CompressSize) != hidden) prd.setRowHidden(PrefRow::CompressSize, hidden);
}

QString preferenceList(int row) {
  if (row < 1 || row >= PrefRow::Count) return {};
  return preferenceItems()[row - 1].list;
}

int filterPreferenceKey(int row, const QString& text, int key) {
  // Rows outside the item range, such as the header, let every key through unchanged.
  if (row < 1 || row >= PrefRow::Count) return key;
  const int mode = preferenceItems()[row - 1].keyMode;
  // A key mode below zero means the row takes any key.
  if (mode < 0) return key;
  // In the WarnSize row, the key first passes rejectSecondDot; a zero result drops the key before
  // filterKey is reached.
  if (row == PrefRow::WarnSize) key = rejectSecondDot(text, key);
  return key ? filterKey(key, mode) : 0;
}

}  // namespace qx
