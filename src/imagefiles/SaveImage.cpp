#include "imagefiles/SaveImage.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "imagefiles/ReadOnlyCheck.h"
#include "imagefiles/SaveDialog.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/DepthRegistration.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"

namespace qx {

namespace {

bool noteShown = false;

const QString kSaveFormatKey = QStringLiteral("save_Format");
const QString kSaveBitsKey = QStringLiteral("save_bitperPixel");
const QString kTifFileKey = QStringLiteral("tifFile");

// The hourglass while a file is written; the default pointer again afterwards, also when
// the write fails.
class BusyPointer {
 public:
  BusyPointer() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      active_ = true;
    }
  }
  ~BusyPointer() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  bool active_ = false;
};

bool isFile(const QString& path) { return !path.trimmed().isEmpty() && QFileInfo(path).isFile(); }

int settingNumber(const SettingsStore& settings, const QString& key, const QString& fallback) {
  const int value = int(leadingNumber(settings.get(key, fallback)));
  return value > 0 ? value : int(leadingNumber(fallback));
}

void showSaveError(const QString& path, const QString& text) {
  prompts().inform(QStringLiteral("Unexpected error saving ") + path + QStringLiteral(", error was :\n\n") + text,
                   QStringLiteral("Error Saving Raster"), Icon::Error);
}

// The progress of a write: the caller's callback, else the control's progress events while
// they are switched on (switching them off, as the Esc confirmation does, stops the write).
ProgressFn progressFor(ImagingControl& ctl, const ProgressFn& given) {
  if (given) return given;
  if (!ctl.enableProgressEvent()) return {};
  return [&ctl](int percent) {
    if (!ctl.enableProgressEvent()) return false;
    emit ctl.progress(percent);
    return ctl.enableProgressEvent();
  };
}

void showAnnotationNoteOnce(const QString& sideFile) {
  if (noteShown) return;
  noteShown = true;
  prompts().inform(QStringLiteral("Note: As this file type is not TIFF, annotations must be stored in a separate file "
                                  "called '") +
                       fileNameOf(sideFile) +
                       QStringLiteral("'. The saved image file and this .ann file MUST be kept together to retain the "
                                      "annotations."),
                   QStringLiteral("About Annotations and Non-TIFF Files..."), Icon::Information);
}

bool sameFile(const QString& a, const QString& b) {
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// A name chosen in the dialog that names an existing file other than the image's own.
bool confirmReplace(const QString& path, const QString& ownFile) {
  if (!isFile(path) || sameFile(path, ownFile)) return true;
  return prompts().ask(fileNameOf(path) + QStringLiteral(" already exists. Overwrite?"), QStringLiteral("Please Confirm"),
                       Buttons::YesNo, Icon::Question, Answer::No) == Answer::Yes;
}

// Annotations stored with the image's file that could not be read are kept as stored.
// Only when the document holds annotations of its own to store in their place is the
// user asked whether these replace them.
bool keepUnreadAnnotations(const Document& ctl, bool saveAnn) {
  const UnreadAnnotations& unread = ctl.unreadAnnotations();
  if (unread.isEmpty()) return false;
  if (!saveAnn || ctl.annotations().isEmpty()) return true;
  return prompts().ask(QStringLiteral("The annotations stored in ") + fileNameOf(unread.file) +
                           QStringLiteral(" could not be read when the image was opened. Replace them with the "
                                          "annotations shown now? (No keeps them as stored and leaves out the "
                                          "annotations shown now.)"),
                       QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Question, Answer::No) != Answer::Yes;
}

// Another window's scratch control holding an image of a height other than the
// workspace's scratch image carries a depth index that does not fit it.
bool foreignDepthIndex(const ImagingControl& ctl, const ImagingControl* workspaceScratch) {
  if (!workspaceScratch || &ctl == workspaceScratch) return false;
  if (ctl.objectName().compare(QStringLiteral("LEAD2"), Qt::CaseInsensitive) != 0) return false;
  return ctl.bitmapHeight() != workspaceScratch->bitmapHeight();
}

}  // namespace

void resetAnnotationNote() { noteShown = false; }

void defaultSaveFormat(const SaveRequest& request, const SettingsStore& settings, int& format, int& bits) {
  const QString file = isFile(request.pFile) ? request.pFile : request.saveFilName;
  FileInfo info;
  bool known = false;
  if (isFile(file) && (request.frmat < 1 || request.Fbits < 1)) {
    try {
      info = imageio::queryFileInfo(file);
      known = info.format > 0;
    } catch (const AppError&) {
      known = false;  // an unidentifiable file: the settings decide
    }
  }
  format = request.frmat >= 1 ? request.frmat
           : known            ? info.format
                              : settingNumber(settings, kSaveFormatKey, QStringLiteral("87"));
  bits = request.Fbits >= 1       ? request.Fbits
         : known && info.bits > 0 ? info.bits
                                  : settingNumber(settings, kSaveBitsKey, QStringLiteral("8"));
}

SaveResult save_Raster(ImagingControl& ctl, const SaveRequest& request, SettingsStore& settings) {
  ctl.bitmap();  // an image still loading in the background is waited for
  SaveRequest r = request;
  r.progress = progressFor(ctl, request.progress);
  return saveDocument(*ctl.document(), r, settings, foreignDepthIndex(ctl, request.workspaceScratch));
}

SaveResult saveDocument(Document& ctl, const SaveRequest& request, SettingsStore& settings, bool dropDepthIndex) {
  SaveResult result;
  QString path = request.saveFilName;
  try {
    int format = 0;
    int bits = 0;
    defaultSaveFormat(request, settings, format, bits);

    if (request.saveAs || path.trimmed().isEmpty()) {
      const SaveDialogAnswer answer = showSaveDialog(kSaveImageTitle, path, format, bits);
      if (answer.cancelled) {
        result.path = QStringLiteral(" ");
        return result;
      }
      if (!confirmReplace(answer.path, request.pFileIsOwn ? request.pFile : QString())) {
        result.path = QStringLiteral(" ");
        return result;
      }
      result.formatChanged = answer.format != format || answer.bits != bits;
      format = answer.format;
      bits = answer.bits;
      path = answer.path;
      settings.save(kSaveFormatKey, QString::number(format));
      settings.save(kSaveBitsKey, QString::number(bits));
    }

    imageio::SaveOptions options;
    options.quality = 2;
    const bool tiffTarget = formatClass(format) == FormatClass::Tiff;
    const QString sideFile = annotationSideFile(path);
    const bool keepUnread = keepUnreadAnnotations(ctl, request.saveAnn);
    QByteArray sideText;  // written to the side file when not empty
    if (keepUnread) {
      const UnreadAnnotations& unread = ctl.unreadAnnotations();
      if (tiffTarget)
        options.annotations = unread.text;
      else if (!sameFile(sideFile, unread.file))  // their own side file stays untouched
        sideText = unread.text;
    } else if (request.saveAnn && !ctl.annotations().isEmpty()) {
      if (tiffTarget)
        options.annotations = ctl.annotations().toText();
      else
        sideText = ctl.annotations().toText();
    }
    const bool writeSideFile = !sideText.isEmpty();
    if (writeSideFile) showAnnotationNoteOnce(sideFile);
    // The depth pairs the image carries go with it (a TIFF's tag, else the side file), with
    // the two-point index made from them. Pairs set for an image of another height no
    // longer fit its rows and are left out.
    const std::optional<DepthRegistration> pairs =
        DepthRegistration::fitting(ctl.depthPairs(), ctl.depthPairsHeight(), ctl.raster().height());
    if (pairs && tiffTarget) options.depthPairs = pairs->toText();
    // Pairs stored with the file that could not be read go with the image as stored,
    // unless pairs were set for it since; their own side file stays untouched.
    const imageio::UnreadDepthPairs& unreadPairs = ctl.unreadDepthPairs();
    const bool keepUnreadPairs = !pairs && !unreadPairs.isEmpty();
    const bool unreadPairsInPlace = keepUnreadPairs && !unreadPairs.inTiffTag && !tiffTarget &&
                                    sameFile(imageio::depthPairsSideFile(path), unreadPairs.file);
    if (keepUnreadPairs && tiffTarget) options.depthPairs = unreadPairs.text;

    BusyPointer busy;
    // A file that is overwritten keeps its well name, comments, logical size and depth
    // index: its comment fields go into the control before the image is written.
    if (isFile(path)) transferImageComments(ctl, path, CommentMode::Read);
    if (dropDepthIndex) ctl.setComment(CommentField::DepthIndex, QString());
    if (pairs) ctl.setComment(CommentField::DepthIndex, pairs->twoPointIndex().toText());
    if (!clearReadOnly(path)) return result;

    options.comments = ctl.comments();
    options.progress = request.progress;
    imageio::save(ctl.raster(), path, format, bits, options);
    // The side file follows the image, so that a failed image write changes neither.
    if (writeSideFile) saveAnnotationBytes(sideFile, sideText);
    // A side file of pairs that the image written no longer has is removed with them.
    if (!tiffTarget && !unreadPairsInPlace)
      imageio::writeDepthPairsText(path, false, pairs                ? pairs->toText()
                                                : keepUnreadPairs ? unreadPairs.text
                                                                  : QByteArray());
    if (!pairs && !ctl.depthPairs().isEmpty()) ctl.clearDepthPairs();
    // Annotations the user chose to replace are gone from this image now.
    if (!keepUnread) ctl.setUnreadAnnotations({});
    if (pairs) ctl.setUnreadDepthPairs({});
    // The document is its file now, as written.
    ctl.setPath(path);
    ctl.setChanged(false);

    result.path = path;
    result.format = format;
    result.bits = bits;
    if (request.saveAs) settings.save(kTifFileKey, path);
  } catch (const AppError& e) {
    result.path = e.number() == ErrorCode::Cancelled ? QStringLiteral(" ") : QString();
    if (e.number() != ErrorCode::Cancelled) showSaveError(path, e.text());
  } catch (const std::exception& e) {
    result.path.clear();
    showSaveError(path, QString::fromLocal8Bit(e.what()));
  }
  if (!result.written()) result.formatChanged = false;
  return result;
}

QString save_RasterAll(const QList<SaveAllItem>& items, const SaveRequest& request, const SettingsStore& settings) {
  int format = 0;
  int bits = 0;
  defaultSaveFormat(request, settings, format, bits);
  const SaveDialogAnswer answer = showSaveDialog(kSaveAllTitle, kSaveAllProposal, format, bits);
  if (answer.cancelled) return QStringLiteral(" ");

  const QString folder = folderOf(answer.path);
  const QString extension = answer.entry >= 1 && answer.entry <= 8 ? answer.extension : extensionOf(answer.path);
  BusyPointer busy;
  for (const SaveAllItem& item : items) {
    if (!item.image || item.image->isNull()) continue;  // a pane whose image did not load
    const QString target = folder + changeExtension(fileNameOf(item.path), extension);
    if (!clearReadOnly(target)) break;
    if (isFile(target) &&
        prompts().ask(fileNameOf(target) + QStringLiteral(" already exists. Overwrite?"),
                      QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Question) != Answer::Yes)
      continue;
    try {
      imageio::SaveOptions options;
      options.quality = 2;
      options.progress = request.progress;
      imageio::save(*item.image, target, answer.format, answer.bits, options);
    } catch (const AppError& e) {
      if (e.number() != ErrorCode::Cancelled) showSaveError(target, e.text());
      break;
    } catch (const std::exception& e) {
      showSaveError(target, QString::fromLocal8Bit(e.what()));
      break;
    }
  }
  return QString();
}

}  // namespace qx
