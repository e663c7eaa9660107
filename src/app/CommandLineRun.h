#pragma once
// Running a batch form of the command line: the form's options handed to the logic its
// window also calls, and what the form gives back in one shape for main.

#include "app/CommandLine.h"

class QTextStream;

namespace qx {

class SettingsStore;

// What a form gives back: its exit code and the messages it did not write as it went, for
// standard output and standard error, each line ending in a line break.
struct BatchResult {
  int exitCode = 0;
  QString out = {};
  QString err = {};
};

// Where a form writes as it goes (a report, a line per converted file, progress, notes) and
// the settings it reads (DEF_BITS).
struct BatchContext {
  QTextStream& out;
  QTextStream& err;
  const SettingsStore& settings;
};

// Runs a batch form (any but Window): its files are checked first (BatchFiles.h). A wrong
// command gives its message and the usage text, exit code 2.
BatchResult runBatchCommand(const BatchCommand& command, const BatchContext& context);

}  // namespace qx
