#include "app/CommandLine.h"

#include "platform/settings/PathHelpers.h"

namespace qx {

namespace {

// --splice [--gap INCHES] -o OUT.tif FILE...
void parseSplice(const QStringList& args, BatchCommand& c) {
  c.form = BatchCommand::Form::Splice;
  auto fail = [&c](const QString& text) {
    c.form = BatchCommand::Form::Error;
    c.error = text;
    c.files.clear();
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--gap")) {
      bool ok = false;
      const double gap = args.value(i + 1).toDouble(&ok);
      if (i + 1 >= args.size() || !ok || !(gap >= 0) || gap > 1000)
        return fail(QStringLiteral("--gap needs a number of inches from 0 to 1000"));
      c.gap = gap;
      ++i;
    } else if (a == QLatin1String("-o")) {
      if (i + 1 >= args.size() || args[i + 1].isEmpty()) return fail(QStringLiteral("-o needs the file to write"));
      c.output = args[++i];
    } else {
      c.files << a;
    }
  }
  if (c.output.isEmpty()) return fail(QStringLiteral("--splice needs -o OUT.tif"));
  if (c.files.isEmpty()) return fail(QStringLiteral("--splice needs at least one file"));
}

}  // namespace

BatchCommand parseBatchCommand(const QStringList& arguments) {
  BatchCommand c;
  const QString first = arguments.value(0);
  if (!first.startsWith(QLatin1String("--"))) {
    c.files = arguments;
    return c;
  }
  const QStringList rest = arguments.mid(1);
  if (first == QLatin1String("--help") || first == QLatin1String("--version")) {
    c.form = first == QLatin1String("--help") ? BatchCommand::Form::Help : BatchCommand::Form::Version;
    if (!rest.isEmpty()) {
      c.form = BatchCommand::Form::Error;
      c.error = first + QStringLiteral(" takes no arguments");
    }
  } else if (first == QLatin1String("--info")) {
    c.form = BatchCommand::Form::Info;
    c.files = rest;
    if (rest.isEmpty()) {
      c.form = BatchCommand::Form::Error;
      c.error = QStringLiteral("--info needs at least one file");
    }
  } else if (first == QLatin1String("--splice")) {
    parseSplice(rest, c);
  } else {
    c.form = BatchCommand::Form::Error;
    c.error = QStringLiteral("unknown option ") + first;
  }
  return c;
}

QString usageText() {
  return QStringLiteral(
      "Usage: quorlex [FILE...]\n"
      "       quorlex --info FILE...\n"
      "       quorlex --splice [--gap INCHES] -o OUT.tif FILE...\n"
      "       quorlex --help | --version\n"
      "\n"
      "Without an option the window opens and shows the image files named, side by side.\n"
      "\n"
      "  --info FILE...  a report of each file (format, size, depth, resolution, comments,\n"
      "                  annotations) on standard output, errors also on standard error;\n"
      "                  exits 0 only when every file was read\n"
      "  --splice        the files stacked top to bottom, left-aligned, with INCHES of\n"
      "                  white after each, written to OUT.tif (PackBits TIFF) at the first\n"
      "                  file's resolution and depth (DEF_BITS when depths differ)\n"
      "  --help          this text\n"
      "  --version       the program's version\n");
}

QString rebuildCommandLine(const QStringList& arguments) {
  QStringList parts;
  for (const QString& a : arguments) parts << (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
  return parts.join(QLatin1Char(' '));
}

void parseCommand(const QString& cFile, FileList& st1) {
  if (cFile.isEmpty()) return;
  const int before = st1.fileCount();
  auto appendWords = [&](const QString& piece) {
    if (!piece.contains(QLatin1Char(' '))) {
      st1.append(piece);
      return;
    }
    // Every blank separates; runs of blanks give no empty paths.
    for (const QString& word : piece.split(QLatin1Char(' '), Qt::SkipEmptyParts)) st1.append(word);
  };
  if (cFile.contains(QLatin1Char('"'))) {
    QStringList pieces = cFile.split(QLatin1Char('"'));
    for (QString& p : pieces) p = p.trimmed();
    for (int i = 1; i < pieces.size(); i += 2)
      if (!pieces[i].isEmpty()) st1.append(pieces[i]);
    for (int i = 0; i < pieces.size(); i += 2)
      if (!pieces[i].isEmpty()) appendWords(pieces[i]);
  } else {
    appendWords(cFile);
  }
  if (st1.fileCount() > before) st1.setFolder(folderOf(st1.path(1)));
}

}  // namespace qx
