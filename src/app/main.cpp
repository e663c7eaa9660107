// Quorlex: a viewer and light editor for raster well logs.

#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/MainWindow.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/ui/QtPrompts.h"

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
  QTextStream out(stdout);
  QTextStream err(stderr);
  const qx::BatchResult result = qx::runBatchCommand(command, {out, err, settings});
  out << result.out;
  err << result.err;
  out.flush();
  err.flush();
  return result.exitCode;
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
