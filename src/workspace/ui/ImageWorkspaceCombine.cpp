/*
 * Combines the images of every pane side by side into pane 0, proposes a file name for the result,
 * and sets the two combining options (gap and fixed palette). combineFilesSbS asks its questions
 * first: whether to combine, whether to burn annotations, and whether to reset the zoom. It then
 * brings every image to one colour depth, checks the memory the canvas needs and builds it from
 * each pane's display top. Only after the canvas exists does it close every pane but the first and
 * give pane 0 the result as a new image.
 */
#include "workspace/ui/ImageWorkspace.h"

#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/ColorReduction.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "workspace/CombinePlan.h"
#include "workspace/MemoryCheck.h"
#include "workspace/SideBySide.h"
#include "workspace/WorkspaceHost.h"

#include <QApplication>
#include <QFileInfo>
#include <cmath>

// Combining every pane's image side by side into pane 0.

namespace qx {

// Numbering starts at 2. For example, "/logs/a.tif" gives "/logs/a_combined.tif", or
// "/logs/a_combined2.tif" when that file exists. An empty firstFile gives "combined.tif" with no
// folder.
QString combinedImageProposal(const QString& firstFile) {
  const QFileInfo info(firstFile);
  const QString folder = firstFile.isEmpty() ? QString() : info.absolutePath() + QLatin1Char('/');
  const QString base = (firstFile.isEmpty() ? QStringLiteral("combined") : info.completeBaseName() + QStringLiteral("_combined"));
  const QString ext = QStringLiteral("tif");
  QString name = folder + base + QLatin1Char('.') + ext;
  for (int n = 2; QFileInfo::exists(name); ++n) name = folder + base + QString::number(n) + QLatin1Char('.') + ext;
  return name;
}

void ImageWorkspace::setCombineGap(const QString& inches) {
  // Sends the signal only on a real change, so tools that follow it are not set again to the same
  // text.
  if (combineGap_ == inches) return;
  combineGap_ = inches;
  emit combineGapChanged(inches);
}

void ImageWorkspace::setFixedCombinePalette(bool on) {
  if (fixedCombinePalette_ == on) return;
  fixedCombinePalette_ = on;
  emit fixedCombinePaletteChanged(on);
}

void ImageWorkspace::combineFilesSbS() {
  // Panes without images add nothing to the canvas, so with no image loaded there is nothing to
  // combine.
  if (loadedImageCount() == 0) return;
  if (prompts().ask(QStringLiteral("Do you want to combine all images into a single image?"), QStringLiteral("Please Confirm"),
                    Buttons::OkCancel, Icon::Question, Answer::Ok) != Answer::Ok)
    return;
  bool anyAnnotations = false;
  for (ImagePane* p : panes_) anyAnnotations |= !p->annotations().isEmpty();
  if (anyAnnotations) {
    const Answer a = prompts().ask(
        QStringLiteral("Images being combined contain annotation objects. Do you want to burn them permanently into the images "
                       "before combining? If 'No' is selected, annotations will be lost. "),
        QStringLiteral("Please Confirm"), Buttons::YesNoCancel, Icon::Question, Answer::Yes);
    if (a == Answer::Cancel) return;
    // Only "Yes" burns the annotations. "No" goes on, and the annotations of the closed panes are
    // lost.
    if (a == Answer::Yes)
      for (int i = 0; i < paneCount(); ++i) {
        if (panes_[i]->annotations().isEmpty()) continue;
        panes_[i]->annRealize();
        // Marks the document unchanged after the burn, so the burn by itself does not count as an
        // unsaved change.
        panes_[i]->document()->setChanged(false);
      }
  }
  // The pixel tops used for alignment are only meaningful at 100 % without fitting. Both answers
  // return: "Ok" only switches the zoom, and the user must align the images and combine again.
  if (fitToWidth() || zoomText().trimmed() != QLatin1String("100")) {
    const Answer a = prompts().ask(
        QStringLiteral("The Images must be sized to 100% to combine properly ('Fit' button off and Zoom set to 100%) to properly "
                       "combine the images. Set the Zoom to 100%, turn off 'Fit', align the images, then Combine again. Do you "
                       "want to change these settings now?"),
        QStringLiteral("Cannot Combine Images"), Buttons::OkCancel, Icon::Question, Answer::Ok);
    if (a == Answer::Ok) {
      setFitToWidth(false);
      setZoomText(QStringLiteral("100"));
      applyZoom();
    }
    return;
  }

  Raster canvas;
  try {
    // Every return inside the try restores this cursor. The catch pops every override cursor that
    // is still pushed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    beginProgress();
    ImagePane* first = panes_[0];
    const int b0 = first->bitmapBits();
    // The gap typed in inches becomes pixels at pane 0's horizontal resolution.
    const int gap = combineGapPixels(combineGap_, first->bitmapXRes());
    // The preferred depth comes from the DEF_BITS setting, read by its leading number, with 8 as
    // the default.
    const int defBits = int(leadingNumber(settings_.get(QStringLiteral("DEF_BITS"), QStringLiteral("8"))));
    bool convert = false;
    for (ImagePane* p : panes_) {
      // The first pane whose image depth differs from pane 0's asks once for the whole set.
      // Declining ends the combine with no image changed.
      if (p->hasImage() && p->bitmapBits() != b0) {
        const Answer a = prompts().ask(QStringLiteral("Do you want to change all images to the same color depth (required to "
                                                      "continue)? (Note: Preference set to ") +
                                           QString::number(defBits) + QStringLiteral(" bit color)"),
                                       QStringLiteral("Color Depth Differences!"), Buttons::YesNo, Icon::Question, Answer::Yes);
        if (a != Answer::Yes) {
          endProgress();
          QApplication::restoreOverrideCursor();
          return;
        }
        convert = true;
        break;
      }
    }
    // Only images whose depth differs from the chosen one are reduced. The reduction uses the
    // fixed palette, no dithering, and Esc progress on their own pane.
    const int bits = combineDepth(b0, defBits, convert);
    if (convert)
      for (ImagePane* p : panes_)
        if (p->hasImage() && p->bitmapBits() != bits) p->setBitmap(colorRes(p->bitmap(), bits, PaletteCode::Fixed,
                                                                            DitherCode::None, paneProgress(p)));
    // These two commands have nothing to do on a 1-bit image, so they are disabled for it.
    host_.setToolEnabled(QStringLiteral("ID_ColorBW"), bits != 1);
    host_.setToolEnabled(QStringLiteral("ID_ColorGrayScale"), bits != 1);

    QVector<const Raster*> images;
    QVector<int> tops;
    // Only panes with images contribute, in pane order. Each pane's display top keeps its vertical
    // offset as shown.
    for (ImagePane* p : panes_) {
      if (!p->hasImage()) continue;
      images.append(&p->bitmap());
      tops.append(p->dstTop());
    }
    // The canvas takes pane 0's palette, or the fixed palette when that is chosen; images
    // of another palette are mapped to it.
    const QVector<QRgb> palette = combinePalette(first->bitmapBits(), first->bitmap().palette(), bits, fixedCombinePalette_);
    // The size check runs only for depths whose memory need comes out positive.
    if (Raster::memoryNeeded(1, 1, bits) > 0) {
      QVector<QSize> sizes;
      for (const Raster* r : images) sizes.append(QSize(r->width(), r->height()));
      const CombineExtent e = combineExtent(sizes, gap);
      // The whole extent, images plus gaps, is checked against the machine's limit before any
      // pixels are allocated.
      if (Raster::memoryNeeded(e.width, e.height, bits) > Raster::machineMemoryLimit()) {
        endProgress();
        QApplication::restoreOverrideCursor();
        prompts().inform(insufficientMemoryText(QStringLiteral("The combined image"), Raster::memoryNeeded(e.width, e.height, bits)),
                         QStringLiteral("Insufficient Memory!"), Icon::Error);
        return;
      }
    }
    canvas = combineSideBySide(images, tops, gap, bits, palette, paneProgress(first));
    endProgress();
    host_.enableImageCommands(true);
    QApplication::restoreOverrideCursor();
  } catch (const AppError& e) {
    endProgress();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // A cancelled operation, such as a confirmed Esc, ends quietly, with no message.
    if (e.number() == ErrorCode::Cancelled) return;
    prompts().inform(QStringLiteral("Error in sender.combineFiles was : ") + e.text() + QStringLiteral(", # ") +
                         QString::number(e.number()),
                     QStringLiteral("Error"), Icon::None);
    prompts().inform(QStringLiteral("Error showing or combining files. Error was :") + e.text(), QStringLiteral("Montage Error"),
                     Icon::Error);
    return;
  }

  // Every pane but the first closes (each may ask to save its changes).
  for (int i = paneCount() - 1; i >= 1; --i) deleteImageFromList(i);
  // The combination is a new image: the first file stays as it is, and saving asks for a
  // name, proposing one beside that file.
  ImagePane* combined = panes_[0];
  // The path is read before setNewImage, which gives the document the proposed name.
  const QString firstFile = combined->document()->path();
  combined->document()->setNewImage(combinedImageProposal(firstFile), QStringLiteral("Combined image"));
  combined->setBitmap(canvas);
  combined->clearDepthPairs();  // the images side by side share no rows of one log
  // The first file's depth index and logical size do not fit the combination; its
  // logical size is that of its pixels when it is saved.
  combined->setComment(CommentField::DepthIndex, QString());
  combined->setComment(CommentField::LogicalSize, QString());
  combined->setUnreadAnnotations({});  // those of the first file belong to that file
  // Pane 0 is the only pane left, so it is marked current and then shown as current.
  current_ = 0;
  makeMeCurrent();
  combined->forceRepaint();
  // The display tops and the highest and lowest panes are recorded again for the single remaining
  // pane.
  computeDST();
  emit paneCountChanged(paneCount());
}

}  // namespace qx
