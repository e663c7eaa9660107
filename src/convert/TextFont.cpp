/*
 * Turns font specs into QFonts for screen points or image pixels, reads them from settings or from
 * labels, and writes them back as "name, size pt, weight" text. Sizes used for fonts and read from
 * labels go through plausibleSize, which falls back to 12.
 */
#include "convert/TextFont.h"

#include "markup/FontText.h"
#include "platform/settings/SettingsStore.h"

#include <QStringList>
#include <cmath>

namespace qx {

namespace {
// Sizes outside this range would make fonts no one can read or that exhaust memory.
double plausibleSize(double size) { return std::isfinite(size) && size >= 1 && size <= 1000 ? size : 12; }
}  // namespace

QFont FontSpec::toFont() const {
  QFont font(name);
  font.setPointSizeF(plausibleSize(size));
  font.setBold(bold);
  return font;
}

QFont FontSpec::toImageFont(double dotsPerInch) const {
  const double dpi = std::isfinite(dotsPerInch) && dotsPerInch >= 1 && dotsPerInch <= 10000 ? dotsPerInch : 96;
  QFont font(name);
  // Points become pixels at dpi / 72: 12 pt at 200 dpi is 33 pixels, and without a usable dpi, 96
  // gives 16.
  font.setPixelSize(qMax(1, int(std::lround(plausibleSize(size) * dpi / 72.0))));
  font.setBold(bold);
  return font;
}

FontSpec readFontSetting(const QString& text, const SettingsStore& settings) {
  const markup::FontSpec f = markup::readFontSetting(text, &settings);
  return {f.name, f.size, f.bold};
}

FontSpec parseFontLabel(const QString& label) {
  const QStringList fields = label.split(QLatin1Char(','));
  FontSpec spec;
  if (!fields.value(0).trimmed().isEmpty()) spec.name = fields[0].trimmed();
  if (fields.size() > 1) spec.size = plausibleSize(leadingNumber(fields[1]));
  // A label with no third field reads as not bold, unlike the struct's default.
  spec.bold = fields.value(2).trimmed().compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0;
  return spec;
}

QString makeFontText(const QString& name, double size, bool bold) {
  return name + QStringLiteral(", ") + QString::number(size) + QStringLiteral(" pt, ") +
         (bold ? QStringLiteral("Bold") : QStringLiteral("Regular"));
}

QString makeFontText(const QFont& font) {
  // A font sized in pixels has no point size, so it is written as 12 pt.
  return makeFontText(font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 12, font.bold());
}

}  // namespace qx
