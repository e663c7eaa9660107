#include "platform/settings/KeyFilter.h"

namespace qx {

int filterKey(int key, int mode) {
  if (key >= 256 || key == ']' || key == '[' || key == '~' || key == '|') return 0;
  // Editing and moving keys always pass, so that a filtered field can still be
  // corrected, confirmed, left with Tab or closed with Esc.
  if (key == 8 || key == 9 || key == 13 || key == 27 || key == 127) return key;
  const bool digit = key >= '0' && key <= '9';
  switch (mode) {
    case KeyMode::UnsignedDecimal: return (digit || key == '.') ? key : 0;
    case KeyMode::SignedDecimal: return (digit || key == '.' || key == '-') ? key : 0;
    case KeyMode::FreeText: return (key >= 32 && key <= 127) ? key : 0;
    case KeyMode::Digits: return digit ? key : 0;
    default: return key;
  }
}

int rejectSecondDot(const QString& text, int key) {
  return (key == '.' && text.contains(QLatin1Char('.'))) ? 0 : key;
}

}  // namespace qx
