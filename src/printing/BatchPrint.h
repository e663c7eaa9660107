#pragma once
// Printing image files side by side to a PDF file without a window, with the page layout
// of the print window: `quorlex --print`.

#include "platform/imaging/Progress.h"
#include "printing/PageLayout.h"

#include <QString>
#include <QStringList>

namespace qx {

struct BatchPrintResult {
  int pages = 0;
  PageFigures page;
};

// The size option of the command line: "full", "half", "fit" (full size squeezed to the
// printable width) or a percentage above 0 and at most 500 ("75" or "75%"), in any case.
// Sets the size of the options (and nothing else) and returns true; returns false for
// anything else and leaves the options as they were.
bool setPrintSize(PrintOptions& options, const QString& size);

// Checks the options as the print window would accept them: a percentage above 0 and at
// most 500, a left margin of at least 0 and less than the paper width. Throws AppError
// with a message for the user otherwise.
void checkPrintOptions(const PrintOptions& options, const PageFigures& page);

// Loads the files (tops aligned) and prints them side by side to output, which is written
// whole or not at all. Throws AppError naming the file that failed.
BatchPrintResult printFilesToPdf(const QStringList& files, const QString& output, const PrintOptions& options,
                                 const ProgressFn& progress = {});

}  // namespace qx
