/*
 * Finds the program folder anew on each call, creating it when it comes from the environment or
 * from the per-user data location.
 */
#include "platform/settings/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qx {

QString programFolder() {
  const QString home = qEnvironmentVariable("QUORLEX_HOME");
  if (!home.isEmpty()) {
    // The folder named by the environment is created when absent and returned as an absolute path.
    QDir().mkpath(home);
    return QDir(home).absolutePath();
  }
  const QString exeDir = QCoreApplication::applicationDirPath();
  // An executable folder that cannot be written passes over to the per-user data folder.
  if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable()) return exeDir;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  QDir().mkpath(data);
  return data;
}

QString programFile(const QString& name) { return programFolder() + QLatin1Char('/') + name; }

}  // namespace qx
