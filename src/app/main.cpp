// Quorlex: a viewer and light editor for raster well logs.

#include "app/CommandLine.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/MainWindow.h"
#include "interpretation/InfoReport.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QTextStream>

namespace {

// "quorlex --info FILE...": a report of each file for scripts and support, no window.
int infoReport(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  const int rc = qx::writeInfoReport(QCoreApplication::arguments().mid(2), out);
  out.flush();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && qstrcmp(argv[1], "--info") == 0) return infoReport(argc, argv);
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
