/*
 * Points a PDF printer's output at the temporary file of an AtomicFile. On commit, the file is put
 * in place only after checks show that it looks like a complete PDF.
 */
#include "platform/printing/PdfTarget.h"

#include "platform/core/AppError.h"

#include <QFile>
#include <QPrinter>

namespace qx {

PdfTarget::PdfTarget(QPrinter& printer, const QString& path) : file_(path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file_.tempPath());
}

void PdfTarget::commit() {
  QFile f(file_.tempPath());
  bool complete = false;
  // A file that cannot be opened, or has 16 bytes or fewer, counts as incomplete. Otherwise it
  // must start with "%PDF-", and its last 32 bytes must hold "%%EOF".
  if (f.open(QIODevice::ReadOnly) && f.size() > 16) {
    const QByteArray head = f.read(5);
    f.seek(std::max<qint64>(0, f.size() - 32));
    const QByteArray tail = f.readAll();
    complete = head == "%PDF-" && tail.contains("%%EOF");
  }
  if (!complete)
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The PDF file %1 could not be written whole").arg(file_.target()));
  file_.commit();
}

}  // namespace qx
