#pragma once
// Writing a user's file safely: the new content goes to a temporary file in the same
// folder, which replaces the target by a rename only when everything was written. A
// failed or abandoned write removes the temporary file and leaves the target whole.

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

  // Path of the temporary file, to be written by any means (libtiff opens it by name).
  const QString& tempPath() const { return temp_; }
  // Starts the temporary file as a byte copy of the target (for changes in place).
  void copyFromTarget();
  // Replaces the target by the temporary file, keeping the target's permissions when it
  // existed. Throws AppError(WriteFailed) when the rename fails.
  void commit();

 private:
  QString target_;
  QString temp_;
  bool done_ = false;
};

}  // namespace qx::imageio
