#pragma once
// Making the text image for the workspace's current image and opening it as a new pane
// right of it.

#include <QString>

namespace qx {

class ImageWorkspace;
class SettingsStore;

// Name of the text image, written in the folder of the current image.
inline const QString kTextImageName = QStringLiteral("text_to_tiff.tif");

// Draws the text (font from the setting "textToTiffFont") into the workspace's scratch
// control as an image of the current image's depth, palette and resolution, widthText
// inches wide (the current image's width when that gives nothing), saves it as
// "text_to_tiff.tif" beside the current image in that image's file format and opens it as
// a new pane right of the current one. Returns the path written; empty when nothing was
// written, in which case errorText (when given) says why, or is empty when the save
// itself already told the user.
QString renderTextImage(ImageWorkspace& ws, SettingsStore& settings, const QString& text, const QString& widthText,
                        QString* errorText = nullptr);

}  // namespace qx
