#pragma once
// The frame's Copy and Paste commands on the image workspace. Copy puts the selected
// annotation objects (while annotations are being edited) or the whole image of the
// current pane on the clipboard. Paste puts annotation objects into the current pane, or
// saves a clipboard image to a file of the user's choice and opens that file.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>

#include "workspace/SaveChanges.h"

class QMimeData;

namespace qx {

class ImageWorkspace;
class ImagingControl;
class SettingsStore;

// The largest image Copy puts on the clipboard, in pixels. Programs that take an image
// from the clipboard expand it to 32 bits per pixel, so a whole log (2550 x 120000
// pixels, over a gigabyte at 32 bits) is refused with a message instead.
constexpr qint64 kMaxClipboardPixels = 64LL * 1024 * 1024;

// The resolution given to a pasted image when no printer states one.
constexpr double kFallbackPasteDpi = 300.0;

// The Copy command (ID_Copy).
void Clip_Copy(ImageWorkspace& ws);

// What Paste asks of the workspace window.
struct PasteHooks {
  // Opens the saved file: as a new pane right of the current one (newPane), or as the
  // only image of an empty workspace. When empty, the workspace's own operations are used
  // (DoAddImageToList, or fillCrd with the one file).
  std::function<void(const QString& path, bool newPane)> openPasted;
  // The default printer's resolution in dots per inch (horizontal, vertical). When empty,
  // defaultPrinterResolution().
  std::function<QSizeF()> printerResolution;
  // Passed to the "Changes to Save!" question asked first.
  PaneSaveHooks saveHooks;
};

// The Paste command (ID_Paste). Shows no message of its own: a failure leaves the
// workspace as it was (the save reports its failures in its own box).
void clip_paste(ImageWorkspace& ws, SettingsStore& settings, const PasteHooks& hooks = {});

// The clipboard's current content (null when there is no clipboard).
const QMimeData* clipboardData();

// Whether annotation objects can be pasted into the control: it holds an image and the
// data carries annotation objects.
bool annotationsReadyToPaste(const ImagingControl* control, const QMimeData* data);
// Whether the data holds an image Paste can take.
bool clipboardHasImage(const QMimeData* data);

// The Edit menu's rules: Copy needs an image in the current pane; Paste is off while the
// segment window is the active child window, otherwise on when annotation objects can be
// pasted into the current pane or the clipboard holds an image.
bool canCopy(const ImagingControl* current);
bool canPaste(const ImagingControl* current, bool segmentWindowActive, const QMimeData* data);

// The name proposed for a pasted image: the setting tifFile, or "paste_quorlex.tif" in the
// program folder when it is not set.
QString pasteProposal(const SettingsStore& settings);

// The default printer's resolution (its high-resolution mode), or kFallbackPasteDpi on
// both axes when there is no default printer.
QSizeF defaultPrinterResolution();

// The depth a clipboard image is held at: 1 for bilevel images, 8 for paletted and grey
// images, 12 for 16-bit grey, 24 otherwise.
int pastedImageBits(const QImage& image);

}  // namespace qx
