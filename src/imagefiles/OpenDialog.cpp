/*
 * Shows the open dialog for raster files and the save dialog for a converted PDS file, both
 * through prompts(). open_Raster builds its request with openDialogRequest, which uses openFilter
 * and the remembered filter entry, then turns the dialog result into an OpenAnswer.
 * currentFilterEntry is shared state with three writers. openDialogRequest sets it from the last
 * file's extension and open_Raster from the chosen filter. askConvertedTiffName resets it to the
 * TIFF entry. An AppError from either dialog is shown with the procedure's name instead of
 * propagating.
 */
#include "imagefiles/OpenDialog.h"

#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "imagefiles/SaveFormatTable.h"
#include "platform/core/AppError.h"
#include "platform/help/HelpTopics.h"

namespace qx {

namespace {
// The file type the common dialog shows: kept from one use of the dialog to the next.
int currentFilterEntry = 1;

// The first arg call fills %1 and %2 and the second fills %3, giving "Error in open_raster was
// <text>, # <number>".
void showDialogError(const QString& procedure, const AppError& e) {
  prompts().message({QStringLiteral("Error in %1 was %2, # %3").arg(procedure, e.text()).arg(e.number()),
                     QString(), Buttons::Ok, Icon::Error, Answer::Ok, 0});
}
}  // namespace

QString OpenAnswer::text() const {
  // A single blank rather than the empty text lets callers tell a cancel apart from nothing
  // chosen.
  if (cancelled) return QStringLiteral(" ");
  return answerText(paths);
}

QString answerText(const QStringList& paths) {
  if (paths.isEmpty()) return {};
  if (paths.size() == 1) return paths.first();
  // The folder comes from the first path only. A root "/" keeps its slash because of the size
  // check. Paths "/data/a.tif" and "/data/b.tif" give "/data", NUL, "a.tif", NUL, "b.tif".
  QString folder = folderOf(paths.first());
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  QString text = folder;
  for (const QString& path : paths) text += QChar(0) + fileNameOf(path);
  return text;
}

QString openFilter(bool converterKnown) {
  QString filter = converterKnown ? QStringLiteral("TIFF Files and Tarvek PDS Files|*.tif;*.tiff;*.pds;*.las|")
                                  : QStringLiteral("TIFF Files|*.tif;*.tiff|");
  const QList<FileTypeRow> rows = saveFormatTable();
  // Row 0 of the save-format table is skipped; its place is taken by the TIFF entry written above.
  for (int i = 1; i < rows.size(); ++i) filter += rows[i].name + QLatin1Char('|') + rows[i].pattern + QLatin1Char('|');
  return filter;
}

int filterEntryForExtension(const QString& extension) {
  const QString ext = extension.toLower();
  if (ext == u"tif" || ext == u"tiff" || ext == u"pds" || ext == u"las") return 1;
  if (ext == u"jpg") return 2;
  if (ext == u"bmp") return 3;
  if (ext == u"wmf" || ext == u"emf") return 4;
  return 0;
}

FileDialogRequest openDialogRequest(int maxOpen, const QString& tifFile, bool converterKnown) {
  // A zero entry, for an unknown extension, leaves the remembered entry as it was.
  if (const int entry = filterEntryForExtension(extensionOf(tifFile))) currentFilterEntry = entry;
  FileDialogRequest request;
  request.title = QStringLiteral("Open Raster File");
  request.filter = openFilter(converterKnown);
  request.filterIndex = currentFilterEntry;
  request.helpTopic = HelpId::OpenFiles;
  // Any maxOpen other than 1, including 0, allows several files.
  request.multiple = maxOpen != 1;
  if (fileExists(tifFile) && !tifFile.endsWith(QLatin1Char('/'))) request.initialName = tifFile;
  return request;
}

OpenAnswer open_Raster(int maxOpen, const SettingsStore& settings, bool converterKnown) {
  OpenAnswer answer;
  try {
    const QString tifFile = settings.get(QStringLiteral("tifFile"), programFile(ProgramFile::DefaultOpen));
    const FileDialogResult result = prompts().openFiles(openDialogRequest(maxOpen, tifFile, converterKnown));
    if (!result.accepted) {
      answer.cancelled = true;
      return answer;
    }
    // The chosen filter is remembered even when the answer is then rejected as too many files.
    currentFilterEntry = result.filterIndex;
    if (answerText(result.paths).size() >= kMaxOpenAnswerLength) {
      prompts().inform(QStringLiteral("Too many files selected. Select fewer and try again."),
                       QStringLiteral("Too Many Files!"), Icon::Error);
      answer.cancelled = true;
      return answer;
    }
    answer.paths = result.paths;
  } catch (const AppError& e) {
    showDialogError(QStringLiteral("open_raster"), e);
    // After an error the answer is neither cancelled nor holds paths, so callers see nothing
    // chosen.
    answer = {};
  }
  return answer;
}

QString askConvertedTiffName(const QString& proposal) {
  try {
    FileDialogRequest request;
    request.title = QStringLiteral("Save Converted TIFF File As");
    request.filter = QStringLiteral("TIFF Files|*.tif;*.tiff");
    request.filterIndex = 1;
    request.helpTopic = HelpId::SaveDialog;
    request.confirmOverwrite = true;
    request.initialName = proposal;
    // Done before the dialog, so the next open dialog starts on the TIFF entry.
    currentFilterEntry = 1;
    const FileDialogResult result = prompts().saveFile(request);
    if (!result.accepted) return QStringLiteral(" ");
    // value(0) gives the empty text when the accepted result has no path.
    return result.paths.value(0);
  } catch (const AppError& e) {
    showDialogError(QStringLiteral("save_Tiff"), e);
    return {};
  }
}

}  // namespace qx
