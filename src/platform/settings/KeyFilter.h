#pragma once
// Keystroke filters of input fields: the result is the key to use, 0 swallows it.
// Backspace (8), Tab (9), Enter (13), Esc (27) and Delete (127) pass in every mode.

#include <QString>

namespace qx {

namespace KeyMode {
constexpr int UnsignedDecimal = 0;  // digits and "."
constexpr int SignedDecimal = 1;    // digits, "." and "-"
constexpr int FreeText = 4;         // printable characters 32 to 127
constexpr int Digits = 8;           // digits only
}  // namespace KeyMode

int filterKey(int key, int mode);
// A "." is swallowed when the field's text already holds one.
int rejectSecondDot(const QString& text, int key);

}  // namespace qx
