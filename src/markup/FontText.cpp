/*
 * Converts a remark font between its comma-separated text and a FontSpec. parseFontText and
 * readFontSetting read the same three fields but with different defaults and limits, and
 * makeFontText writes the form both of them read.
 */
#include "markup/FontText.h"

#include "platform/settings/SettingsStore.h"

#include <QStringList>
#include <cmath>

namespace qx::markup {

FontSpec parseFontText(const QString& text) {
  FontSpec font;  // Arial, 10, not bold
  if (!text.contains(QLatin1Char(','))) return font;
  const QStringList fields = text.split(QLatin1Char(','));
  if (fields.size() < 3) return font;
  const QString name = fields[0].trimmed();
  font.name = name.isEmpty() ? QStringLiteral("Arial") : name;
  const double size = leadingNumber(fields[1]);
  // A size that is not finite falls back to 10; other sizes are clamped, so "Arial, 100 pt, Bold"
  // gives 72.
  font.size = std::isfinite(size) ? qBound(6.0, size, 72.0) : 10.0;
  font.bold = fields[2].contains(QLatin1String("Bold"), Qt::CaseInsensitive) &&
              !fields[2].contains(QLatin1String("Normal"), Qt::CaseInsensitive);
  return font;
}

QString makeFontText(const FontSpec& font) {
  const QString name = font.name.isEmpty() ? QStringLiteral("Arial") : font.name;
  const double size = font.size <= 0 || !std::isfinite(font.size) ? 10.0 : font.size;
  // The 'g' format with 15 digits writes 10 as "10" and 8.25 as "8.25", with no trailing zeros.
  return name + QStringLiteral(", ") + QString::number(size, 'g', 15) + QStringLiteral(" pt, ") +
         (font.bold ? QStringLiteral("Bold") : QStringLiteral("Normal"));
}

FontSpec readFontSetting(const QString& text, const SettingsStore* settings) {
  static const QString kDefault = QStringLiteral("Arial, 12pt, Bold");
  QString value = text;
  if (!value.contains(QLatin1Char(','))) value = settings ? settings->get(text, kDefault) : kDefault;
  FontSpec font{QStringLiteral("Arial"), 12, true};
  const QStringList fields = value.split(QLatin1Char(','));
  if (fields.size() < 3) return font;
  const QString name = fields[0].trimmed();
  font.name = name.isEmpty() ? QStringLiteral("Arial") : name;
  const double size = leadingNumber(fields[1]);
  // A NaN size also fails size > 0 and becomes 12.
  font.size = size > 0 ? qMin(size, 500.0) : 12.0;
  // Unlike parseFontText, the whole field must be "Bold": "Bold Italic" counts as bold there but
  // not here.
  font.bold = fields[2].trimmed().compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0;
  return font;
}

}  // namespace qx::markup
