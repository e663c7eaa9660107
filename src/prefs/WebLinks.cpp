/*
 * Builds, loads, cleans and reads the table of web links kept as grid table files in the program
 * folder. designLinksTable is the base every load starts from: loadLinksTable and loadDefaultLinks
 * reset the grid to it before filling it, and ensureDefaultLinks builds a new table on it from the
 * shipped list. setupWrd then hides the columns other than the description and drops incomplete
 * rows. linkUrl turns a row's description and link into what is handed to the desktop, and
 * isLocalProgram tells when that is a file the system could run.
 */
#include "prefs/WebLinks.h"

#include "platform/grid/GridModel.h"
#include "platform/settings/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace qx {

namespace {

// The list shipped with the program: description TAB link, one link a line.
const QString kShippedLinks = QStringLiteral(":/links/default_links.txt");

// Looks for a scheme anywhere in the link, not only at its start, and in any case; "mailto:" is
// matched without slashes.
bool hasScheme(const QString& link) {
  for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
    if (link.contains(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

void designLinksTable(GridModel& wrd) {
  wrd.setCols(3);
  wrd.setRows(1);
  wrd.setFixedRows(1);
  wrd.setFixedCols(0);
  wrd.setText(0, LinkCol::Description, QStringLiteral("Description"));
  wrd.setText(0, LinkCol::Link, QStringLiteral("Link"));
}

int setupWrd(GridModel& wrd) {
  if (wrd.cols() < 3) wrd.setCols(3);
  wrd.setColHidden(LinkCol::Link, true);
  wrd.setColHidden(LinkCol::Hidden, true);
  // Walks from the last row up to row 1 so that removing a row never shifts a row not yet checked;
  // the header row 0 is never removed.
  for (int row = wrd.rows() - 1; row >= 1; --row)
    if (wrd.text(row, LinkCol::Description).isEmpty() || wrd.text(row, LinkCol::Link).isEmpty()) wrd.removeItem(row);
  return wrd.rows() > 1 ? 1 : -1;
}

bool loadLinksTable(GridModel& wrd) {
  // The user's table wins over the defaults; only the first file that exists is tried, and its
  // load result is returned as it is.
  for (const QString& name : {ProgramFile::LinksTable, ProgramFile::LinksDefault}) {
    const QString path = programFile(name);
    if (QFile::exists(path)) {
      // A damaged user's table leaves the grid as designed, never half loaded.
      designLinksTable(wrd);
      return wrd.loadFile(path);
    }
  }
  designLinksTable(wrd);
  return false;
}

bool ensureDefaultLinks() {
  const QString defaults = programFile(ProgramFile::LinksDefault);
  if (QFile::exists(defaults)) return true;
  // An existing user's table means the installation is not new, so no defaults file is made and
  // false is returned.
  if (QFile::exists(programFile(ProgramFile::LinksTable))) return false;
  QFile shipped(kShippedLinks);
  if (!shipped.open(QIODevice::ReadOnly)) return false;
  GridModel table;
  designLinksTable(table);
  const QStringList lines = QString::fromUtf8(shipped.readAll()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
    // Lines with fewer than two TAB-separated fields, and lines whose description starts with '#',
    // are skipped.
    if (fields.size() < 2 || fields[0].startsWith(QLatin1Char('#'))) continue;
    // The leading TAB leaves the hidden column 0 empty, so the description lands in column 1 and
    // the link in column 2.
    table.addItem(QStringLiteral("\t") + fields[0].trimmed() + QStringLiteral("\t") + fields[1].trimmed());
  }
  return table.saveFile(defaults);
}

bool loadDefaultLinks(GridModel& wrd) {
  GridModel loaded;
  if (!loaded.loadFile(programFile(ProgramFile::LinksDefault))) return false;
  designLinksTable(wrd);
  if (!wrd.fromFileText(loaded.toFileText())) return false;
  for (int row = 1; row < wrd.rows(); ++row) {
    const QString link = wrd.text(row, LinkCol::Link);
    // Only the part before the first comma is kept: a link "a,b" becomes "a". A link without a
    // comma is left whole.
    const qsizetype comma = link.indexOf(QLatin1Char(','));
    if (comma >= 0) wrd.setText(row, LinkCol::Link, link.left(comma));
  }
  return true;
}

bool addLinkRow(GridModel& wrd, int row) {
  if (row < 1 || row >= wrd.rows()) return false;
  if (!wrd.addItem(QString(), row)) return false;
  wrd.setText(row, LinkCol::Description, kNewLinkDescription);
  return true;
}

QUrl linkUrl(const QString& description, const QString& link) {
  const QString trimmed = link.trimmed();
  if (trimmed.isEmpty() || description.compare(kNewLinkDescription, Qt::CaseInsensitive) == 0) return {};
  if (trimmed.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return QUrl(trimmed);
  if (trimmed.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(trimmed);
  const QString text = hasScheme(trimmed) ? trimmed : QStringLiteral("http://") + trimmed;
  return QUrl(text, QUrl::TolerantMode);
}

bool isLocalProgram(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QFileInfo info(url.toLocalFile());
  return info.isFile() && info.isExecutable();
}

}  // namespace qx
