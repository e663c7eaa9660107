#pragma once
// A PDF printer's output written safely: the printer writes a temporary file in the
// target's folder, which replaces the target only when the whole document was written.
// Dropped without commit(), the temporary file goes and the target stays as it was.

#include "platform/imaging/codecs/AtomicFile.h"

class QPrinter;

namespace qx {

class PdfTarget {
 public:
  // Points the printer's PDF output at the temporary file. Throws AppError(FileAccess)
  // when the folder cannot be written.
  PdfTarget(QPrinter& printer, const QString& path);
  // Checks that a complete PDF was written and puts it in place. Throws
  // AppError(WriteFailed) otherwise.
  void commit();

 private:
  imageio::AtomicFile file_;
};

}  // namespace qx
