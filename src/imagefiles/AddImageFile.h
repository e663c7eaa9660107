#pragma once
// Choosing the one file that the workspace's "Open Image" and "Add Image" commands put into
// a pane.

#include "imagefiles/ConversionList.h"

#include <QString>

namespace qx {

class SettingsStore;

// Shows the open dialog for one file. The chosen path when it is a supported raster file,
// or the converted TIFF of a chosen PDS file once it exists; " " when the user cancelled
// (the open dialog or the converted-name dialog); the empty text when nothing usable was
// chosen. Without runConversions a PDS file gives the empty text.
QString getAddImageFile(const SettingsStore& settings, bool converterKnown, const RunConversions& runConversions = {});

}  // namespace qx
