/*
 * Reads the conversion window's choices from the settings, with fallbacks for missing or odd
 * values, and turns the chosen option into dots per inch. It also decides when to ask about a high
 * resolution, and a file-wide flag makes it ask at most once per run.
 */
#include "convert/ConvertChoices.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>

namespace qx {

namespace {
// Set by markHighResolutionQuestionShown and kept until the program ends or
// resetHighResolutionQuestion clears it.
bool highResolutionAsked = false;
}

ConvertChoices ConvertChoices::fromSettings(const SettingsStore& settings) {
  ConvertChoices c;
  bool ok = false;
  // Without stored choices a log is converted at 200 dpi, as the batch conversion does:
  // fine enough for the text of its headings.
  const int which = strictInteger(settings.get(ConvertSetting::Which, QString::number(ResolutionOption::Other)), &ok);
  c.option = ok && which >= 0 && which < ResolutionOption::Count ? which : ResolutionOption::Other;
  // The Other text is kept as a whole number but not clamped here; resolution() clamps it, so a
  // stored "900" gives 600 dpi.
  c.userText = QString::number(int(leadingNumber(settings.get(ConvertSetting::User, QStringLiteral("200")))));
  const int tag = int(leadingNumber(settings.get(ConvertSetting::Compression, QStringLiteral("4"))));
  c.compression = tag == 4 || tag == 32773 ? tag : 1;
  return c;
}

int ConvertChoices::resolution() const {
  switch (option) {
    case 0: return 72;
    case 1: return 75;
    case 2: return 150;
    case 3: return 300;
    case ResolutionOption::Other: return clampUserResolution(userText).toInt();
    case ResolutionOption::Printer: return printerDpi;
    case ResolutionOption::HalfPrinter: return printerDpi / 2;
    case ResolutionOption::Screen: return screenDpi;
    default: return 72;
  }
}

QString ConvertChoices::clampUserResolution(const QString& text) {
  const double v = leadingNumber(text);
  // The fraction is dropped before clamping: "150.9" gives "150", and "10" gives "25".
  return QString::number(std::clamp(int(v), 25, 600));
}

QString highResolutionQuestion(int dpi) {
  // Asks only above 210 dpi, so 200 passes and 300 asks.
  if (dpi <= 210 || highResolutionAsked) return {};
  return QStringLiteral("Image resolutions over 200 dpi are seldom required. Are you sure you want to use ") +
         QString::number(dpi) +
         QStringLiteral(" dpi ? The resulting files may be very large and require large amounts of memory to load!");
}

void markHighResolutionQuestionShown() { highResolutionAsked = true; }
void resetHighResolutionQuestion() { highResolutionAsked = false; }

}  // namespace qx
