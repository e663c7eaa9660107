/*
 * Opens the file read-only and maps all of it, keeping the QFile open for the mapping. An empty or
 * unmappable file leaves data_ null and throws FileAccess.
 */
#include "platform/imaging/codecs/MappedFile.h"

#include "platform/core/AppError.h"

namespace qx::imageio {

MappedFile::MappedFile(const QString& path) : file_(path) {
  if (!file_.open(QIODevice::ReadOnly))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot open %1: %2").arg(path, file_.errorString()));
  size_ = file_.size();
  if (size_ > 0) data_ = file_.map(0, size_);
  if (!data_)
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot read %1").arg(path));
}

}  // namespace qx::imageio
