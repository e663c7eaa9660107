#pragma once
// Counts the opens of one file, by this process or any other, from the kernel's inotify
// notices (IN_OPEN): what the program does to the file is seen as the system sees it,
// without any hook in the code under test. Linux only.
//
// The kernel merges a notice into the one before it when both are the same and the first
// was not read yet; reads and closes are watched too so that opens one after the other
// stay apart. Two opens at the same instant (on two threads, with nothing read between)
// can still count as one: the count is never more than the opens made.

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace qx::test {

class FileOpenCounter {
 public:
  explicit FileOpenCounter(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS | IN_CLOSE);
  }
  ~FileOpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileOpenCounter(const FileOpenCounter&) = delete;
  FileOpenCounter& operator=(const FileOpenCounter&) = delete;

  // The file is watched (it exists and notices can be had).
  bool watching() const { return fd_ >= 0 && watch_ >= 0; }

  // The opens since the counter was made (or since reset()).
  int opens() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++count_;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return count_;
  }
  void reset() {
    opens();
    count_ = 0;
  }

 private:
  int fd_ = -1;
  int watch_ = -1;
  int count_ = 0;
};

}  // namespace qx::test
