// Splicing in the "Segment Handling" window: the selected segments end to end in the
// window's image, and "Keep Splice" through the save dialog.

#include "imagefiles/SaveImage.h"
#include "platform/grid/GridControl.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/view/ImagingControl.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "segments/SegmentNaming.h"
#include "segments/Splice.h"
#include "segments/ui/SegmentWindow.h"
#include "segments/ui/SegmentWindowSupport.h"
#include "workspace/MemoryCheck.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QApplication>
#include <QFileInfo>

namespace qx {

// Called by the splice with percentages. It returns true in every case: a confirmed abort is
// reported through spliceStopConfirmed_, which the stopRequested hook checks. A call with 0 drops
// an Esc left over from before the run, and once the abort is confirmed, later calls return at
// once without processing events or asking again.
bool SegmentWindow::progress(int percent) {
  if (percent == 0) escPressed_ = false;
  if (spliceStopConfirmed_) return true;
  // The splice runs on this thread, so processing events here is what lets the Esc key or
  // requestAbort set escPressed_ during the run.
  QApplication::processEvents();
  if (escPressed_) {
    const Answer a = prompts().ask(QStringLiteral("Esc pressed by user. Please confirm abort request. (Click No to continue)"),
                                   QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Information, Answer::No);
    // Cleared on either answer, so after No the splice continues and the next Esc asks again.
    escPressed_ = false;
    // Yes: the splice stops before its next segment.
    if (a == Answer::Yes) spliceStopConfirmed_ = true;
  }
  return true;
}

// Splice is disabled and the zoom reset to 100 first, so the run starts at plain scale; segments
// are combined in the order selectedRows returns them.
void SegmentWindow::doSpliceBut() {
  tools_->setEnabled(QStringLiteral("ID_Splice"), false);
  tools_->setText(QStringLiteral("ID_ZoomList"), QStringLiteral("100"));
  image_->setPaintZoomFactor(100);
  QList<SpliceSegment> segments;
  const QList<int> sel = selectedRows();
  for (int i : sel) {
    const SegmentRow& r = rows_[i];
    segments << SpliceSegment{r.path(), r.width, r.height, r.bits, r.dpiX, r.dpiY};
  }
  // The proposed splice path: in the image folder of the first selected segment.
  splicePath.clear();
  // With nothing selected the path stays empty and the splice below stops at once without a
  // message, leaving an empty image and an empty window title.
  if (!sel.isEmpty()) {
    const QString folder = imageFolderOfSegmentFolder(rows_[sel.first()].folder);
    splicePath = folder + spliceFileName(folder);
  }

  // combineFilesEndToEnd
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ws_.beginProgress();
  image_->hide();
  splicing_ = true;
  spliceStopConfirmed_ = false;
  escPressed_ = false;
  Raster result;
  bool shown = false;
  try {
    if (segments.isEmpty()) throw SpliceStopped{};
    const double gap = tools_->text(QStringLiteral("ID_SegmentGap")).toDouble();
    const SplicePlan plan = planSplice(segments, gap);
    int bits = plan.bits;
    if (plan.depthsDiffer) {
      const QString defBits = settings_.get(QStringLiteral("DEF_BITS"), QStringLiteral("8"));
      // The wait cursor is lifted only while the question is shown. With DEF_BITS "8",
      // leadingNumber gives 8 and every segment is combined at 8 bits; No stops the splice without
      // a message.
      QApplication::restoreOverrideCursor();
      const Answer a = prompts().ask(QStringLiteral("The selected images have different color depths. The current "
                                                    "Preference (") +
                                         defBits + QStringLiteral(" bit color), will be used."),
                                     QStringLiteral("Different Color Depths!"), Buttons::YesNo, Icon::Question,
                                     Answer::Yes);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      if (a != Answer::Yes) throw SpliceStopped{};
      bits = int(leadingNumber(defBits));
      if (!Raster::isSupportedDepth(bits))
        throw SpliceFailure{ErrorCode::UnsupportedFeature, QStringLiteral("Unsupported bits per pixel: %1").arg(bits),
                            segments.first().path};
    }
    SpliceHooks hooks;
    // Each file is given to the workspace's memory check in DoNotAsk mode, and that result is what
    // acceptFile returns.
    hooks.acceptFile = [this](const QString& path) {
      LargeFileCheck mode = LargeFileCheck::DoNotAsk;
      return ws_.checkImageMemory(path, mode);
    };
    hooks.progress = [this](int percent) { return progress(percent); };
    hooks.stopRequested = [this] {
      QApplication::processEvents();
      if (escPressed_) progress(1);
      return spliceStopConfirmed_;
    };
    result = combineFilesEndToEnd(segments, plan, bits, tools_->state(QStringLiteral("ID_Palette")) == 1, hooks);
    image_->setBitmap(result);
    image_->show();
    // zoomBoxPercent turns the box text into a percent, 100 after the reset above, and the
    // workspace's fit-to-width factor for the control scales it.
    image_->setPaintZoomFactor(zoomBoxPercent(tools_->text(QStringLiteral("ID_ZoomList"))) *
                               ws_.fitToWidthFactor(*image_));
    image_->setProperty("tag", QStringLiteral(" Spliced Image"));
    shown = true;
  } catch (const SpliceStopped&) {
  } catch (const SpliceFailure& f) {
    // A failure of the whole splice (a canvas too large) names no file.
    QString text = QStringLiteral("Error showing or combining files. Error was :") + f.text;
    if (!f.path.isEmpty()) text += QStringLiteral("\r\r") + QStringLiteral("last image file was :") + f.path + QStringLiteral(")");
    prompts().inform(text, QStringLiteral("Montage Error"), Icon::Error);
  }
  // This cleanup follows every outcome, because both a stop and a failure are caught above; a run
  // that showed nothing shows the control again and frees whatever bitmap it holds.
  splicing_ = false;
  QApplication::restoreOverrideCursor();
  ws_.endProgress();
  if (!shown) {
    image_->show();
    image_->freeBitmap();
  }
  tools_->setCaption(QStringLiteral("ID_propLab"), shown ? imagePropertiesText(image_->bitmap()) : QStringLiteral("."));
  for (const char* id : {"ID_ZoomList", "ID_Print", "ID_Copy"}) tools_->setEnabled(QString::fromLatin1(id), shown);
  // These follow every run, also a stopped one.
  setWindowTitle(fileNameOf(splicePath));
  prd_->clearSelection();
  updateSelectionTools();
  // Keep Splice is enabled even when nothing was shown; keepSplice then returns an empty string
  // because the control holds no image.
  tools_->setEnabled(QStringLiteral("ID_KeepSplice"), true);
}

// The button disables itself first and stays disabled when the save fails. The splice is saved as
// PackBits TIFF at the image's depth, with annotations, starting from the proposed splicePath.
// Only a file that was written and exists is added to the workspace as a pane, after which the
// window hides and closes as accepted.
QString SegmentWindow::keepSplice() {
  tools_->setEnabled(QStringLiteral("ID_KeepSplice"), false);
  if (!image_->hasImage()) return QString();
  SaveRequest request;
  request.pFile = splicePath;
  request.saveFilName = splicePath;
  request.saveAs = true;
  request.frmat = FileFormat::TiffPackBits;
  request.Fbits = image_->bitmapBits();
  request.saveAnn = true;
  request.pFileIsOwn = false;
  request.workspaceScratch = &ws_.lead2();
  const SaveResult saved = save_Raster(*image_, request, settings_);
  if (!saved.written() || !QFileInfo(saved.path).isFile()) return QString();
  splicePath = saved.path;
  ws_.DoAddImageToList(saved.path, 1);
  hideSender();
  accept();
  return saved.path;
}

}  // namespace qx
