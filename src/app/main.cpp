// Quorlex: a viewer and light editor for raster well logs.

#include "app/BatchFiles.h"
#include "app/CommandLine.h"
#include "convert/ConvertBatch.h"
#include "digitize/DigitizeJob.h"
#include "interpretation/CurveScale.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/MainWindow.h"
#include "interpretation/InfoReport.h"
#include "markup/MarkupBatch.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/ui/QtPrompts.h"
#include "platform/core/AppError.h"
#include "printing/BatchPrint.h"
#include "segments/Splice.h"
#include "workspace/SideBySide.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <memory>

namespace {

// The batch forms run without a window, so they need no display.
int runBatch(const qx::BatchCommand& command, int argc, char** argv) {
  // Forms that draw (text, plots, printed pages) need fonts and so a GUI application: on the offscreen
  // platform, so that they still run without a display.
  const bool draws = command.form == qx::BatchCommand::Form::Markup || command.form == qx::BatchCommand::Form::Convert ||
                     command.form == qx::BatchCommand::Form::Print;
  if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app(draws ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
  // The batch forms read the same settings file as the window.
  QCoreApplication::setOrganizationName(QStringLiteral("Quorlex"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorlex"));
  const qx::SettingsStore settings;
  const int defBits = int(qx::leadingNumber(settings.get(QStringLiteral("DEF_BITS"), QStringLiteral("8"))));
  QTextStream out(stdout);
  QTextStream err(stderr);
  int rc = 0;
  if (const QString problem = qx::batchFilesProblem(command); !problem.isEmpty()) {
    err << "quorlex: " << problem << '\n';
    err.flush();
    return 1;
  }
  switch (command.form) {
    case qx::BatchCommand::Form::Help:
      out << qx::usageText();
      break;
    case qx::BatchCommand::Form::Version:
      out << "quorlex " << QUORLEX_VERSION << '\n';
      break;
    case qx::BatchCommand::Form::Info:
      rc = qx::writeInfoReport(command.files, out, &err);
      break;
    case qx::BatchCommand::Form::Markup: {
      const qx::markup::MarkupBatchResult r = qx::markup::drawMarkupIntoFile(
          command.files[0], command.files[1], command.output, &settings, qx::markup::batchProgress(err));
      if (!r.warning.isEmpty()) err << "quorlex: " << r.warning << '\n';
      (r.ok ? out : err) << (r.ok ? "" : "quorlex: ") << r.message << '\n';
      rc = r.ok ? 0 : 1;
      break;
    }
    case qx::BatchCommand::Form::Convert:
      rc = qx::runConvertBatch(command.convert, out, err);
      break;
    case qx::BatchCommand::Form::Print:
      try {
        const qx::BatchPrintResult r = qx::printFilesToPdf(
            command.files, command.printOutput, qx::batchPrintOptions(command.printSize, command.printMargin));
        out << command.printOutput << ": " << r.pages << " pages\n";
      } catch (const qx::AppError& e) {
        err << "quorlex: " << e.text() << '\n';
        rc = 1;
      }
      break;
    case qx::BatchCommand::Form::Combine:
      rc = qx::combineFilesToFile(command.files, command.gapInches, command.output, defBits, out, err);
      break;
    case qx::BatchCommand::Form::Digitize: {
      const qx::digitize::DigitizeResult r =
          qx::digitize::digitizeToLas(command.digitize, qx::loadCurveScales(qx::curveScalesPath()));
      (r.ok ? out : err) << (r.ok ? "" : "quorlex: ") << r.message << '\n';
      rc = r.ok ? 0 : 1;
      break;
    }
    case qx::BatchCommand::Form::Splice: {
      QString message;
      rc = qx::spliceFilesToTiff(command.files, command.gapInches, command.output, defBits, message);
      if (rc != 0) err << "quorlex: " << message << '\n';
      break;
    }
    default:
      err << "quorlex: " << command.error << "\n\n" << qx::usageText();
      rc = 2;
      break;
  }
  out.flush();
  err.flush();
  return rc;
}

QStringList programArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const qx::BatchCommand command = qx::parseBatchCommand(programArguments(argc, argv));
  if (command.form != qx::BatchCommand::Form::Window) return runBatch(command, argc, argv);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Quorlex"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorlex"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORLEX_VERSION));

  qx::SettingsStore settings;
  qx::MainWindow frame(settings);
  qx::QtPrompts dialogs([&frame] { return static_cast<QWidget*>(&frame); },
                        [](int topic) { qx::HelpViewer::instance()->showTopic(topic); });
  qx::setPrompts(&dialogs);

  const QStringList arguments = QCoreApplication::arguments().mid(1);
  frame.show();
  if (!frame.startupSequence(qx::rebuildCommandLine(arguments), arguments)) return 1;
  const int rc = app.exec();
  qx::setPrompts(nullptr);
  return rc;
}
