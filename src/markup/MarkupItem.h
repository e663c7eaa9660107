#pragma once
// One row of the markup table: a formation top, perforation, test, core, tubular, packer or
// free item of a log image, with its depths, remark and drawing attributes. The table has
// 14 columns addressed by key; the grid of the markup window shows them, the .lmu files
// store them (LmuFile.h), the renderer draws them (MarkupRenderer.h).
//
// Colours are 24-bit RGB packed as red + 256 x green + 65536 x blue. A colour kept in the
// table is never pure black: black is stored as RGB (1, 1, 1) (fixBlackColor).

#include <QList>
#include <QString>
#include <QStringList>

namespace qx::markup {

// Column indices, in the table's order.
namespace Column {
constexpr int Use = 0;
constexpr int Type = 1;
constexpr int ShallowDepth = 2;
constexpr int DeepDepth = 3;
constexpr int Remark = 4;
constexpr int LineStyle = 5;
constexpr int LineColor = 6;
constexpr int LineThickness = 7;
constexpr int FillStyle = 8;
constexpr int FillColor = 9;
constexpr int Left = 10;
constexpr int Right = 11;
constexpr int FontProperties = 12;
constexpr int RemarkPosition = 13;
constexpr int Count = 14;
}  // namespace Column

// The column keys ("Use", "Type", "Shallow Depth", ...), index by Column.
const QStringList& columnKeys();
// The column whose key equals the text exactly; -1 when none.
int columnOfKey(const QString& key);
// The header text of a column, its two lines joined by one line feed ("Top\nDepth").
QString headerText(int column);
// The list a column's cells offer, items separated by "|": the type, line style,
// thickness, fill style and remark position lists, "..." (an ellipsis button) for the
// colour and font columns, empty for typed and check box columns.
QString columnList(int column);

// The lists.
inline const QString TypeList = QStringLiteral("Top|Top (Unconformity)|Perf1|Perf2|DST|Core|Tubular|Packer|Other");
inline const QString LineStyleList = QStringLiteral("Solid|Dashed|Dotted|Dash-Dot|Dash-Dot-Dot|None");
inline const QString ThicknessList = QStringLiteral("Thin|Medium|Heavy");
inline const QString FillStyleList =
    QStringLiteral("Solid|Transparent|Horizontal|Vertical|Down Diagonal|Up Diagonal|Cross|Diagonal Cross|Circles");
inline const QString RemarkPositionList = QStringLiteral(
    "Above Left|Above Right|Right Top|Right Bottom|Below Left|Below Right|Left Bottom|Left Top|Inside|Rotated 90");
inline const QString ButtonList = QStringLiteral("...");

// The Use column's check box: none, ticked, not ticked (the numbers of the file format).
enum class UseState { None = 0, Ticked = 1, NotTicked = 2 };

constexpr int rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr int kNearBlack = rgb(1, 1, 1);

// 0 becomes RGB (1, 1, 1); any other value is returned unchanged.
constexpr int fixBlackColor(int color) { return color == 0 ? kNearBlack : color; }
// The background that shows a font colour: RGB (1, 1, 1) behind white, yellow and cyan,
// white behind any other colour.
int getContrastColor(int fontColor);

// True when the text equals one item of the type list, without regard to case.
bool checkMUType(const QString& text);

struct MarkupItem {
  UseState use = UseState::Ticked;
  QString type;
  QString shallowDepth;
  QString deepDepth;
  QString remark;  // lines separated by line feeds
  QString lineStyle;
  int lineColor = kNearBlack;  // the LineColor cell's background colour
  QString lineThickness;
  QString fillStyle;
  int fillColor = kNearBlack;  // the FillColor cell's background colour
  QString left;
  QString right;
  QString fontProperties;
  int fontColor = kNearBlack;  // the Font Properties cell's text colour
  QString remarkPosition;

  // The text of a column as the grid shows it: empty for Use and the colour columns.
  QString text(int column) const;
  // Sets the text of a text column; Use and the colour columns are left alone.
  void setText(int column, const QString& value);

  // An item of the type with the defaults a choice in the Type column gives (base
  // defaults, then the type's own). Use is ticked.
  static MarkupItem ofType(const QString& type);

  bool operator==(const MarkupItem&) const = default;
};

using MarkupTable = QList<MarkupItem>;

// The defaults applied after an edit of column `column` of the item: an empty Type
// becomes "Top"; an edit of Type resets the row to the base defaults and applies the
// type's own; a LineStyle other than "Solid" sets the thickness to "Thin".
void applyEditDefaults(MarkupItem& item, int column);
// The base defaults followed by those of the item's type (the edit of the Type column).
void applyTypeDefaults(MarkupItem& item);

}  // namespace qx::markup
