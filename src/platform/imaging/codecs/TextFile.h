#pragma once
// Plain text files: those of the text-to-image window ("texttoTiff.txt" in the program
// folder, which the markup window also fills, and the text files the user opens). Written
// as UTF-8 with CR LF line ends, read as UTF-8 with a fallback to Windows-1252 for files
// that are not valid UTF-8, any line end (CR LF, LF or CR) accepted. In memory the text
// holds "\n" line breaks.

#include <QString>

namespace qx {

// Name of the window's own text file in the program folder.
inline const QString kTextToTiffFile = QStringLiteral("texttoTiff.txt");

// The whole content of an existing file, line breaks as "\n"; empty when the file does
// not exist or cannot be read. With maxChars >= 0 the text is cut to that many
// characters, and no more of the file than needed for them is read.
QString readTextFile(const QString& path, qsizetype maxChars = -1);

// Creates or replaces the file with the text followed by one line break, every line
// break written as CR LF. The file is replaced through a temporary file in its folder,
// so that a failed write leaves an existing file whole. Returns false on failure
// (which callers otherwise ignore).
bool writeTextFile(const QString& path, const QString& text);

// Every CR LF, lone CR and lone LF as "\n".
QString normalizeLineBreaks(const QString& text);

}  // namespace qx
