/*
 * Describes the markup table's columns and item defaults. columnKeys gives each column's key in
 * the .lmu file by index, headerText and columnList give its grid heading and choice list, and
 * MarkupItem reads and writes the text columns by index. applyEditDefaults and applyTypeDefaults
 * fill an item after an edit, and ofType builds a new ticked item of a type the same way.
 */
#include "markup/MarkupItem.h"

namespace qx::markup {

const QStringList& columnKeys() {
  static const QStringList keys = {
      QStringLiteral("Use"),       QStringLiteral("Type"),          QStringLiteral("Shallow Depth"),
      QStringLiteral("Deep Depth"), QStringLiteral("Remark"),        QStringLiteral("LineStyle"),
      QStringLiteral("LineColor"), QStringLiteral("LineThickness"), QStringLiteral("FillStyle"),
      QStringLiteral("FillColor"), QStringLiteral("Left"),          QStringLiteral("Right"),
      QStringLiteral("Font Properties"), QStringLiteral("Remark Position")};
  return keys;
}

// An exact, case-sensitive match; any other key gives -1, which the .lmu reader treats as a field
// to ignore.
int columnOfKey(const QString& key) { return int(columnKeys().indexOf(key)); }

QString headerText(int column) {
  // Indexed by column; a "\n" in a heading starts its second line.
  static const char* const headers[Column::Count] = {
      "Use",         "Type",          "Top\nDepth",     "Base\nDepth", "Remark",
      "Line\nStyle", "Line\nColor",   "Line\nThickness", "Fill\nStyle", "Fill\nColor",
      "Left\n(in)",  "Right\n(in)",   "Font\nProperties", "Remark\nPosition"};
  if (column < 0 || column >= Column::Count) return {};
  return QString::fromLatin1(headers[column]);
}

QString columnList(int column) {
  switch (column) {
    case Column::Type: return TypeList;
    case Column::LineStyle: return LineStyleList;
    case Column::LineThickness: return ThicknessList;
    case Column::FillStyle: return FillStyleList;
    case Column::RemarkPosition: return RemarkPositionList;
    case Column::LineColor:
    case Column::FillColor:
    // The two colour columns and the font column share ButtonList.
    case Column::FontProperties: return ButtonList;
    default: return {};
  }
}

int getContrastColor(int fontColor) {
  // White, yellow and cyan get kNearBlack; every other colour gets white.
  if (fontColor == rgb(255, 255, 255) || fontColor == rgb(255, 255, 0) || fontColor == rgb(0, 255, 255))
    return kNearBlack;
  return rgb(255, 255, 255);
}

bool checkMUType(const QString& text) {
  // The match ignores case, so "top" matches if the list holds "Top", yet the .lmu reader keeps
  // the text as given.
  const QStringList types = TypeList.split(QLatin1Char('|'));
  for (const QString& t : types)
    if (t.compare(text, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Use and the two colour columns are not text, so they give an empty string, and setText ignores
// them.
QString MarkupItem::text(int column) const {
  switch (column) {
    case Column::Type: return type;
    case Column::ShallowDepth: return shallowDepth;
    case Column::DeepDepth: return deepDepth;
    case Column::Remark: return remark;
    case Column::LineStyle: return lineStyle;
    case Column::LineThickness: return lineThickness;
    case Column::FillStyle: return fillStyle;
    case Column::Left: return left;
    case Column::Right: return right;
    case Column::FontProperties: return fontProperties;
    case Column::RemarkPosition: return remarkPosition;
    default: return {};
  }
}

void MarkupItem::setText(int column, const QString& value) {
  switch (column) {
    case Column::Type: type = value; break;
    case Column::ShallowDepth: shallowDepth = value; break;
    case Column::DeepDepth: deepDepth = value; break;
    case Column::Remark: remark = value; break;
    case Column::LineStyle: lineStyle = value; break;
    case Column::LineThickness: lineThickness = value; break;
    case Column::FillStyle: fillStyle = value; break;
    case Column::Left: left = value; break;
    case Column::Right: right = value; break;
    case Column::FontProperties: fontProperties = value; break;
    case Column::RemarkPosition: remarkPosition = value; break;
    default: break;
  }
}

void applyTypeDefaults(MarkupItem& item) {
  item.fontProperties = QStringLiteral("Arial, 10 pt, Bold");
  item.remarkPosition = QStringLiteral("Right Top");
  item.left = QStringLiteral("2.5");
  item.right = QStringLiteral("3.25");
  item.lineStyle = QStringLiteral("Solid");
  item.lineThickness = QStringLiteral("Thin");
  item.lineColor = kNearBlack;
  item.fillStyle = QStringLiteral("Solid");
  // Copied before the type changes lineColor, so fills stay near black: a Top gets a blue line and
  // a Perf2 a red one, both over a near-black fill.
  item.fillColor = item.lineColor;

  const QString& t = item.type;
  // A case-sensitive substring test: any type containing "Top" gets these values, while the other
  // types are matched exactly.
  if (t.contains(QLatin1String("Top"))) {
    item.left = QStringLiteral("0");
    item.right = QStringLiteral("8.25");
    item.deepDepth.clear();
    item.remark = QStringLiteral("Formation Top");
    item.lineColor = rgb(0, 0, 255);
    item.lineThickness = QStringLiteral("Medium");
    item.remarkPosition = QStringLiteral("Above Left");
  } else if (t == QLatin1String("Perf1")) {
    item.fillStyle = QStringLiteral("Circles");
    item.remark.clear();
  } else if (t == QLatin1String("Perf2")) {
    item.lineColor = rgb(255, 0, 0);
    item.fillStyle = QStringLiteral("Solid");
    item.remark = QStringLiteral("4 SPF");
    item.lineThickness = QStringLiteral("Medium");
  } else if (t == QLatin1String("DST")) {
    item.remark.clear();
  } else if (t == QLatin1String("Tubular")) {
    item.left = QStringLiteral("2.6");
    item.right = QStringLiteral("3.15");
  }
}

void applyEditDefaults(MarkupItem& item, int column) {
  // An item edited before a type was chosen becomes a Top.
  if (item.type.isEmpty()) item.type = QStringLiteral("Top");
  // Changing the type resets font, position, margins, line and fill to that type's values,
  // replacing what was typed in them.
  if (column == Column::Type) applyTypeDefaults(item);
  // A style other than Solid forces Thin, so a Medium line switched to another style becomes Thin.
  if (column == Column::LineStyle && item.lineStyle != QLatin1String("Solid")) item.lineThickness = QStringLiteral("Thin");
}

MarkupItem MarkupItem::ofType(const QString& type) {
  MarkupItem item;
  item.type = type;
  // Created ticked, with the defaults of an edit to the Type column.
  item.use = UseState::Ticked;
  applyEditDefaults(item, Column::Type);
  return item;
}

}  // namespace qx::markup
