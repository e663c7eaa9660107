#pragma once
// The remark font of a markup item as text: name, size in points, "Bold" or "Normal",
// separated by commas ("Arial, 10 pt, Bold").

#include <QString>

namespace qx {
class SettingsStore;
}

namespace qx::markup {

struct FontSpec {
  QString name = QStringLiteral("Arial");
  double size = 10;
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

// The font a Font Properties text presets the font dialog with. An empty text, one without
// ",", or one with fewer than three fields gives Arial, 10, not bold. Else: the first field
// trimmed is the name (Arial when empty), the second field's leading number the size
// (limited to 6..72), bold when the third field holds "Bold" and not "Normal" (any case).
FontSpec parseFontText(const QString& text);

// The text of a font: an empty name becomes Arial, a size of 0 or less 10; name + ", " +
// size (shortest decimal form) + " pt, " + "Bold" or "Normal".
QString makeFontText(const FontSpec& font);

// The font a remark is drawn with. A text without "," names a setting of section
// "Settings" whose value (by default "Arial, 12pt, Bold") is read instead; without a
// store the default is used. The first field trimmed is the name, the second field's
// leading number the size, bold when the third field trimmed is "Bold" (any case). Fewer
// than three fields give Arial, 12, bold. A size that is not positive becomes 12, one
// beyond 500 points is held at 500, and an empty name becomes Arial.
FontSpec readFontSetting(const QString& text, const SettingsStore* settings = nullptr);

}  // namespace qx::markup
