#include "workspace/SaveChanges.h"

#include "platform/settings/PathHelpers.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/FileFormat.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

namespace {

// The document of pane i; null when there is no such pane.
Document* paneDoc(const ImageWorkspace& ws, int i) { return ws.pane(i) ? ws.pane(i)->document().get() : nullptr; }

// A new image (a combination) has no file yet: its path is only a proposal, so saving it
// always asks for the name, offering a TIFF at the image's depth as for a pasted image,
// and a name that is an existing file is replaced only after the user agreed.
void newImageRequest(const ImageWorkspace& ws, int i, SaveRequest& r) {
  r.saveAs = true;
  r.pFileIsOwn = false;
  r.frmat = FileFormat::TiffPackBits;
  r.Fbits = ws.pane(i)->hasImage() ? ws.pane(i)->bitmapBits() : 0;
}

}  // namespace

void finishPaneSave(ImageWorkspace& ws, int ii, const SaveResult& result, bool saveAs, const PaneSaveHooks& hooks) {
  // The save made the file the document's own and cleared its changed flag.
  if (!result.written() || !paneDoc(ws, ii)) return;
  if (saveAs) ws.makeMeCurrent();
  if (result.formatChanged) {
    // Opened again into the same pane: the replacing open acts on the current pane.
    ws.setCurrentIndex(ii);
    ws.DoAddImageToList(result.path, 0);
    if (hooks.clearSegmentationModes) hooks.clearSegmentationModes();
  }
}

SaveResult savePane(ImageWorkspace& ws, int ii, const SaveRequest& request, SettingsStore& settings,
                    const PaneSaveHooks& hooks) {
  ImagePane* pane = ws.pane(ii);
  if (!pane) return {};
  // A new image has no file whose logical size it could keep: it is written with the size
  // its own pixels and resolution give.
  if (pane->document()->isNewImage()) {
    const Raster& image = pane->bitmap();
    pane->setComment(CommentField::LogicalSize,
                     image.xRes() > 0 && image.yRes() > 0
                         ? QString::number(image.width() / image.xRes(), 'f', 2) + QLatin1Char('^') +
                               QString::number(image.height() / image.yRes(), 'f', 2)
                         : QString());
  }
  SaveRequest r = request;
  r.workspaceScratch = &ws.lead2();
  const SaveResult result = save_Raster(*pane, r, settings);
  finishPaneSave(ws, ii, result, r.saveAs, hooks);
  return result;
}

SaveRequest paneSaveRequest(const ImageWorkspace& ws, int ii, bool saveAs) {
  SaveRequest r;
  const Document* doc = paneDoc(ws, ii);
  if (doc) r.pFile = r.saveFilName = doc->path();
  r.saveAs = saveAs;
  r.saveAnn = true;
  if (doc && doc->isNewImage()) newImageRequest(ws, ii, r);
  return r;
}

QString save_RasterAll(ImageWorkspace& ws, const SettingsStore& settings) {
  QList<SaveAllItem> items;
  for (int i = 0; i < ws.paneCount(); ++i)
    items.append({&ws.pane(i)->bitmap(), ws.pane(i)->document()->path()});
  return save_RasterAll(items, paneSaveRequest(ws, ws.currentIndex(), false), settings);
}

bool confirmSaveChanges(ImageWorkspace& ws, int p, SettingsStore& settings, const PaneSaveHooks& hooks) {
  const bool all = !(p >= 0 && p < ws.paneCount());
  const int first = all ? 0 : p;
  const int last = all ? ws.paneCount() - 1 : p;
  try {
    for (int i = first; i <= last; ++i) {
      Document* doc = paneDoc(ws, i);
      if (!doc || !doc->changed()) continue;
      const QString path = doc->path();
      const Answer answer = prompts().ask(
          fileNameOf(path) + QStringLiteral("'s image or data has been altered. Do you want to save the changes?"),
          QStringLiteral("Changes to Save!"), Buttons::YesNoCancel, Icon::Question, Answer::Yes);
      if (answer == Answer::No) {
        doc->setChanged(false);
      } else if (answer == Answer::Cancel) {
        if (all) return false;
      } else if (answer == Answer::Yes) {
        SaveRequest r;
        r.pFile = r.saveFilName = path;
        r.saveAs = true;
        r.frmat = fileFormatCode(path);
        r.Fbits = ws.pane(i)->hasImage() ? ws.pane(i)->bitmapBits() : 0;
        r.saveAnn = true;
        if (doc->isNewImage()) newImageRequest(ws, i, r);
        savePane(ws, i, r, settings, hooks);
      }
    }
  } catch (const std::exception&) {
    return true;
  }
  return true;
}

}  // namespace qx
