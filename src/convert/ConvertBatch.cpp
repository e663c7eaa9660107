/*
 * Converts the command-line files one by one without a window, writes one report line per file,
 * and returns an exit code. The converter folder is settled once for the whole run, and each file
 * is checked before it gets its own converter object. A refused or failed file is counted and the
 * loop goes on, while an unusable converter ends the run at once.
 */
#include "convert/ConvertBatch.h"

#include "convert/ConverterLocation.h"
#include "convert/PDStoTIFF.h"
#include "platform/settings/PathHelpers.h"

#include <QFileInfo>
#include <QTextStream>

namespace qx {

namespace {
// One table serves both lookups, so a name and its code stay paired in both directions.
const struct {
  const char* name;
  int code;
} kCompressions[] = {{"none", 1}, {"g4", 4}, {"packbits", 32773}};
}  // namespace

int compressionCode(const QString& name) {
  const QString n = name.trimmed().toLower();
  for (const auto& c : kCompressions)
    if (n == QLatin1String(c.name)) return c.code;
  return 0;
}

QString compressionName(int code) {
  for (const auto& c : kCompressions)
    if (code == c.code) return QLatin1String(c.name);
  return QStringLiteral("none");
}

int runConvertBatch(const ConvertBatchOptions& options, QTextStream& out, QTextStream& err) {
  // An explicit folder gets a trailing "/" because the converter joins the folder and the
  // library's file name directly.
  const QString folder = options.converterFolder.isEmpty()
                             ? findConverterLibrary()
                             : (options.converterFolder.endsWith(u'/') ? options.converterFolder
                                                                       : options.converterFolder + u'/');
  int failed = 0;
  for (const QString& input : options.files) {
    const QString output = options.output.isEmpty() ? changeExtension(input, QStringLiteral("tif")) : options.output;
    QString refusal;
    // The checks run in this order and only the first that applies is reported; an existing output
    // is refused before anything is written, so it is not touched.
    if (!QFileInfo::exists(input))
      refusal = QStringLiteral("the file does not exist");
    else if (!isRegularFile(input))
      refusal = QStringLiteral("not a regular file");
    else if (isSameFile(output, input))
      refusal = output + QStringLiteral(" is the input file itself; name another output with -o");
    else if (QFileInfo::exists(output) && !isRegularFile(output))
      refusal = output + QStringLiteral(" is not a regular file");
    else if (QFileInfo::exists(output) && !options.overwrite)
      refusal = output + QStringLiteral(" exists and is kept; --overwrite replaces it");
    if (!refusal.isEmpty()) {
      err << input << ": " << refusal << "\n";
      err.flush();
      ++failed;
      continue;
    }
    PDStoTIFF converter(folder);
    converter.InputFileSpec = input;
    converter.OutputFileSpec = output;
    converter.Resolution = options.dpi;
    converter.CompressionType = options.compression;
    if (converter.Convert()) {
      out << input << " -> " << output << "\n";
      out.flush();
      continue;
    }
    const ConversionFailure& f = converter.failure();
    // An unusable converter would fail every later file the same way, so the run stops here with
    // exit 3, and files already converted stay. An empty folder gets its own text, because the
    // failure would otherwise only say that the bare library name was not found.
    if (f.converterMissing || folder.isEmpty()) {
      err << kConverterMissingPrefix << f.number << ": "
          << (folder.isEmpty() ? QStringLiteral("no converter library is installed") : f.text) << "\n";
      err.flush();
      return ConvertExit::ConverterMissing;
    }
    err << input << ": " << f.text << "\n";
    err.flush();
    ++failed;
  }
  // Refusals and conversion failures both count towards SomeFailed.
  return failed ? ConvertExit::SomeFailed : ConvertExit::Ok;
}

}  // namespace qx
