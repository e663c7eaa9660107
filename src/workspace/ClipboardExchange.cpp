/*
 * Carries out Copy and Paste between the workspace panes and the system clipboard. While
 * annotations are being edited, Copy sends the current pane's selected annotations; otherwise it
 * sends the pane's whole image, within a pixel limit. Paste prefers annotation objects when the
 * current pane holds an image. Otherwise a clipboard image is placed in the workspace's scratch
 * control lead2, given the printer's resolution, saved through the save dialog and then opened
 * from the saved file. Finally ends the busy and progress states on every path, including early
 * returns and exceptions.
 */
#include "workspace/ClipboardExchange.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/annotations/AnnotationClipboard.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

namespace {

QClipboard* clipboard() {
  // Null when the application is not a QGuiApplication, so every caller has to handle a missing
  // clipboard.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Runs endBusy / endProgress however the command ends.
class Finally {
 public:
  explicit Finally(std::function<void()> f) : f_(std::move(f)) {}
  ~Finally() { f_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  std::function<void()> f_;
};

void copyImage(const ImagingControl& pane) {
  const qint64 pixels = qint64(pane.bitmapWidth()) * pane.bitmapHeight();
  // With the 64 x 1024 x 1024 limit, the message states 64 million pixels.
  if (pixels > kMaxClipboardPixels) {
    prompts().inform(QStringLiteral("The image is too large to copy to the clipboard (%1 x %2 pixels). Images of up to "
                                    "%3 million pixels can be copied; save the image to a file or capture a segment of "
                                    "it instead.")
                         .arg(pane.bitmapWidth())
                         .arg(pane.bitmapHeight())
                         .arg(kMaxClipboardPixels / (1024 * 1024)),
                     QStringLiteral("Image Too Large To Copy"), Icon::Information);
    return;
  }
  // The image at its own depth with its palette: a 1-bit image goes as a 1-bit bitmap.
  QImage image = pane.bitmap().toImage();
  if (pane.bitmapXRes() > 0 && pane.bitmapYRes() > 0) {
    // At 300 dots per inch this gives 11811 dots per metre.
    image.setDotsPerMeterX(qRound(pane.bitmapXRes() / 0.0254));
    image.setDotsPerMeterY(qRound(pane.bitmapYRes() / 0.0254));
  }
  if (QClipboard* cb = clipboard()) cb->setImage(image);
}

void pasteAnnotations(ImageWorkspace& ws, ImagingControl& pane, const QMimeData* data) {
  AnnContainer pasted = annotationsFromMimeData(data);
  if (pasted.isEmpty()) return;
  // While annotations are being edited the pasted objects become the selection.
  const bool design = pane.annUserMode() == 1;
  // Existing objects are deselected first so that only the pasted ones end up selected; outside
  // design mode the pasted objects are added unselected.
  if (design) pane.annotations().setAllSelected(false);
  for (AnnObject object : pasted.objects()) {
    object.selected = design;
    pane.annotations().append(object);
  }
  // Marks the document as changed and repaints the view so the new objects appear.
  pane.document()->setChanged(true);
  pane.viewport()->update();
}

// The clipboard image as a raster at its own depth, palette kept.
Raster rasterFromClipboard(QImage image) {
  const int bits = pastedImageBits(image);
  // A paletted image with fewer than 256 colours is padded with black entries, so a 16-colour
  // image gains 240 of them and the 8-bit raster gets a full table.
  if (bits == 8 && image.format() == QImage::Format_Indexed8 && image.colorCount() < 256) {
    QVector<QRgb> table = image.colorTable();
    table.resize(256, qRgb(0, 0, 0));
    image.setColorTable(table);
  }
  return Raster::fromImage(image, bits);
}

void openPastedFile(ImageWorkspace& ws, const QString& path, const PasteHooks& hooks) {
  ImagePane* first = ws.pane(0);
  // A new pane is used when there are several panes or when the first pane shows an image and is
  // not hidden; otherwise the file fills the empty workspace.
  const bool newPane = ws.paneCount() > 1 || (first && first->hasImage() && !first->isHidden());
  if (hooks.openPasted) {
    hooks.openPasted(path, newPane);
  } else if (newPane) {
    ws.DoAddImageToList(path, 1);
  } else {
    ws.setFolder(folderOf(path));
    ws.fillCrd({path});
    ws.waitForSetLoad();  // what follows the paste works on the whole image
  }
}

void pasteImage(ImageWorkspace& ws, SettingsStore& settings, const PasteHooks& hooks) {
  confirmSaveChanges(ws, ws.currentIndex(), settings, hooks.saveHooks);
  // The question may have taken a while: the clipboard is read after it.
  const QMimeData* data = clipboardData();
  if (!clipboardHasImage(data)) return;

  ImagingControl& lead2 = ws.lead2();
  // lead2 is shared scratch, so any earlier image is freed here and its annotations and comments
  // are cleared before the pasted raster is used.
  if (lead2.hasImage()) lead2.freeBitmap();
  Raster image = rasterFromClipboard(qvariant_cast<QImage>(data->imageData()));
  const QSizeF dpi = hooks.printerResolution ? hooks.printerResolution() : defaultPrinterResolution();
  image.setResolution(dpi.width(), dpi.height());
  lead2.setBitmap(image);
  lead2.annotations().clear();
  lead2.setComments({});  // nothing left from an earlier use of the scratch control
  if (!lead2.hasImage()) return;

  SaveRequest request;
  // Both names start from the stored tifFile, or from the program's paste default when that is not
  // set.
  request.pFile = request.saveFilName = pasteProposal(settings);
  request.pFileIsOwn = false;  // the proposal is the last log opened: replacing it asks first
  request.saveAs = true;
  request.frmat = FileFormat::TiffPackBits;
  request.Fbits = lead2.bitmapBits();
  request.saveAnn = false;
  request.workspaceScratch = &lead2;
  const SaveResult result = save_Raster(lead2, request, settings);
  if (result.path.isEmpty()) return;  // failed: the image stays in the scratch control
  // Once a path comes back, the scratch image is freed; the file is opened only if it was actually
  // written.
  lead2.freeBitmap();
  if (result.written()) openPastedFile(ws, result.path, hooks);
}

}  // namespace

const QMimeData* clipboardData() {
  QClipboard* cb = clipboard();
  return cb ? cb->mimeData() : nullptr;
}

void Clip_Copy(ImageWorkspace& ws) {
  ws.beginBusy();
  // ws.endBusy runs when done leaves scope, which covers each return below.
  Finally done([&ws] { ws.endBusy(); });
  ImagePane* pane = ws.currentPane();
  if (!pane) return;
  // In annotation edit mode only annotations are copied, never the image, and nothing is copied
  // when no annotation is selected.
  if (pane->annUserMode() == 1) {
    if (pane->annotations().selectedCount() == 0) return;
    auto data = std::make_unique<QMimeData>();
    if (!putSelectedAnnotations(*data, pane->annotations())) return;
    // release hands the QMimeData to the clipboard, which takes ownership of it; on the failed
    // path above, unique_ptr deletes it instead.
    if (QClipboard* cb = clipboard()) cb->setMimeData(data.release());
    return;
  }
  if (pane->hasImage()) copyImage(*pane);
}

void clip_paste(ImageWorkspace& ws, SettingsStore& settings, const PasteHooks& hooks) {
  ws.beginProgress();
  Finally done([&ws] { ws.endProgress(); });
  try {
    ImagePane* current = ws.currentPane();
    const QMimeData* data = clipboardData();
    // Annotations take priority over an image when the clipboard holds both and the current pane
    // has an image.
    if (annotationsReadyToPaste(current, data)) {
      pasteAnnotations(ws, *current, data);
    } else if (clipboardHasImage(data)) {
      pasteImage(ws, settings, hooks);
    }
  } catch (const std::exception&) {
    // A std::exception anywhere in the paste frees the scratch image, and endProgress still runs
    // through done.
    ws.lead2().freeBitmap();
  }
}

bool annotationsReadyToPaste(const ImagingControl* control, const QMimeData* data) {
  return control && control->hasImage() && hasAnnotations(data);
}

bool clipboardHasImage(const QMimeData* data) { return data && data->hasImage(); }

bool canCopy(const ImagingControl* current) { return current && current->hasImage(); }

bool canPaste(const ImagingControl* current, bool segmentWindowActive, const QMimeData* data) {
  // Paste is always off while the segment window is active, whatever the clipboard holds.
  if (segmentWindowActive) return false;
  return annotationsReadyToPaste(current, data) || clipboardHasImage(data);
}

QString pasteProposal(const SettingsStore& settings) {
  const QString stored = settings.get(QStringLiteral("tifFile"));
  // A tifFile made only of spaces counts as unset.
  return stored.trimmed().isEmpty() ? programFile(ProgramFile::PasteDefault) : stored;
}

QSizeF defaultPrinterResolution() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return {kFallbackPasteDpi, kFallbackPasteDpi};
  // In high-resolution mode, resolution() reports the printer's own DPI; a zero or negative value
  // falls back to kFallbackPasteDpi on both axes.
  QPrinter printer(info, QPrinter::HighResolution);
  const int dpi = printer.resolution();
  if (dpi <= 0) return {kFallbackPasteDpi, kFallbackPasteDpi};
  return {double(dpi), double(dpi)};
}

int pastedImageBits(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
      return 8;
    case QImage::Format_Grayscale16:
      // 16-bit grey is held at 12 bits; every other unlisted format, such as ARGB32 or RGB888,
      // becomes 24.
      return 12;
    default:
      return 24;
  }
}

}  // namespace qx
