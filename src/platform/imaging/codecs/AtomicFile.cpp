#include "platform/imaging/codecs/AtomicFile.h"

#include "platform/core/AppError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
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

const QString kTempMark = QStringLiteral(".quorlex-save-");
// Room for the mark and the random part within the usual 255-byte limit of a name.
constexpr int kMaxNamePart = 120;

// The file a path names, symbolic links followed (also to a target that does not exist
// yet, which is then created).
QString resolveLinks(const QString& path) {
  QString current = QFileInfo(path).absoluteFilePath();
  for (int hops = 0; hops < 40; ++hops) {
    const QFileInfo info(current);
    if (!info.isSymLink()) return current;
    const QString next = info.symLinkTarget();
    if (next.isEmpty()) return current;
    current = next;
  }
  throw AppError(ErrorCode::FileAccess, QStringLiteral("%1: too many levels of symbolic links").arg(path));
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

AtomicFile::AtomicFile(const QString& target) : target_(resolveLinks(target)) {
  const QFileInfo info(target_);
  if (info.isDir())
    throw AppError(ErrorCode::FileAccess, QStringLiteral("%1 is a folder").arg(target));
  removeStaleTemporaries(info.absolutePath());
  // The writer's process id in the name lets a later save tell a killed save's file from
  // one that another running process is writing now.
  QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName().left(kMaxNamePart) + kTempMark +
                     QString::number(qint64(::getpid())) + QStringLiteral("-XXXXXX"));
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
  if (::stat(targetName.constData(), &st) == 0) {
    mode = st.st_mode & 07777;
    // The owner and group of the file being replaced, as far as this process may give
    // them (the group alone when the owner cannot be given). Before the mode, which a
    // change of owner may reduce.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      if (::chown(tempName.constData(), st.st_uid, st.st_gid) != 0 &&
          ::chown(tempName.constData(), uid_t(-1), st.st_gid) != 0) {
        // Neither may be given: the file becomes this user's, as any new file would.
      }
    }
  }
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

namespace {
// "." + name + ".quorlex-save-" + process id + "-" + six characters; the form without the
// process id is what earlier versions wrote.
const QRegularExpression& temporaryPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.quorlex-save-(?:([0-9]{1,10})-)?[A-Za-z0-9]{6}$"));
  return pattern;
}

bool processRunning(qint64 pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (::kill(pid_t(pid), 0) == 0) return true;
  return errno == EPERM;  // exists, owned by someone else
}
}  // namespace

bool AtomicFile::isTemporaryName(const QString& fileName) { return temporaryPattern().match(fileName).hasMatch(); }

int AtomicFile::removeStaleTemporaries(const QString& folder, qint64 maxAgeSeconds) {
  const QDir dir(folder);
  const QStringList names =
      dir.entryList({QStringLiteral(".*") + kTempMark + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  int removed = 0;
  for (const QString& name : names) {
    const QRegularExpressionMatch match = temporaryPattern().match(name);
    if (!match.hasMatch()) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const bool old = now - qint64(st.st_mtime) > maxAgeSeconds;
    const QString pidText = match.captured(1);
    if (pidText.isEmpty()) {
      if (!old) continue;  // no writer named: perhaps a save running now
    } else {
      const qint64 pid = pidText.toLongLong();
      if (pid == qint64(::getpid())) continue;  // a save of this process
      // A running writer's file stays; after a day its id has most likely been reused.
      if (processRunning(pid) && !old) continue;
    }
    if (::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
}

}  // namespace qx::imageio
