#pragma once
// Tells an image file's kind from its first bytes, never from its name.

#include <QString>

class QFile;

namespace qx::imageio {

enum class Container { Tiff, Jpeg, Bmp, Gif, Wmf, Emf };

// Throws AppError: FileAccess when the path is missing, a folder, not a regular file (a
// pipe, a device) or unreadable;
// InvalidFormat when the file is empty or of no kind read here.
Container probeContainer(const QString& path);
// The same checks, leaving the file open in file (positioned after the bytes looked at)
// for the reader of its kind to go on with.
Container openAndProbe(const QString& path, QFile& file);

// The size of the file in bytes (0 when it cannot be had).
qint64 fileSizeOnDisk(const QString& path);

}  // namespace qx::imageio
