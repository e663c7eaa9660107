#include "platform/imaging/codecs/AtomicFile.h"

#include "platform/core/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::imageio {

namespace {
mode_t currentUmask() {
  static const mode_t mask = [] {
    const mode_t m = umask(0022);
    umask(m);
    return m;
  }();
  return mask;
}

// Copies src to dst with plain reads and writes in large blocks.
bool copyBytes(const QString& src, const QString& dst) {
  const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(QFile::encodeName(dst).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return false;
  }
  constexpr size_t kBlock = 1 << 20;
  std::unique_ptr<char[]> buf(new char[kBlock]);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf.get(), kBlock);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    ssize_t off = 0;
    while (off < n) {
      const ssize_t w = ::write(out, buf.get() + off, size_t(n - off));
      if (w <= 0) {
        ok = false;
        break;
      }
      off += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok;
}
}  // namespace

AtomicFile::AtomicFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
  const QFileInfo info(target_);
  if (info.isDir())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("%1 is a folder").arg(target));
  QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  tmp.setAutoRemove(false);
  if (!tmp.open())
    throw AppError(ErrorCode::FileAccess,
                   QStringLiteral("Cannot write in the folder %1: %2").arg(info.absolutePath(), tmp.errorString()));
  temp_ = tmp.fileName();
  tmp.close();
}

AtomicFile::~AtomicFile() {
  if (!done_) QFile::remove(temp_);
}

void AtomicFile::copyFromTarget() {
  if (!copyBytes(target_, temp_))
    throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot copy %1").arg(target_));
}

void AtomicFile::commit() {
  const QByteArray tempName = QFile::encodeName(temp_);
  const QByteArray targetName = QFile::encodeName(target_);
  struct stat st {};
  mode_t mode = 0666 & ~currentUmask();
  if (::stat(targetName.constData(), &st) == 0) mode = st.st_mode & 07777;
  ::chmod(tempName.constData(), mode);
  // Make the data durable before it replaces the old file.
  const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (std::rename(tempName.constData(), targetName.constData()) != 0)
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("Cannot replace %1").arg(target_));
  done_ = true;
}

}  // namespace qx::imageio
