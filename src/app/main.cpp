// Quorlex: a viewer and light editor for raster well logs.

#include "app/CommandLine.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/MainWindow.h"
#include "interpretation/InfoReport.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/ui/QtPrompts.h"
#include "segments/Splice.h"

#include <QApplication>
#include <QTextStream>

namespace {

// The batch forms run without a window, so they need no display.
int runBatch(const qx::BatchCommand& command, int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  int rc = 0;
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
    case qx::BatchCommand::Form::Splice: {
      const qx::SettingsStore settings;
      QString message;
      rc = qx::spliceFilesToTiff(command.files, command.gap, command.output,
                                 int(qx::leadingNumber(settings.get(QStringLiteral("DEF_BITS"), QStringLiteral("8")))),
                                 message);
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

  const QString commandLine = qx::rebuildCommandLine(QCoreApplication::arguments().mid(1));
  frame.show();
  if (!frame.startupSequence(commandLine)) return 1;
  const int rc = app.exec();
  qx::setPrompts(nullptr);
  return rc;
}
