#pragma once
// Whether a file is an image this program loads: LZW-compressed TIFF and GIF are refused
// with their own message, formats of no accepted code with another; files that are missing
// or cannot be identified drop out without a word.

#include <QString>

namespace qx {

enum class FormatVerdict { Accepted, LzwOrGif, Unsupported };

// The treatment of a file format code.
FormatVerdict formatVerdict(int formatCode);

// True when the file exists and its format is accepted. Shows the refusal message of a
// refused format, and "File Opening Error" for a file that cannot be read or identified
// (missing, not a regular file, no access, no known format, damaged); false without a
// message only for an empty path.
bool checkImageFormat(const QString& path);

// The verdict on a file already identified as formatCode, with the refusal message shown
// for the file at path.
bool acceptFormatCode(const QString& path, int formatCode);

// The message of a file that could not be loaded: the LZW/GIF text for that error number,
// otherwise "Error opening image file. Error was :" and the error's text.
QString fileOpeningErrorText(const QString& path, int errorNumber, const QString& errorText);
inline const QString kFileOpeningErrorTitle = QStringLiteral("File Opening Error");
inline const QString kLzwGifTitle = QStringLiteral("LZW/GIF Loading Not Available");

}  // namespace qx
