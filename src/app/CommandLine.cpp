#include "app/CommandLine.h"

#include "platform/settings/PathHelpers.h"

namespace qx {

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
