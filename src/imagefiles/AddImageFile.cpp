/*
 * Picks the single file for a pane. open_Raster is asked for one path, and " " from it or from the
 * name dialog passes a cancel straight through. A non-PDS file is returned only when
 * checkImageFormat accepts it. A PDS file needs runConversions: it is given a one-row list from
 * the file to the chosen TIFF name.
 */
#include "imagefiles/AddImageFile.h"

#include "platform/settings/PathHelpers.h"
#include "imagefiles/FormatCheck.h"
#include "imagefiles/OpenDialog.h"
#include "imagefiles/OpenList.h"

namespace qx {

QString getAddImageFile(const SettingsStore& settings, bool converterKnown, const RunConversions& runConversions) {
  const OpenAnswer answer = open_Raster(1, settings, converterKnown);
  if (answer.cancelled) return QStringLiteral(" ");
  const QString path = answer.paths.value(0).trimmed();
  if (path.isEmpty()) return {};
  // A plot goes to the converter; any other file must be an image that opens.
  if (!isPdsFile(path)) return checkImageFormat(path) ? path : QString();
  if (!runConversions) return {};

  const QString target = askConvertedTiffName(changeExtension(path, QStringLiteral("tif")));
  if (target == u" ") return target;
  if (target.trimmed().isEmpty()) return {};
  ConversionList conversions;
  conversions.rows.append({path, target});
  runConversions(conversions);
  // Success is judged by the target existing on disk after the window closes, not by the rows left
  // in the list.
  return fileExists(target) ? target : QString();
}

}  // namespace qx
