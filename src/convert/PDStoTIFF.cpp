/*
 * Drives one conversion through the converter library loaded at run time. Each Convert call checks
 * that the library file exists, loads it, finds its routine and refuses an output that is the
 * input; only then does it call the routine and check the result. Every failure fills failure_,
 * which is cleared at the start of each call, and only a failure to reach the library marks the
 * converter missing.
 */
#include "convert/PDStoTIFF.h"

#include "convert/ConverterLocation.h"
#include "platform/settings/PathHelpers.h"

#include <QFileInfo>
#include <QLibrary>
#include <cstdint>

namespace qx {

namespace {
using ConvertFn = int32_t (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*,
                              int32_t*, int32_t*);
using ErrorFn = int32_t (*)(char*, int32_t);
}  // namespace

PDStoTIFF::PDStoTIFF() {
  // Storing the found folder as the run's converter path keeps converterPath() current with each
  // object made this way.
  setConverterPath(findConverterLibrary());
  folder_ = converterPath();
  available_ = !folder_.isEmpty();
}

PDStoTIFF::PDStoTIFF(const QString& converterFolder) : folder_(converterFolder), available_(!converterFolder.isEmpty()) {}

QString PDStoTIFF::converterErrorText(const ConversionFailure& failure) {
  return QStringLiteral("PDS to TIFF converter error occurred, ") + QString::number(failure.number) +
         QStringLiteral("\r\n, ") + failure.text + QStringLiteral(" Make sure Plotwise 2.1 or later is correctly installed!");
}

bool PDStoTIFF::Convert() {
  failure_ = {};
  const QString path = folder_ + kConverterLibraryName;
  QLibrary library(path);
  // Checked before loading, so that a missing file gets its own message.
  if (!QFileInfo(path).isFile()) {
    failure_ = {kLibraryNotFound, QStringLiteral("File not found: %1").arg(path), true};
    return false;
  }
  if (!library.load()) {
    failure_ = {kLibraryNotFound, QStringLiteral("%1 cannot be loaded: %2").arg(path, library.errorString()), true};
    return false;
  }
  const auto convert = reinterpret_cast<ConvertFn>(library.resolve("PlotwiseConvert"));
  if (!convert) {
    failure_ = {kEntryPointNotFound, QStringLiteral("Can't find the entry point PlotwiseConvert in %1").arg(path), true};
    return false;
  }
  // The library tells input from output by the path's text alone: a link to the input
  // would be written over.
  if (isSameFile(InputFileSpec, OutputFileSpec)) {
    failure_ = {75, QStringLiteral("%1 is the input file itself").arg(OutputFileSpec), false};
    return false;
  }
  // Paths go to the library as UTF-8, relative ones made absolute first.
  const QByteArray in = QFileInfo(InputFileSpec).absoluteFilePath().toUtf8();
  const QByteArray out = QFileInfo(OutputFileSpec).absoluteFilePath().toUtf8();
  int32_t width = 0, height = 0, status = 0;
  // The four zeros and the three out-values follow ConvertFn; width, height and status are not
  // read afterwards.
  const int32_t rc = convert(in.constData(), out.constData(), 0, 0, 0, 0, Resolution, CompressionType, &width, &height,
                             &status);
  // A zero return without an output file still counts as a failure, numbered 75.
  if (rc == 0 && QFileInfo(OutputFileSpec).isFile()) return true;

  failure_.number = rc ? int(rc) : 75;
  if (const auto error = reinterpret_cast<ErrorFn>(library.resolve("PlotwiseConvertError"))) {
    // The zeroed buffer and its size go to the error routine; the text is read as UTF-8 up to its
    // first zero byte and then trimmed.
    char buffer[2048] = {};
    error(buffer, int32_t(sizeof buffer));
    failure_.text = QString::fromUtf8(buffer).trimmed();
  }
  // The reason names the file already where it says "name: ..."; the callers name it too.
  const QString prefix = QFileInfo(InputFileSpec).fileName() + QStringLiteral(": ");
  // For the input "/data/a.las", a text "a.las: bad header" becomes "bad header".
  if (failure_.text.startsWith(prefix)) failure_.text = failure_.text.mid(prefix.size());
  if (failure_.text.isEmpty())
    failure_.text = rc ? QStringLiteral("the converter failed with error %1").arg(rc)
                       : QStringLiteral("the converter wrote no file");
  return false;
}

}  // namespace qx
