#include "app/BatchFiles.h"

#include "platform/settings/PathHelpers.h"

#include <QFileInfo>

namespace qx {

namespace {

// Whether anything stands at the path, a symbolic link that leads nowhere included.
bool somethingAt(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// The files of each form's options (the splice's as the combine's); nothing for the forms
// that check their own or name none.
BatchFiles filesOf(const std::monostate&) { return {}; }
BatchFiles filesOf(const UsageError&) { return {}; }
BatchFiles filesOf(const InfoOptions&) { return {}; }
BatchFiles filesOf(const ConvertBatchOptions&) { return {}; }
BatchFiles filesOf(const MarkupOptions& o) { return {{o.table, o.image}, o.output, o.overwrite}; }
BatchFiles filesOf(const PrintFormOptions& o) { return {o.files, o.output, o.overwrite}; }
BatchFiles filesOf(const CombineOptions& o) { return {o.files, o.output, o.overwrite}; }
BatchFiles filesOf(const DigitizeOptions& o) { return {{o.request.image}, o.request.output, o.overwrite}; }

}  // namespace

BatchFiles batchFilesOf(const BatchCommand& command) {
  return std::visit([](const auto& options) { return filesOf(options); }, command.options);
}

QString batchFilesProblem(const BatchCommand& command) {
  const BatchFiles files = batchFilesOf(command);
  for (const QString& in : files.inputs)
    if (QFileInfo::exists(in) && !isRegularFile(in)) return in + QStringLiteral(" is not a regular file");
  const QString& out = files.output;
  if (out.isEmpty()) return {};
  for (const QString& in : files.inputs)
    if (isSameFile(out, in) || QFileInfo(out).absoluteFilePath() == QFileInfo(in).absoluteFilePath())
      return out + QStringLiteral(" is one of the input files; the output must be another file");
  if (QFileInfo::exists(out) && !isRegularFile(out)) return out + QStringLiteral(" is not a regular file");
  if (somethingAt(out) && !files.overwrite) return out + QStringLiteral(" exists and is kept; --overwrite replaces it");
  return {};
}

}  // namespace qx
