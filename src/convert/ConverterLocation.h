#pragma once
// Where the plot converter library lives. The system-wide settings of "Tarvek"/"Plotwise"
// may name its folder (value "Path"); a folder inside ".../bin" that lacks the library is
// tried as the ".../lib" beside it. Without such a setting the library shipped with the
// program is used: in <build>/plugins beside the program, or in <libdir>/quorlex after
// installing.

#include <QString>
#include <QStringList>

namespace qx {

inline const QString kConverterLibraryName = QStringLiteral("libplotwiseconv.so");

// The folder named by the system-wide settings, as stored; empty when none.
QString registeredConverterPath();
// The folders the shipped library may lie in, for the running program.
QStringList shippedConverterFolders();

// The folder of the converter library, ending in "/", or empty when there is none: the
// registered folder (a trailing "/" added) when the library is there or the folder has
// no "/bin" in it; else, for a folder with "/bin", its last four characters replaced by
// "/lib/" when the library is there; else the first shipped folder holding it.
QString findConverterLibrary(const QString& registeredPath, const QStringList& shippedFolders);
// The same for the running program.
QString findConverterLibrary();

// The folder found for this run of the program (looked up at start and whenever a
// converter object is made); empty: no converter.
QString converterPath();
void setConverterPath(const QString& folder);

}  // namespace qx
