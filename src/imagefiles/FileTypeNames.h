#pragma once
// The names of the file format codes, from the text file "filetype.db" in the program
// folder: one code, a blank and the name per line. The file is read afresh on each look-up;
// the program writes its own table there when the file is missing.

#include <QString>

namespace qx {

// The name of the code: the text after the first blank of the first line whose leading
// number equals the code (lines trimmed; empty lines and lines without a blank skipped).
// Empty when no line matches or the file cannot be read.
QString fileTypeName(int formatCode, const QString& tablePath);
QString fileTypeName(int formatCode);  // the program folder's table

// Writes the program's table into the program folder when no file is there.
void ensureFileTypeTable();
// The program's table, as written.
QString defaultFileTypeTable();

}  // namespace qx
