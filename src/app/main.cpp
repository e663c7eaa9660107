// Quorlex: a viewer and light editor for raster well logs.

#include "app/CommandLine.h"
#include "app/SettingsStore.h"
#include "app/ui/MainWindow.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/ui/QtPrompts.h"

#include <QApplication>

int main(int argc, char** argv) {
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
