// Main of every test program: a QApplication on the offscreen platform, a settings store
// and program folder of its own in a temporary folder.

#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace qx::test {

namespace {
QTemporaryDir* home = nullptr;
}

QString programFolder() { return home->path(); }

}  // namespace qx::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qx::test::home = &home;
  qputenv("QUORLEX_HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Quorlex"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorlex"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, home.path() + "/system");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
