#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace qx::fuzz {

void startGuiApplication(int*, char***) {
  // Made once and never destroyed: its arguments must outlive it, and the fuzzer ends the
  // process without returning from main.
  static int argc = 1;
  static char name[] = "quorlex-fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = nullptr;
  if (app) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  app = new QGuiApplication(argc, argv);
  // Qt's warnings about malformed input (font descriptions and the like) are expected here
  // and would only slow the run down; fatal messages still end the process.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

QString inputFile(const uint8_t* data, size_t size) {
  // /dev/shm keeps the many small writes off the disk where it exists.
  static QTemporaryDir folder((QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                    : QDir::tempPath()) +
                              QStringLiteral("/qx-fuzz-XXXXXX"));
  if (!folder.isValid()) std::abort();
  const QString path = folder.filePath(QStringLiteral("input"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytesOf(data, size)) != qint64(size)) std::abort();
  f.close();
  return path;
}

}  // namespace qx::fuzz
