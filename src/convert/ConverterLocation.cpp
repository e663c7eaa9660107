/*
 * Finds the converter library's folder, first from the system-wide settings and then among folders
 * beside the program. The folder chosen for this run is kept in a file-wide string that converter
 * objects set and read.
 */
#include "convert/ConverterLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace qx {

namespace {
QString foundPath;

bool holdsLibrary(const QString& folder) { return QFileInfo(folder + kConverterLibraryName).isFile(); }

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }
}  // namespace

QString registeredConverterPath() {
  const QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Tarvek"),
                         QStringLiteral("Plotwise"));
  return system.value(QStringLiteral("Path")).toString().trimmed();
}

QStringList shippedConverterFolders() {
  const QString dir = QCoreApplication::applicationDirPath();
  QStringList folders;
#ifdef QX_CONVERTER_RELATIVE_DIR
  // A build-time relative folder, when defined, is tried before plugins and before the program's
  // own folder.
  folders << QDir::cleanPath(dir + u'/' + QStringLiteral(QX_CONVERTER_RELATIVE_DIR));
#endif
  folders << dir + QStringLiteral("/plugins") << dir;
  return folders;
}

QString findConverterLibrary(const QString& registeredPath, const QStringList& shippedFolders) {
  if (!registeredPath.isEmpty()) {
    const QString folder = withSlash(registeredPath);
    if (holdsLibrary(folder) || !folder.contains(QStringLiteral("/bin"))) return folder;
    // The folder ends in "/", so chopped(4) drops "bin/": "/opt/x/bin/" becomes "/opt/x//lib/",
    // which is cleaned to "/opt/x/lib" and given its slash back.
    const QString lib = withSlash(QDir::cleanPath(folder.chopped(4) + QStringLiteral("/lib/")));
    if (holdsLibrary(lib)) return lib;
  }
  for (const QString& f : shippedFolders)
    if (holdsLibrary(withSlash(f))) return withSlash(f);
  return {};
}

QString findConverterLibrary() { return findConverterLibrary(registeredConverterPath(), shippedConverterFolders()); }

QString converterPath() { return foundPath; }
void setConverterPath(const QString& folder) { foundPath = folder; }

}  // namespace qx
