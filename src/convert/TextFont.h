#pragma once
// Fonts kept as text in the settings store ("Arial, 10 pt, Bold"): reading such a text
// into name, size and weight, and writing one.

#include <QFont>
#include <QString>

namespace qx {

class SettingsStore;

struct FontSpec {
  QString name = QStringLiteral("Arial");
  double size = 12;
  bool bold = true;

  // The font at its size in points; bold or normal weight.
  QFont toFont() const;
  // The same font with its size in pixels for an image of dotsPerInch vertical resolution
  // (96 when the image states none), so that the text prints at its point size.
  QFont toImageFont(double dotsPerInch) const;
};

// The markup remark font rule (markup/FontText.h) read into this struct: a text without ","
// names a setting (default "Arial, 12pt, Bold"); fewer than three fields give Arial, 12, bold.
FontSpec readFontSetting(const QString& text, const SettingsStore& settings);

// The font label of the text-to-image window read back: name, leading number of the
// second field as size, bold when the third field trimmed is "Bold". Missing fields keep
// the defaults of FontSpec.
FontSpec parseFontLabel(const QString& label);

// name + ", " + size + " pt, " + "Bold" or "Regular".
QString makeFontText(const QString& name, double size, bool bold);
QString makeFontText(const QFont& font);

}  // namespace qx
