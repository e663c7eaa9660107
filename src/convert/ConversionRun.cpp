/*
 * Converts a list of files to TIFF one job at a time, through an in-process converter or a child
 * run of a program with --convert, and reports the result. runConversionList drives the loop: it
 * skips sources that are gone, shows progress, and calls the chosen converter with a cancel probe.
 * On cancel or a missing converter it removes every output written so far and empties the list. A
 * child's outcome is read from its exit status, its exit code and the last line of its standard
 * error.
 */
#include "convert/ConversionRun.h"

#include "convert/ConvertBatch.h"
#include "platform/settings/PathHelpers.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace qx {

ConvertOne inProcessConverter(const QString& converterFolder) {
  // The in-process converter ignores the cancel probe, so a started job runs to its end.
  return [converterFolder](const ConversionJob& job, const std::function<bool()>&) {
    PDStoTIFF converter(converterFolder);
    converter.InputFileSpec = job.input;
    converter.OutputFileSpec = job.output;
    converter.Resolution = job.dpi;
    converter.CompressionType = job.compression;
    ConversionOutcome outcome;
    outcome.ok = converter.Convert();
    outcome.failure = converter.failure();
    return outcome;
  };
}

namespace {

// The reason a child gave on standard error: its last line, without the input path.
ConversionOutcome childOutcome(const QProcess& child, const QString& err, const ConversionJob& job) {
  ConversionOutcome o;
  // A crash counts as failure 51, whatever the child wrote.
  if (child.exitStatus() == QProcess::CrashExit) {
    o.failure = {51, QStringLiteral("the converter stopped unexpectedly"), false};
    return o;
  }
  const int code = child.exitCode();
  // Success needs both the Ok code and an existing output file; a clean exit with no file falls
  // through as a failure.
  if (code == ConvertExit::Ok && QFileInfo(job.output).isFile()) {
    o.ok = true;
    return o;
  }
  QString line = err.trimmed().section(u'\n', -1).trimmed();
  if (code == ConvertExit::ConverterMissing && line.startsWith(kConverterMissingPrefix)) {
    line = line.mid(kConverterMissingPrefix.size());
    // The text after the prefix is a number, a colon and a reason; these become the failure, and
    // the flag stops the run.
    o.failure = {line.section(u':', 0, 0).toInt(), line.section(u':', 1).trimmed(), true};
    return o;
  }
  // The child puts the input path before its message, and removing it leaves only the reason; an
  // empty line becomes a message with the exit code, all under 75.
  const QString prefix = job.input + QStringLiteral(": ");
  if (line.startsWith(prefix)) line = line.mid(prefix.size());
  o.failure = {75, line.isEmpty() ? QStringLiteral("the converter ended with code %1").arg(code) : line, false};
  return o;
}

}  // namespace

ConvertOne childProcessConverter(const QString& program, const QString& converterFolder) {
  return [program, converterFolder](const ConversionJob& job, const std::function<bool()>& stop) {
    QProcess child;
    QStringList args{QStringLiteral("--convert"), QStringLiteral("--dpi"), QString::number(job.dpi),
                     QStringLiteral("--compression"), compressionName(job.compression)};
    // The folder is passed only when set, and both paths are made absolute so the child does not
    // depend on its working directory.
    if (!converterFolder.isEmpty()) args << QStringLiteral("--converter-dir") << converterFolder;
    args << QStringLiteral("-o") << QFileInfo(job.output).absoluteFilePath() << QFileInfo(job.input).absoluteFilePath();
    QEventLoop loop;
    // The loop ends when the child finishes or fails to start; other errors keep it waiting for
    // finished.
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) loop.quit();
    });
    QTimer poll;
    // Every 100 ms the cancel probe is asked; a true answer kills a running child, and finished
    // then ends the loop.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (stop && stop() && child.state() != QProcess::NotRunning) child.kill();
    });
    child.start(program, args);
    poll.start(100);
    // The loop is skipped when the start already failed, so it cannot wait for a signal that has
    // passed.
    if (child.state() != QProcess::NotRunning || child.error() != QProcess::FailedToStart) loop.exec();
    poll.stop();
    if (child.error() == QProcess::FailedToStart) {
      ConversionOutcome o;
      // A failed start counts as a missing converter, so the run stops and removes what it wrote.
      o.failure = {53, QStringLiteral("the converter program %1 could not be started").arg(program), true};
      return o;
    }
    // Waits without a limit in case the loop ended while the child was still running.
    if (child.state() != QProcess::NotRunning) child.waitForFinished(-1);
    const QString err = QString::fromUtf8(child.readAllStandardError());
    // The input is made absolute, matching what the child was given, so its path prefix strips.
    ConversionOutcome outcome = childOutcome(child, err, ConversionJob{QFileInfo(job.input).absoluteFilePath(),
                                                                       job.output, job.dpi, job.compression});
    return outcome;
  };
}

QString conversionProgressText(const QString& input, const QString& output) {
  // A blank line separates each part of the message.
  const QString gap = QStringLiteral("\r\n\r\n");
  return QStringLiteral("Converting ") + gap + fileNameOf(input) + gap + QStringLiteral("to") + gap +
         fileNameOf(output) + gap + QStringLiteral("Please wait...") + gap + QStringLiteral("(Pres Esc to Cancel...)");
}

QString conversionFailuresText(const QStringList& failures) {
  return QStringLiteral("These files could not be converted to TIFF:\r\n\r\n") + failures.join(QStringLiteral("\r\n"));
}

RunReport runConversionList(ConversionList& list, int dpi, int compression, const ConversionRunHooks& hooks) {
  RunReport report;
  QStringList written;
  QList<ConversionRow> kept;
  const auto cancelled = [&] { return hooks.cancelRequested && hooks.cancelRequested(); };
  for (const ConversionRow& row : list.rows) {
    // Only converted rows go into kept, so skipped and failed rows leave the list when the run
    // ends.
    if (!QFileInfo(row.source).isFile()) continue;  // gone since it was chosen
    if (hooks.showProgress) hooks.showProgress(conversionProgressText(row.source, row.target));
    const ConversionOutcome outcome = hooks.convert({row.source, row.target, dpi, compression}, cancelled);
    if (outcome.ok) {
      written << row.target;
      kept << row;
    } else if (outcome.failure.converterMissing) {
      // A missing converter undoes the whole run: written outputs are deleted and the list is
      // emptied.
      for (const QString& f : written) QFile::remove(f);
      list.rows.clear();
      report.result = RunResult::ConverterMissing;
      report.converter = outcome.failure;
      return report;
    } else if (!cancelled()) {
      report.failures << fileNameOf(row.source) + QStringLiteral(": ") + outcome.failure.text;
    }
    // Cancel is checked after each row, so a request during a successful job still removes that
    // job's output along with the rest.
    if (cancelled()) {
      for (const QString& f : written) QFile::remove(f);
      list.rows.clear();
      report.result = RunResult::Cancelled;
      return report;
    }
  }
  // The list keeps only converted rows, and any listed failure makes the result SomeFailed.
  list.rows = kept;
  report.result = report.failures.isEmpty() ? RunResult::Converted : RunResult::SomeFailed;
  return report;
}

}  // namespace qx
