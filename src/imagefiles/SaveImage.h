#pragma once
// Writing an image control's image to a file (save_Raster), and all images of the
// workspace in a new format (save_RasterAll). Every image the program writes goes through
// save_Raster: it chooses name, format and bits (asking with the save dialog when told
// to), keeps the comments of a file it overwrites, stores the annotations inside a TIFF
// or in a side file beside any other format, and reports failures in the "Error Saving
// Raster" box. Files are replaced through a temporary file and a rename, so a failed or
// cancelled save leaves an existing file (and its side file) whole.

#include <QList>
#include <QString>

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

namespace qx {

class Document;
class ImagingControl;
class SettingsStore;

struct SaveRequest {
  QString pFile;         // the file the image came from
  QString saveFilName;   // the proposed name
  bool saveAs = false;   // show the dialog even when a name is known
  int frmat = 0;         // format code to write; 0 or less: the file's, else the setting
  int Fbits = 0;         // bits to write; 0 or less: the file's, else the setting
  bool saveAnn = false;  // write the control's annotations too
  // pFile is the image's own file (a pane's file, a segment's file). Off for an image
  // that comes from no file, such as a pasted one, whose pFile is only a proposal. A
  // name chosen in the dialog that names another existing file is replaced only after
  // the user agreed.
  bool pFileIsOwn = true;
  // The workspace's own scratch control. Another window's scratch control (a control
  // named "LEAD2") of a different height loses its depth index before it is saved.
  const ImagingControl* workspaceScratch = nullptr;
  // Progress of the write; returning false cancels it. Without one, save_Raster uses the
  // control's own progress events when they are switched on.
  ProgressFn progress;
};

struct SaveResult {
  // The path written; " " when the user cancelled; empty when nothing was written.
  QString path;
  int format = 0;  // what was written
  int bits = 0;
  // The dialog changed the format or the bits: a pane that was saved should be opened
  // again from the file to show the image as stored.
  bool formatChanged = false;

  bool written() const { return !path.trimmed().isEmpty(); }
  bool cancelled() const { return path == QStringLiteral(" "); }
};

// Saves ctl as the request says. Shows the dialog when saveAs is on or there is no name,
// asks before replacing an existing file other than the image's own (No cancels), stores
// the dialog's format and bits in save_Format and save_bitperPixel, and the path written
// in tifFile when saveAs is on. Annotations of ctl's file that could not be read
// (ctl.unreadAnnotations()) are written back as stored unless the user, asked because
// the control holds annotations of its own, chose to replace them. Does not touch any
// workspace: see savePane.
SaveResult save_Raster(ImagingControl& ctl, const SaveRequest& request, SettingsStore& settings);

// The save itself, of a document (save_Raster waits for the control's load, passes its
// progress events and says whether a scratch control's depth index is dropped): what
// save_Raster describes, and once the file is written the document has that file as its
// path and is no longer changed. Unread annotations and depth pairs it keeps as stored
// stay with it for the next save. The document must not be loading in the background.
SaveResult saveDocument(Document& document, const SaveRequest& request, SettingsStore& settings,
                        bool dropDepthIndex = false);

// Format and bits an image is saved with when the request leaves them open: frmat/Fbits
// when 1 or more, else those of pFile when it exists, else the settings.
void defaultSaveFormat(const SaveRequest& request, const SettingsStore& settings, int& format, int& bits);

// One image of "save all": its image (null or empty when the pane has none) and its file.
struct SaveAllItem {
  const Raster* image = nullptr;
  QString path;
};

// Writes every item into one folder in the format chosen in the "Save All Image Files As
// New Format" dialog, each named after its own file with the new extension; asks before
// overwriting. Only pFile, saveFilName, frmat and Fbits of the request are used (to
// preselect the dialog). Returns the empty text when done or stopped by a failure, " "
// when the dialog was cancelled. Comments and annotations are not written.
QString save_RasterAll(const QList<SaveAllItem>& items, const SaveRequest& request, const SettingsStore& settings);

// Forgets that the once-per-run note about annotations of non-TIFF files was shown (tests).
void resetAnnotationNote();

}  // namespace qx
