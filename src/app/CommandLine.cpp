#include "app/CommandLine.h"

#include "platform/settings/PathHelpers.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// --convert [--dpi N] [--compression none|packbits|g4] [--converter-dir DIR] [-o OUT] FILE...
void parseConvert(const QStringList& args, BatchCommand& c) {
  c.form = BatchCommand::Form::Convert;
  const auto fail = [&c](const QString& why) {
    c.form = BatchCommand::Form::Error;
    c.error = QStringLiteral("--convert: ") + why;
  };
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool takesValue = a == u"--dpi" || a == u"--compression" || a == u"-o" || a == u"--converter-dir";
    if (!takesValue) {
      c.convert.files << a;
      continue;
    }
    if (i + 1 >= args.size()) return fail(a + QStringLiteral(" needs a value"));
    const QString value = args[++i];
    if (a == u"--dpi") {
      bool ok = false;
      c.convert.dpi = value.toInt(&ok);
      if (!ok || c.convert.dpi < 10 || c.convert.dpi > 2400)
        return fail(QStringLiteral("--dpi takes a whole number from 10 to 2400"));
    } else if (a == u"--compression") {
      c.convert.compression = compressionCode(value);
      if (!c.convert.compression) return fail(QStringLiteral("--compression takes none, packbits or g4"));
    } else if (a == u"-o") {
      c.convert.output = value;
    } else {
      c.convert.converterFolder = value;
    }
  }
  if (c.convert.files.isEmpty()) return fail(QStringLiteral("no file to convert"));
  if (!c.convert.output.isEmpty() && c.convert.files.size() > 1)
    return fail(QStringLiteral("-o names the output of a single file"));
  c.files = c.convert.files;
}

// --combine [--gap INCHES] -o OUT FILE...
void parseCombine(const QStringList& args, BatchCommand& c) {
  c.form = BatchCommand::Form::Combine;
  auto fail = [&c](const QString& why) {
    c.form = BatchCommand::Form::Error;
    c.error = QStringLiteral("--combine: ") + why;
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--gap") || a == QLatin1String("-o")) {
      if (i + 1 >= args.size()) return fail(a + QStringLiteral(" needs a value"));
      const QString v = args[++i];
      if (a == QLatin1String("-o")) {
        c.output = v;
        continue;
      }
      bool ok = false;
      c.gapInches = v.toDouble(&ok);
      if (!ok || !(c.gapInches >= 0) || c.gapInches > 1000) return fail(QStringLiteral("the gap must be a number of inches from 0 to 1000, not ") + v);
    } else if (a.startsWith(QLatin1String("--"))) {
      return fail(QStringLiteral("unknown option ") + a);
    } else {
      c.files << a;
    }
  }
  if (c.output.isEmpty()) return fail(QStringLiteral("-o OUT names the file to write"));
  if (c.files.isEmpty()) return fail(QStringLiteral("at least one file to combine is needed"));
}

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
      c.gapInches = gap;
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

// --digitize IMAGE --scale NAME --from D1 --to D2 --step S [--start-x INCHES] [--mnemonic M]
// [--unit U] [--depth-unit U] -o OUT.las. The numbers are checked here; what they mean
// together (from above to, the step within the interval) is checked by the job.
void parseDigitize(const QStringList& args, BatchCommand& c) {
  c.form = BatchCommand::Form::Digitize;
  const auto fail = [&c](const QString& why) {
    c.form = BatchCommand::Form::Error;
    c.error = QStringLiteral("--digitize: ") + why;
  };
  digitize::DigitizeRequest& d = c.digitize;
  bool from = false, to = false, step = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool takesValue = a == u"--scale" || a == u"--from" || a == u"--to" || a == u"--step" || a == u"--start-x" ||
                            a == u"--mnemonic" || a == u"--unit" || a == u"--depth-unit" || a == u"-o";
    if (!takesValue) {
      if (a.startsWith(QLatin1String("--"))) return fail(QStringLiteral("unknown option ") + a);
      if (!d.image.isEmpty()) return fail(QStringLiteral("one image at a time"));
      d.image = a;
      continue;
    }
    if (i + 1 >= args.size()) return fail(a + QStringLiteral(" needs a value"));
    const QString value = args[++i];
    const auto number = [&](double& out) {
      bool ok = false;
      out = value.toDouble(&ok);
      return ok && std::isfinite(out);
    };
    double v = 0;
    if (a == u"--scale") {
      d.scaleName = value;
    } else if (a == u"--mnemonic") {
      d.mnemonic = value;
    } else if (a == u"--unit") {
      d.unit = value;
    } else if (a == u"--depth-unit") {
      d.depthUnit = value;
    } else if (a == u"-o") {
      d.output = value;
    } else if (!number(v)) {
      return fail(a + QStringLiteral(" takes a number, not ") + value);
    } else if (a == u"--from") {
      d.from = v, from = true;
    } else if (a == u"--to") {
      d.to = v, to = true;
    } else if (a == u"--step") {
      d.step = v, step = true;
    } else {
      d.startX = v;
    }
  }
  if (d.image.isEmpty()) return fail(QStringLiteral("no image to digitize"));
  if (d.scaleName.trimmed().isEmpty()) return fail(QStringLiteral("--scale NAME names the curve scale"));
  if (!from || !to || !step) return fail(QStringLiteral("--from, --to and --step are needed"));
  if (d.output.isEmpty()) return fail(QStringLiteral("-o OUT.las names the file to write"));
  c.files = {d.image};
}

}  // namespace

BatchCommand parseBatchCommand(const QStringList& arguments) {
  BatchCommand c;
  const QString first = arguments.value(0);
  if (!first.startsWith(QLatin1String("--"))) {
    c.files = arguments;
    return c;
  }
  QStringList rest = arguments.mid(1);
  // Every form that writes a file takes "--overwrite" anywhere after its option.
  static const QStringList writers = {QStringLiteral("--markup"), QStringLiteral("--convert"), QStringLiteral("--print"),
                                      QStringLiteral("--combine"), QStringLiteral("--splice"), QStringLiteral("--digitize")};
  if (writers.contains(first)) c.overwrite = rest.removeAll(QStringLiteral("--overwrite")) > 0;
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
  } else if (first == QLatin1String("--markup")) {
    // --markup TABLE.lmu -o OUT IMAGE; -o may stand anywhere after the option.
    QStringList positional;
    for (int i = 0; i < rest.size(); ++i) {
      if (rest[i] == QLatin1String("-o") && c.output.isEmpty() && i + 1 < rest.size()) {
        c.output = rest[++i];
      } else {
        positional << rest[i];
      }
    }
    c.form = BatchCommand::Form::Markup;
    c.files = positional;
    if (positional.size() != 2 || c.output.isEmpty()) {
      c.form = BatchCommand::Form::Error;
      c.files.clear();
      c.error = QStringLiteral("--markup needs a markup table, -o and the file to write, and one image");
    }
  } else if (first == QLatin1String("--convert")) {
    parseConvert(rest, c);
    c.convert.overwrite = c.overwrite;
  } else if (first == QLatin1String("--print")) {
    c.form = BatchCommand::Form::Print;
    c.printOutput = rest.value(0);
    for (int i = 1; i < rest.size(); ++i) {
      const QString& a = rest[i];
      if (a == QLatin1String("--size") || a == QLatin1String("--margin")) {
        if (i + 1 >= rest.size()) {
          c.form = BatchCommand::Form::Error;
          c.error = a + QStringLiteral(" needs a value");
          return c;
        }
        const QString v = rest[++i];
        bool ok = false;
        if (a == QLatin1String("--size")) {
          const QString size = v.toLower();
          const double percent = QString(size).remove(QLatin1Char('%')).toDouble(&ok);
          if (size != QLatin1String("full") && size != QLatin1String("half") && size != QLatin1String("fit") &&
              !(ok && percent > 0 && percent <= 500)) {
            c.form = BatchCommand::Form::Error;
            c.error = QStringLiteral("--size takes full, half, fit or a percentage above 0 and at most 500, not ") + v;
            return c;
          }
          c.printSize = size;
        } else {
          c.printMargin = v.toDouble(&ok);
          if (!ok || c.printMargin < 0 || c.printMargin > 100) {
            c.form = BatchCommand::Form::Error;
            c.error = QStringLiteral("--margin takes inches of 0 or more, not ") + v;
            return c;
          }
        }
      } else {
        c.files << a;
      }
    }
    // The PDF comes first and is known by its name: without it the first image would be the output.
    if (!c.printOutput.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) || c.files.isEmpty()) {
      c.form = BatchCommand::Form::Error;
      c.error = QStringLiteral("--print needs the PDF file to write (a name ending in .pdf) and at least one image file");
    }
  } else if (first == QLatin1String("--combine")) {
    parseCombine(rest, c);
  } else if (first == QLatin1String("--splice")) {
    parseSplice(rest, c);
  } else if (first == QLatin1String("--digitize")) {
    parseDigitize(rest, c);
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
      "       quorlex --markup TABLE.lmu -o OUT IMAGE\n"
      "       quorlex --convert [--dpi N] [--compression none|packbits|g4] [-o OUT.tif] FILE.las...\n"
      "       quorlex --print OUT.pdf [--size full|half|fit|PERCENT] [--margin INCHES] FILE...\n"
      "       quorlex --combine [--gap INCHES] -o OUT.tif FILE...\n"
      "       quorlex --splice [--gap INCHES] -o OUT.tif FILE...\n"
      "       quorlex --digitize IMAGE --scale NAME --from D1 --to D2 --step S [--start-x INCHES]\n"
      "               [--mnemonic M] [--unit U] [--depth-unit U] -o OUT.las\n"
      "       quorlex --help | --version\n"
      "The forms that write a file never replace one of their input files, nor an existing\n"
      "file unless --overwrite is given.\n"
      "\n"
      "Without an option the window opens and shows the image files named, side by side.\n"
      "\n"
      "  --info FILE...  a report of each file (format, size, depth, resolution, comments,\n"
      "                  annotations) on standard output, errors also on standard error;\n"
      "                  exits 0 only when every file was read\n"
      "  --markup TABLE.lmu -o OUT IMAGE\n"
      "                  draws the ticked items of the markup table into a copy of IMAGE at its\n"
      "                  depth index and writes it to OUT in the image's own format and depth\n"
      "                  (OUT's name ends as that format's files do: .tif, .jpg, .bmp, ...)\n"
      "  --convert FILE.las...\n"
      "                  each LAS log plot drawn into a TIFF file by the converter library\n"
      "                  (OUT.tif with -o for a single file, else the file's name with \".tif\");\n"
      "                  --dpi 10..2400 (200), --compression none, packbits or g4 (g4),\n"
      "                  --converter-dir DIR uses the library in DIR; one line per file,\n"
      "                  exits 0 only when every file was converted (3: no usable converter)\n"
      "  --print OUT.pdf FILE...  prints the files side by side, tops aligned, to a PDF file with\n"
      "                  the page layout of the print window: --size full (default), half,\n"
      "                  fit (full size squeezed to the page width) or a percentage above 0\n"
      "                  and at most 500; --margin the left margin in inches (default 0)\n"
      "  --combine       the files side by side in one image, tops aligned, with INCHES of\n"
      "                  white after each (default 0), written to OUT (.tif, .jpg or .bmp);\n"
      "                  images of different depths take the preferred depth (DEF_BITS)\n"
      "  --splice        the files stacked top to bottom, left-aligned, with INCHES of\n"
      "                  white after each, written to OUT.tif (PackBits TIFF) at the first\n"
      "                  file's resolution and depth (DEF_BITS when depths differ)\n"
      "  --digitize      traces one curve of IMAGE (which must carry a depth index) on the\n"
      "                  track of the named scale of QX_Scales.txt, from depth D1 to D2, and\n"
      "                  writes its values every S depth units to OUT.las (LAS 2.0, -999.25\n"
      "                  where the curve was not found); --start-x the curve's position at D1\n"
      "                  in inches from the image's left edge (else found automatically)\n"
      "                  and --depth-unit the unit of the depths (FT unless given)\n"
      "  --help          this text\n"
      "  --version       the program's version\n");
}

QString rebuildCommandLine(const QStringList& arguments) {
  QStringList parts;
  for (const QString& a : arguments) parts << (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
  return parts.join(QLatin1Char(' '));
}

void fileListFromArguments(const QStringList& arguments, FileSet& st1) {
  const auto whole = [](const QString& a) {
    return !a.contains(QLatin1Char('"')) && a == a.trimmed();
  };
  if (std::all_of(arguments.begin(), arguments.end(), whole)) return parseCommand(rebuildCommandLine(arguments), st1);
  const qsizetype before = st1.paths.size();
  for (const QString& a : arguments)
    if (!a.isEmpty()) st1.paths.append(a);
  if (st1.paths.size() > before) st1.folder = folderOf(st1.paths.first());
}

void parseCommand(const QString& cFile, FileSet& st1) {
  if (cFile.isEmpty()) return;
  const qsizetype before = st1.paths.size();
  auto appendWords = [&](const QString& piece) {
    if (!piece.contains(QLatin1Char(' '))) {
      st1.paths.append(piece);
      return;
    }
    // Every blank separates; runs of blanks give no empty paths.
    for (const QString& word : piece.split(QLatin1Char(' '), Qt::SkipEmptyParts)) st1.paths.append(word);
  };
  if (cFile.contains(QLatin1Char('"'))) {
    QStringList pieces = cFile.split(QLatin1Char('"'));
    for (QString& p : pieces) p = p.trimmed();
    for (int i = 1; i < pieces.size(); i += 2)
      if (!pieces[i].isEmpty()) st1.paths.append(pieces[i]);
    for (int i = 0; i < pieces.size(); i += 2)
      if (!pieces[i].isEmpty()) appendWords(pieces[i]);
  } else {
    appendWords(cFile);
  }
  if (st1.paths.size() > before) st1.folder = folderOf(st1.paths.first());
}

}  // namespace qx
