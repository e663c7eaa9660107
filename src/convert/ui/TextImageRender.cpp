/*
 * Draws text into a new image of the current pane's depth, palette and resolution, saves it beside
 * that pane's file and adds it to the workspace. The single function turns each failure into an
 * empty return plus a reason in errorText. These failures are a missing or empty pane, a pane
 * without a file, an unreadable bitmap, an AppError or running out of memory.
 */
#include "convert/ui/TextImageRender.h"

#include "convert/TextImage.h"
#include "imagefiles/SaveImage.h"
#include "platform/core/AppError.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "workspace/ui/ImageWorkspace.h"

namespace qx {

QString renderTextImage(ImageWorkspace& ws, SettingsStore& settings, const QString& text, const QString& widthText,
                        QString* errorText) {
  // Every failure path goes through this, so errorText is written only on failure and the caller
  // can test the returned path alone.
  auto fail = [errorText](const QString& why) {
    if (errorText) *errorText = why;
    return QString();
  };
  ImagePane* p = ws.currentPane();
  if (!p || !p->hasImage()) return fail(QStringLiteral("There is no current image to take the size and format from."));
  const QString source = p->document()->path();
  if (source.isEmpty()) return fail(QStringLiteral("The current image has no file to put the text image beside."));
  const QString output = folderOf(source) + kTextImageName;

  // The text image gets a scratch control of its own: the workspace's scratch control may
  // hold the markup window's undo copy while that window lists its table into this one.
  ImagingControl scratch;
  try {
    const Raster& image = p->bitmap();
    if (image.isNull()) return fail(QStringLiteral("The current image could not be read."));
    TextCanvas canvas;
    canvas.width = textImageWidth(widthText, image.xRes(), image.width());
    canvas.bits = image.bits();
    canvas.palette = image.palette();
    canvas.xRes = image.xRes();
    canvas.yRes = image.yRes();
    const FontSpec font = readFontSetting(QStringLiteral("textToTiffFont"), settings);
    Raster made = makeTextImage(text, font, canvas);

    // Zero is also the starting value, so a failed lookup and a missing format end in the same
    // save request.
    int format = 0;
    try {
      format = scratch.getFileInfo(source).format;
    } catch (const AppError&) {
      format = 0;  // the file has gone: the save takes the stored format
    }
    scratch.setBitmap(made);

    SaveRequest request;
    request.pFile = request.saveFilName = output;
    request.frmat = format;
    request.Fbits = made.bits();
    request.saveAnn = false;
    const SaveResult result = save_Raster(scratch, request, settings);
    // The made bitmap is released before the result is checked, so the scratch control holds
    // nothing whether or not the save wrote.
    scratch.freeBitmap();
    // An empty reason leaves errorText empty, and TextToImageWindow::apply then shows no message
    // of its own.
    if (!result.written()) return fail({});
    ws.DoAddImageToList(result.path, 1);
    return result.path;
  } catch (const AppError& e) {
    return fail(e.text());
  } catch (const std::bad_alloc&) {
    return fail(QStringLiteral("Out of memory"));
  }
}

}  // namespace qx
