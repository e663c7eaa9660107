/*
 * Turns a parsed BatchCommand into a BatchResult. runBatchCommand first asks batchFilesProblem
 * about the command's files, then switches on the form and hands its options to the job function.
 * Each job gives back its own shape (a result struct, a bare exit code, or an AppError thrown),
 * and the helpers here reduce every shape to exit code plus text for standard output and error.
 * Some jobs write through the context's streams as they go; others return all of their text in the
 * result. Every failure passes through failed, so its message carries the program's name.
 */
#include "app/CommandLineRun.h"

#include "app/BatchFiles.h"
#include "convert/ConvertBatch.h"
#include "digitize/DigitizeJob.h"
#include "interpretation/CurveScale.h"
#include "interpretation/InfoReport.h"
#include "markup/MarkupBatch.h"
#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"
#include "printing/BatchPrint.h"
#include "segments/Splice.h"
#include "workspace/SideBySide.h"

#include <QTextStream>

namespace qx {

namespace {

// A failure: its message on standard error after the program's name.
BatchResult failed(const QString& message, int exitCode = 1) {
  // The exit code is 1 unless the job gave its own, as the splice job does; nothing goes to
  // standard output.
  return {exitCode, {}, QStringLiteral("quorlex: ") + message + QLatin1Char('\n')};
}

// The colour depth the forms reduce images of different depths to.
int preferredBits(const SettingsStore& settings) {
  // The DEF_BITS setting is read as text with "8" when unset, and only its leading number is kept,
  // then truncated to an int.
  return int(leadingNumber(settings.get(QStringLiteral("DEF_BITS"), QStringLiteral("8"))));
}

BatchResult runMarkup(const MarkupOptions& o, const BatchContext& c) {
  const markup::MarkupBatchResult r =
      markup::drawMarkupIntoFile(o.table, o.image, o.output, &c.settings, markup::batchProgress(c.err));
  BatchResult result = r.ok ? BatchResult{0, r.message + QLatin1Char('\n'), {}} : failed(r.message);
  // The warning is put in front of any failure text, so it prints first; a success with a warning
  // still exits 0.
  if (!r.warning.isEmpty()) result.err.prepend(QStringLiteral("quorlex: ") + r.warning + QLatin1Char('\n'));
  return result;
}

BatchResult runPrint(const PrintFormOptions& o) {
  try {
    const BatchPrintResult r = printFilesToPdf(o.files, o.output, o.layout);
    return {0, QStringLiteral("%1: %2 pages\n").arg(o.output).arg(r.pages), {}};
  } catch (const AppError& e) {
    // Only AppError is caught here; its text becomes a failure with exit code 1.
    return failed(e.text());
  }
}

BatchResult runDigitize(const DigitizeOptions& o) {
  const digitize::DigitizeResult r = digitize::digitizeToLas(o.request, loadCurveScales(curveScalesPath()));
  return r.ok ? BatchResult{0, r.message + QLatin1Char('\n'), {}} : failed(r.message);
}

BatchResult runSplice(const SpliceOptions& o, const BatchContext& c) {
  QString message;
  const int rc = spliceFilesToTiff(o.files, o.gapInches, o.output, preferredBits(c.settings), message);
  // A non-zero code from the splice is passed on as the exit code; a success prints nothing.
  return rc == 0 ? BatchResult{} : failed(message, rc);
}

}  // namespace

BatchResult runBatchCommand(const BatchCommand& command, const BatchContext& c) {
  using F = BatchCommand::Form;
  // The files are checked before the switch, for every form that reaches this function.
  if (const QString problem = batchFilesProblem(command); !problem.isEmpty()) return failed(problem);
  switch (command.form) {
    case F::Help:
      return {0, usageText(), {}};
    case F::Version:
      return {0, QStringLiteral("quorlex ") + QLatin1String(QUORLEX_VERSION) + QLatin1Char('\n'), {}};
    case F::Info:
      return {writeInfoReport(command.get<InfoOptions>().files, c.out, &c.err)};
    case F::Markup:
      return runMarkup(command.get<MarkupOptions>(), c);
    case F::Convert:
      return {runConvertBatch(command.get<ConvertBatchOptions>(), c.out, c.err)};
    case F::Print:
      return runPrint(command.get<PrintFormOptions>());
    case F::Combine: {
      const CombineOptions& o = command.get<CombineOptions>();
      return {combineFilesToFile(o.files, o.gapInches, o.output, preferredBits(c.settings), c.out, c.err)};
    }
    case F::Splice:
      return runSplice(command.get<SpliceOptions>(), c);
    case F::Digitize:
      return runDigitize(command.get<DigitizeOptions>());
    default:
      // Every form without a case of its own, Error included, ends here: exit code 2, the
      // command's error, a blank line and the usage text.
      return {2, {}, QStringLiteral("quorlex: ") + command.error() + QStringLiteral("\n\n") + usageText()};
  }
}

}  // namespace qx
