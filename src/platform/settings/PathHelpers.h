#pragma once
// Small path and value helpers used throughout the program. "/" is the separator.

#include <QString>

namespace qx {

// False for an empty path; otherwise whether the file or folder exists.
bool fileExists(const QString& path);
// Whether the path names a regular file, a symbolic link followed: false for a folder, a
// FIFO, a device or a socket, and for nothing at all.
bool isRegularFile(const QString& path);
// Whether the two paths name one existing file: the same device and inode, however they are
// spelt (links, "..", a symbolic link to the other).
bool isSameFile(const QString& a, const QString& b);
// The folder part ending with "/": a path ending in "/" unchanged, otherwise the text up to
// and including its last "/"; the empty text for a bare name.
QString folderOf(const QString& path);
// The name after the last "/" (at most 200 characters); empty for a path ending in "/".
QString fileNameOf(const QString& path);
// The text after the last "." of the file name, without the dot; empty when there is none
// or the dot is the last character.
QString extensionOf(const QString& path);
// The path with its extension replaced by ext (a leading "." of ext dropped), or ext
// appended when the name has none. Either one empty gives the path.
QString changeExtension(const QString& path, const QString& ext);
// Whether x lies between a and b inclusive, whichever is larger.
bool isBetween(double a, double b, double x);

}  // namespace qx
