#include "app/BatchFiles.h"

#include "platform/settings/PathHelpers.h"

#include <QFileInfo>

namespace qx {

namespace {
using Form = BatchCommand::Form;

// Whether anything stands at the path, a symbolic link that leads nowhere included.
bool somethingAt(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }
}  // namespace

QStringList batchInputs(const BatchCommand& command) {
  // --info reports each file on its own (a pipe among them included) and goes on.
  switch (command.form) {
    case Form::Markup:
    case Form::Print:
    case Form::Combine:
    case Form::Splice:
      return command.files;
    case Form::Digitize:
      return {command.digitize.image};
    default:
      return {};
  }
}

QString batchOutput(const BatchCommand& command) {
  switch (command.form) {
    case Form::Markup:
    case Form::Combine:
    case Form::Splice:
      return command.output;
    case Form::Print:
      return command.printOutput;
    case Form::Digitize:
      return command.digitize.output;
    default:
      return {};
  }
}

QString batchFilesProblem(const BatchCommand& command) {
  const QStringList inputs = batchInputs(command);
  for (const QString& in : inputs)
    if (QFileInfo::exists(in) && !isRegularFile(in)) return in + QStringLiteral(" is not a regular file");
  const QString out = batchOutput(command);
  if (out.isEmpty()) return {};
  for (const QString& in : inputs)
    if (isSameFile(out, in) || QFileInfo(out).absoluteFilePath() == QFileInfo(in).absoluteFilePath())
      return out + QStringLiteral(" is one of the input files; the output must be another file");
  if (QFileInfo::exists(out) && !isRegularFile(out)) return out + QStringLiteral(" is not a regular file");
  if (somethingAt(out) && !command.overwrite)
    return out + QStringLiteral(" exists and is kept; --overwrite replaces it");
  return {};
}

}  // namespace qx
