/*
 * Maps each annotation kind to its name in the annotation text and to its frame tool code through
 * one table, which every lookup scans in order, and compares objects field by field.
 */
#include "platform/imaging/annotations/AnnObject.h"

#include <array>

namespace qx {

namespace {

struct KindInfo {
  AnnKind kind;
  const char* name;
  int toolCode;
};

// One entry per AnnKind; names and codes must stay unique, because the reverse lookups return the
// first match. No entry has code 9 or 0, so annKindFromToolCode gives none for them.
constexpr std::array<KindInfo, 11> kKinds{{
    {AnnKind::Line, "line", 1},
    {AnnKind::Arrow, "arrow", 6},
    {AnnKind::Rectangle, "rectangle", 2},
    {AnnKind::Text, "text", 10},
    {AnnKind::Ellipse, "ellipse", 3},
    {AnnKind::Polyline, "polyline", 4},
    {AnnKind::Polygon, "polygon", 5},
    {AnnKind::Freehand, "freehand", 7},
    {AnnKind::Picture, "picture", 12},
    {AnnKind::Note, "note", 11},
    {AnnKind::Highlighter, "highlighter", 8},
}};

const KindInfo* infoOf(AnnKind kind) {
  for (const auto& info : kKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

}  // namespace

// Leaves out selected. Colours compare by rgba(), so two colour specs of one value are equal, and
// fonts compare by their toString() description.
bool AnnObject::operator==(const AnnObject& o) const {
  return kind == o.kind && points == o.points && pen.rgba() == o.pen.rgba() && penWidth == o.penWidth &&
         fill.rgba() == o.fill.rgba() && text == o.text && font.toString() == o.font.toString() &&
         picture == o.picture;
}

QString annKindName(AnnKind kind) {
  const KindInfo* info = infoOf(kind);
  // A kind missing from the table gives an empty name.
  return info ? QString::fromLatin1(info->name) : QString();
}

std::optional<AnnKind> annKindFromName(const QString& name) {
  for (const auto& info : kKinds) {
    if (name == QLatin1String(info.name)) return info.kind;
  }
  return std::nullopt;
}

std::optional<AnnKind> annKindFromToolCode(int code) {
  for (const auto& info : kKinds) {
    if (info.toolCode == code) return info.kind;
  }
  return std::nullopt;
}

int annToolCode(AnnKind kind) {
  const KindInfo* info = infoOf(kind);
  // A kind missing from the table gives 0, the selection tool's code.
  return info ? info->toolCode : 0;
}

}  // namespace qx
