#pragma once
// Saving the panes' documents: one pane (and what the workspace does afterwards), all
// panes in a new format, and the "Changes to Save!" question, each about the document of
// the pane it names.

#include <functional>

#include "imagefiles/SaveImage.h"

namespace qx {

class ImageWorkspace;
class SettingsStore;

// What saving a pane asks of the frame beyond the workspace's own operations.
struct PaneSaveHooks {
  // Releases the segmentation tools (after a pane was opened again from its saved file).
  std::function<void()> clearSegmentationModes;
};

// After save_Raster wrote pane ii's document (which now has the saved file as its path and
// is no longer changed): with saveAs makeMeCurrent runs (the title follows); when the dialog
// changed format or bits the pane is opened again from the file (so it shows the image
// as stored) and the segmentation modes are released. Nothing happens when nothing was
// written or ii is not a pane.
void finishPaneSave(ImageWorkspace& ws, int ii, const SaveResult& result, bool saveAs, const PaneSaveHooks& hooks = {});

// save_Raster for pane ii of the workspace followed by finishPaneSave.
SaveResult savePane(ImageWorkspace& ws, int ii, const SaveRequest& request, SettingsStore& settings,
                    const PaneSaveHooks& hooks = {});

// The request of the frame's Save (saveAs off) and Save As (saveAs on) commands for pane
// ii: its file as pFile and name, format and bits from the file, annotations on.
SaveRequest paneSaveRequest(const ImageWorkspace& ws, int ii, bool saveAs);

// "Save All Image Files As New Format" for every pane, preselecting the current pane's
// file format and bits. Returns as save_RasterAll.
QString save_RasterAll(ImageWorkspace& ws, const SettingsStore& settings);

// Asks "Changes to Save!" for pane p (0..last), or for every pane (-1), whose changed flag
// is set. Yes saves the pane through the save dialog, proposing its own file; No clears
// its flag; Cancel returns false at once when every pane is asked, and leaves the flag set
// and goes on for a single pane. True otherwise, also after an error.
bool confirmSaveChanges(ImageWorkspace& ws, int p, SettingsStore& settings, const PaneSaveHooks& hooks = {});

}  // namespace qx
