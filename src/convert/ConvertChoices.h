#pragma once
// The choices of the conversion window and their settings: the resolution option
// ("tiffResolutionWhich", 0..7), the Other resolution ("tiffResolutionUser", 25..600) and
// the compression ("tiffCompression": 1, 4 or 32773).

#include <QString>

namespace qx {

class SettingsStore;

namespace ConvertSetting {
inline const QString Which = QStringLiteral("tiffResolutionWhich");
inline const QString User = QStringLiteral("tiffResolutionUser");
inline const QString Compression = QStringLiteral("tiffCompression");
}  // namespace ConvertSetting

// Resolution options: 0..3 fixed, 4 Other, 5 printer, 6 half printer, 7 screen.
namespace ResolutionOption {
constexpr int Other = 4;
constexpr int Printer = 5;
constexpr int HalfPrinter = 6;
constexpr int Screen = 7;
constexpr int Count = 8;
}  // namespace ResolutionOption

struct ConvertChoices {
  int option = ResolutionOption::Other;
  QString userText = QStringLiteral("200");
  int compression = 4;
  int printerDpi = 0;
  int screenDpi = 0;

  // Reads the three settings: without them, Other at 200 dpi and G4; an option outside
  // 0..7 reads as Other, a compression other than 1, 4 or 32773 as 1 (None).
  static ConvertChoices fromSettings(const SettingsStore& settings);

  // The resolution the chosen option gives: 72, 75, 150, 300, the Other number, the
  // printer's, half of it, the screen's.
  int resolution() const;

  // The Other text brought into 25..600 as a whole number ("25" below, "600" above).
  static QString clampUserResolution(const QString& text);
};

// The question asked before converting above 210 dpi (empty when no question is due):
// shown once per run of the program.
QString highResolutionQuestion(int dpi);
void markHighResolutionQuestionShown();
void resetHighResolutionQuestion();  // tests

}  // namespace qx
