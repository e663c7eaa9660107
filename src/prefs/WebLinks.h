#pragma once
// The table of web links: row 0 the header; column 0 hidden, column 1 the description
// (the only column shown), column 2 the link. Kept as table files of the grid in the
// program folder: "links_table.bin" the user's, "links_default.bin" the defaults, which a
// new installation takes from the list shipped with the program.

#include <QString>
#include <QUrl>

namespace qx {

class GridModel;

namespace LinkCol {
constexpr int Hidden = 0;
constexpr int Description = 1;
constexpr int Link = 2;
}  // namespace LinkCol

inline const QString kNewLinkDescription = QStringLiteral("New Link Description");
inline const QString kNewLinkText = QStringLiteral("http://");

// An empty table as the window is designed: 3 columns, the header row only.
void designLinksTable(GridModel& wrd);

// Hides columns 0 and 2 and removes every data row whose description or link is empty.
// Returns the first data row (1), or -1 when none remains.
int setupWrd(GridModel& wrd);

// Loads the window's table: the user's table file, else the defaults file, else the
// empty table. Returns false (the empty table loaded) when neither could be read.
bool loadLinksTable(GridModel& wrd);

// A new installation: when neither table file exists, the defaults file is made from the
// list shipped with the program. Returns whether the defaults file exists afterwards.
bool ensureDefaultLinks();

// The defaults file replaces the table; every link is cut before its first comma. False
// (table unchanged) when the file cannot be read.
bool loadDefaultLinks(GridModel& wrd);

// Inserts the row for a new link at row (a data row): description "New Link
// Description", empty link. Returns false off the data rows.
bool addLinkRow(GridModel& wrd, int row);

// What opening the link of a row hands to the desktop: nothing (an empty URL) when the
// link is empty or the description is still the placeholder; "http://" is put in front
// of links naming none of "http://", "https://", "ftp://", "mailto:" (any case), except
// that an absolute path or a "file:" link names a local file.
QUrl linkUrl(const QString& description, const QString& link);

// Whether the URL names a local file the system could run as a program.
bool isLocalProgram(const QUrl& url);

}  // namespace qx
