#include "imagefiles/OpenList.h"

#include "platform/settings/PathHelpers.h"
#include "imagefiles/FormatCheck.h"
#include "imagefiles/OpenDialog.h"
#include "imagefiles/ReadOnlyCheck.h"
#include "platform/core/Prompts.h"

namespace qx {

namespace {
// The PDS files of the selection go to the conversion window; the list then holds the one
// converted file, or nothing (with a note) after several.
void convertPdsFiles(const QStringList& paths, int pdsCount, const OpenListHooks& hooks, FileSet& list) {
  if (pdsCount < paths.size()) {
    const Answer a = prompts().ask(
        QStringLiteral("PDS and other raster image files were selected. Only the PDS files will be converted to TIFF. "
                       "All other files will be ignored. "),
        QStringLiteral("Mixed PDS and TIFF Images Selected!"), Buttons::OkCancel, Icon::Information, Answer::Ok);
    if (a != Answer::Ok) return;
  }
  if (!hooks.runConversions) return;  // no converter in this program: nothing can be opened

  ConversionList conversions;
  if (paths.size() == 1) {
    const QString target = askConvertedTiffName(changeExtension(paths.first(), QStringLiteral("tif")));
    if (target.trimmed().isEmpty()) return;
    conversions.rows.append({paths.first(), target});
  } else {
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
      if (isPdsFile(paths[i])) conversions.rows.append({paths[i], changeExtension(paths[i], QStringLiteral("tif"))});
  }

  hooks.runConversions(conversions);

  if (conversions.rows.size() == 1) {
    list.folder = folderOf(conversions.rows.first().source);
    list.paths.append(conversions.rows.first().target);
    // The converted file is what was opened: it is the one the recent-files list offers.
    if (hooks.updateRecentFiles) hooks.updateRecentFiles(conversions.rows.first().target);
  } else if (conversions.rows.size() > 1) {
    prompts().inform(QStringLiteral("Multiple PDS to TIFF conversions are now complete and TIFF image files are "
                                    "available for use from  'File > Open Image Files' "),
                     QStringLiteral("Conversion Complete"), Icon::Information);
  }
  conversions.clear();
}
}  // namespace

bool isPdsFile(const QString& path) {
  const QString p = path.trimmed();
  return p.endsWith(QStringLiteral(".pds"), Qt::CaseInsensitive) || p.endsWith(QStringLiteral(".las"), Qt::CaseInsensitive);
}

FileSet buildOpenList(const QStringList& paths, const OpenListHooks& hooks) {
  FileSet list;
  if (paths.isEmpty()) return list;
  try {
    int pdsCount = 0;
    for (const QString& path : paths) pdsCount += isPdsFile(path) ? 1 : 0;
    if (pdsCount > 0) {
      convertPdsFiles(paths, pdsCount, hooks, list);
      return list;
    }

    list.folder = folderOf(paths.first());
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
      const QString& path = paths[i];
      if (!checkImageFormat(path)) continue;
      list.paths.append(path);
      if (hooks.updateRecentFiles) hooks.updateRecentFiles(path);
      clearReadOnly(path);
    }
  } catch (const std::exception&) {
    // Whatever was built so far stands.
  }
  return list;
}

}  // namespace qx
