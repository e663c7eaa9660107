#pragma once
// The file report of "quorlex --info FILE...": for scripts, one block of "key: value"
// lines per file with its format, size, depth, resolution and the program's comment
// values. No window is created: it runs before (or without) the application's windows.

#include <QString>
#include <QStringList>

class QTextStream;

namespace qx {

// Writes one block per file, in the order given, blocks separated by one blank line (none
// after the last). A file that can be read gives:
//   file: <path as given>
//   format: <format code>
//   width: <pixels>
//   height: <pixels>
//   bits: <bits per pixel>
//   dpi: <x> x <y>
//   logical size: <comment 0, or the packed form's fourth field>
//   well name: <comment 3, or the packed form's first field>
//   comments: <comment 7, or the packed form's second field>
//   depth index: <comment 1, or the packed form's third field>
//   annotations: <number of annotation objects the workspace shows with the image>
// Every line is the key, a colon and a blank followed by the value (nothing when the value
// is empty); a line break inside a value is written as one blank so that every key keeps
// one line. A file that cannot be read gives "file: <path>" and "error: <message>", the
// message the workspace shows when it cannot open the file; with an error stream, each
// such message is also written there as "<path>: <message>".
// Returns 0 when every file was read, 1 otherwise.
int writeInfoReport(const QStringList& files, QTextStream& out, QTextStream* errors = nullptr);

}  // namespace qx
