#pragma once
// The program folder: where the help, the curve scales file, the links tables and the
// temporary files live. QUORLEX_HOME when set, else the executable's folder when it is
// writable, else the per-user data folder.

#include <QString>

namespace qx {

QString programFolder();
// programFolder() + "/" + name.
QString programFile(const QString& name);

namespace ProgramFile {
inline const QString Help = QStringLiteral("quorlex.hlp");
inline const QString Scales = QStringLiteral("QX_Scales.txt");
inline const QString ToolbarSave = QStringLiteral("toolbarSave.bin");
inline const QString LinksTable = QStringLiteral("links_table.bin");
inline const QString LinksDefault = QStringLiteral("links_default.bin");
inline const QString DefaultOpen = QStringLiteral("tvk.tif");
inline const QString PasteDefault = QStringLiteral("paste_quorlex.tif");
inline const QString FileTypes = QStringLiteral("filetype.db");
}  // namespace ProgramFile

}  // namespace qx
