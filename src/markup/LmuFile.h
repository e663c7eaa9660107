#pragma once
// Log markup files (".lmu"): one markup table as text, lines ended by CR LF.
//
//   ~Header
//   Use|Type|Shallow Depth|...|Remark Position|Font Color
//   ~Markup Data
//   1|Top|1000||Formation Top|Solid|16711680|Medium|Solid|65793|0|8.25|Arial, 10 pt, Bold|Above Left|65793|
//
// Each data line holds one field per header name, in the header's order, each followed by
// "|". Colours are decimal integers; line breaks in a remark are written as "^". Fields are
// found by their names, so files whose header lists fields in another order, lacks some or
// has extra ones read correctly.
//
// Written as UTF-8; read as UTF-8, falling back to Windows-1252 for bytes that are not valid
// UTF-8, with any line end. Reading is bounded: files above kMaxLmuFileBytes, lines above
// kMaxLmuLineChars and tables above kMaxLmuRows are refused with a message.

#include "markup/MarkupItem.h"

#include <QByteArray>
#include <QString>

namespace qx::markup {

constexpr qint64 kMaxLmuFileBytes = qint64(32) << 20;
constexpr int kMaxLmuLineChars = 1 << 16;
constexpr int kMaxLmuRows = 100000;

// The header line the writer writes.
QString lmuHeaderLine();

// The file's text for a table. A "|" inside any field is written as a broken bar "¦", and a
// "^" inside a remark as a modifier circumflex "ˆ", so that no text can break the line
// structure; line breaks in fields other than the remark are written as blanks.
QByteArray lmuText(const MarkupTable& table);

// Writes the table to the file (saveGrids): through a temporary file in the same folder and
// a rename, so that a failed write leaves an existing file whole. Throws AppError
// (FileAccess or WriteFailed) with the reason.
void writeLmuFile(const QString& path, const MarkupTable& table);

struct LmuReadResult {
  // Loaded: the file was read to its end (the window then lays its table out and clears
  // its changed flag). NoItems: the file has no usable header (fewer than two field names)
  // or no "~Markup Data" line: the table is empty. Failed: reading stopped at a bad line
  // or the file could not be read; the rows before it stay in the table.
  enum class Status { Loaded, NoItems, Failed };
  Status status = Status::NoItems;
  MarkupTable table;
  QString error;    // Failed: what went wrong, with the line number where there is one
  int errorNumber = 0;  // Failed: an ErrorCode (FileAccess, InvalidFormat)
};

// Reads a table from a file's bytes (LoadGrids).
LmuReadResult parseLmuText(const QByteArray& bytes);
// Reads a table from a file (LoadGrids); a missing, unreadable or too large file fails.
LmuReadResult readLmuFile(const QString& path);

}  // namespace qx::markup
