#pragma once
// Writing a user's file safely: the new content goes to a temporary file in the same
// folder, which replaces the target by a rename only when everything was written. A
// failed or abandoned write removes the temporary file and leaves the target whole.
//
// A target that is a symbolic link is followed: the file it names is replaced and the
// link stays. The replaced file keeps its permissions, and its owner and group where the
// process may set them. Temporary files are named "." + file name + ".quorlex-save-" +
// the writer's process id + "-" + six characters; one left behind by a save that was
// killed is removed by the next save into the same folder once its writer is gone.

#include <QString>

namespace qx::imageio {

class AtomicFile {
 public:
  // Creates the empty temporary file next to target. Throws AppError(FileAccess) when
  // the folder cannot be written.
  explicit AtomicFile(const QString& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The file that is replaced: the target with symbolic links followed.
  const QString& target() const { return target_; }
  // Path of the temporary file, to be written by any means (libtiff opens it by name).
  const QString& tempPath() const { return temp_; }
  // Starts the temporary file as a byte copy of the target (for changes in place).
  void copyFromTarget();
  // Replaces the target by the temporary file, keeping the target's permissions when it
  // existed. Throws AppError(WriteFailed) when the rename fails.
  void commit();

  // Whether a file name is one of this class's temporary files.
  static bool isTemporaryName(const QString& fileName);
  // Removes this class's temporary files in a folder whose writing process is no longer
  // running (whatever their age), and those without a process id or whose id is in use
  // that were last changed more than maxAgeSeconds ago: regular files of this user only,
  // never links, never this process's own. Returns how many.
  static int removeStaleTemporaries(const QString& folder, qint64 maxAgeSeconds = 24 * 3600);

 private:
  QString target_;
  QString temp_;
  bool done_ = false;
};

}  // namespace qx::imageio
