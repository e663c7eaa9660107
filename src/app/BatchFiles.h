#pragma once
// The files a batch form reads and writes, checked before it runs: what it reads must be
// regular files (a FIFO or a device would block it), and what it writes must be none of
// them, by any path, nor an existing file unless "--overwrite" was given.

#include "app/CommandLine.h"

namespace qx {

// The files the form reads (those that exist are checked), the file it writes and whether
// an existing one may be replaced. The convert form checks each of its files itself, and
// --info reports each file on its own (a pipe among them included): they name none here.
struct BatchFiles {
  QStringList inputs;
  QString output;
  bool overwrite = false;
};
BatchFiles batchFilesOf(const BatchCommand& command);

// Empty when the form may run; otherwise the message for standard error.
QString batchFilesProblem(const BatchCommand& command);

}  // namespace qx
