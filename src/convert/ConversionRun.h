#pragma once
// Working off the list of pending conversions, one file after the other, as the
// conversion window does it (and its tests, without the window):
// - a source that no longer exists is dropped from the list without a word;
// - each target is written through a temporary file, so that a failed conversion leaves
//   an older file of that name whole;
// - a file that cannot be converted is dropped from the list with its reason, and the
//   others are still converted; the reasons are reported together at the end;
// - a converter that cannot be used (no library, no routine) empties the list and stops;
// - a cancel removes the files this run has written and empties the list.
// The rows left afterwards are the TIFF files that were written.

#include "convert/PDStoTIFF.h"
#include "imagefiles/ConversionList.h"

#include <QStringList>
#include <functional>

namespace qx {

struct ConversionJob {
  QString input;
  QString output;
  int dpi = 200;
  int compression = 4;
};

struct ConversionOutcome {
  bool ok = false;
  ConversionFailure failure;
};

// Converts one file; stop() turns true when the user has confirmed a cancel, which the
// converter may honour at once or ignore.
using ConvertOne = std::function<ConversionOutcome(const ConversionJob&, const std::function<bool()>& stop)>;

// Converts in this process through PDStoTIFF with the library in the folder.
ConvertOne inProcessConverter(const QString& converterFolder);
// Converts in a child process, "program --convert ... --converter-dir FOLDER -o OUT IN",
// so that a converter that crashes or hangs cannot take the viewer with it. Waiting
// lets the caller's events run; a stop ends the child at once.
ConvertOne childProcessConverter(const QString& program, const QString& converterFolder);

struct ConversionRunHooks {
  ConvertOne convert;
  std::function<void(const QString& text)> showProgress;
  std::function<bool()> cancelRequested;  // the user has confirmed a cancel
};

enum class RunResult { Converted, SomeFailed, Cancelled, ConverterMissing };

struct RunReport {
  RunResult result = RunResult::Converted;
  QStringList failures;         // "file name: reason", one per file that failed
  ConversionFailure converter;  // ConverterMissing: why
};

RunReport runConversionList(ConversionList& list, int dpi, int compression, const ConversionRunHooks& hooks);

// The progress text while a file is converted.
QString conversionProgressText(const QString& input, const QString& output);
// The message after a run in which some files failed.
QString conversionFailuresText(const QStringList& failures);

}  // namespace qx
