#pragma once
// Making a file writable before an image is worked on.

#include <QString>

namespace qx {

// True when the file does not exist or is (now) writable together with its folder. A file
// without write permission gets it back. When that is refused, or the folder cannot be
// written (saves go through a temporary file beside the image), the "Read Only File!"
// warning is shown and the result is false.
bool clearReadOnly(const QString& path);

}  // namespace qx
