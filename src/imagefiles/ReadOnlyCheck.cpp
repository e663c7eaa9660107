#include "imagefiles/ReadOnlyCheck.h"

#include "platform/core/Prompts.h"

#include <QFile>
#include <QFileInfo>

namespace qx {

namespace {
void showReadOnly(const QString& path) {
  prompts().inform(path + QStringLiteral(" has read-only status that will prevent any changes or added data from "
                                         "being saved. Open it from a writable folder, such as one in your home folder. "),
                   QStringLiteral("Read Only File!"), Icon::Information);
}
}  // namespace

bool clearReadOnly(const QString& path) {
  QFileInfo info(path);
  if (path.trimmed().isEmpty() || !info.exists() || info.isDir()) return true;

  // The owner's write bit is the file's read-only attribute; isWritable() also catches a
  // file on a read-only medium, whose bits may say otherwise.
  const bool readOnly = !info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable();
  if (readOnly) {
    QFile file(path);
    if (!file.setPermissions(info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser)) {
      if (!QFileInfo::exists(path)) return false;  // gone meanwhile: nothing to report
      showReadOnly(path);
      return false;
    }
    info.refresh();
    if (!info.isWritable()) {
      showReadOnly(path);
      return false;
    }
  }
  // The file is replaced in its own folder: through a symbolic link, the folder of the
  // file the link names.
  const QFileInfo real(info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath());
  if (!QFileInfo(real.absolutePath()).isWritable()) {
    showReadOnly(path);
    return false;
  }
  return true;
}

}  // namespace qx
