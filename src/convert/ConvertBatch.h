#pragma once
// "quorlex --convert": LAS (or PDS) plots converted to TIFF by the converter library
// without a window, one line per file: "IN -> OUT" on standard output for a success,
// "IN: reason" on standard error for a failure; the other files are still converted. An
// output that is the input itself (by any path) is refused, and so is an existing file
// unless overwrite is set.

#include <QString>
#include <QStringList>

class QTextStream;

namespace qx {

struct ConvertBatchOptions {
  int dpi = 200;
  int compression = 4;      // 1 none, 4 CCITT G4, 32773 PackBits
  QString output;           // -o: the TIFF of the one input file; empty: input with ".tif"
  QString converterFolder;  // empty: looked up as the window does
  bool overwrite = false;   // an existing output is replaced only when this is set
  QStringList files;
};

namespace ConvertExit {
constexpr int Ok = 0;
constexpr int SomeFailed = 1;
constexpr int ConverterMissing = 3;  // the library cannot be loaded or lacks its routine
}  // namespace ConvertExit

// The line on standard error that reports an unusable converter: this prefix, then
// "NUMBER: TEXT".
inline const QString kConverterMissingPrefix = QStringLiteral("quorlex --convert: the converter cannot be used: ");

// The compression code of "none", "packbits" or "g4" (any case); 0 for anything else.
// compressionName gives the name of a code ("none" for a code of no name).
int compressionCode(const QString& name);
QString compressionName(int code);

int runConvertBatch(const ConvertBatchOptions& options, QTextStream& out, QTextStream& err);

}  // namespace qx
