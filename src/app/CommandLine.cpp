/*
 * Holds the usage text and turns the window form's arguments into a file set.
 * fileListFromArguments rebuilds the arguments into one text with rebuildCommandLine and splits it
 * again with parseCommand, unless some argument would not survive that round trip. parseCommand
 * splits on double quotes and spaces and sets the set's folder.
 */
#include "app/CommandLine.h"

#include "platform/settings/PathHelpers.h"

#include <algorithm>

namespace qx {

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
  // Only arguments holding a space are quoted: ["a b.tif", "c.tif"] becomes "a b.tif" c.tif, and a
  // double quote inside an argument is left as it is.
  for (const QString& a : arguments) parts << (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
  return parts.join(QLatin1Char(' '));
}

void fileListFromArguments(const QStringList& arguments, FileSet& st1) {
  const auto whole = [](const QString& a) {
    // An argument passes only with no double quote and no white space of any kind at either end.
    return !a.contains(QLatin1Char('"')) && a == a.trimmed();
  };
  // With no arguments at all this rebuilds an empty text, which parseCommand leaves without
  // change.
  if (std::all_of(arguments.begin(), arguments.end(), whole)) return parseCommand(rebuildCommandLine(arguments), st1);
  const qsizetype before = st1.paths.size();
  // Each non-empty argument is one path here, spaces and quotes included.
  for (const QString& a : arguments)
    if (!a.isEmpty()) st1.paths.append(a);
  // The folder comes from the set's first path, which is an earlier path when the set already held
  // some.
  if (st1.paths.size() > before) st1.folder = folderOf(st1.paths.first());
}

void parseCommand(const QString& cFile, FileSet& st1) {
  // An empty text leaves the set, its folder included, untouched.
  if (cFile.isEmpty()) return;
  const qsizetype before = st1.paths.size();
  auto appendWords = [&](const QString& piece) {
    // Only the space character separates words; a tab stays inside a path.
    if (!piece.contains(QLatin1Char(' '))) {
      st1.paths.append(piece);
      return;
    }
    // Every blank separates; runs of blanks give no empty paths.
    for (const QString& word : piece.split(QLatin1Char(' '), Qt::SkipEmptyParts)) st1.paths.append(word);
  };
  if (cFile.contains(QLatin1Char('"'))) {
    // After splitting on double quotes, odd pieces lie inside quotes and even ones outside: x.tif
    // "a b.tif" y.tif gives x.tif, a b.tif and y.tif, and the paths come out as a b.tif, x.tif,
    // y.tif.
    QStringList pieces = cFile.split(QLatin1Char('"'));
    // Trimming drops the spaces next to each quote, and also those at the ends of a quoted path.
    for (QString& p : pieces) p = p.trimmed();
    // An unmatched quote opens a quoted piece that runs to the end of the text, so "a b gives the
    // path a b.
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
