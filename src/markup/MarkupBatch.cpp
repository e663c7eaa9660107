/*
 * Drives the markup command line. drawMarkupIntoFile checks that the output is another file, loads
 * the table (only a fully Loaded one counts), and reads the image, its comments and its TIFF
 * annotation tag. It then takes the depth index and pairs from the stored depth, draws with
 * MarkupRenderer and saves in the input's format. Each failure returns ok false with a message
 * naming the file involved.
 */
#include "markup/MarkupBatch.h"

#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "imagefiles/comments/ImageComments.h"
#include "imagefiles/comments/StoredDepth.h"
#include "markup/LmuFile.h"
#include "markup/MarkupRenderer.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"

#include <QFileInfo>

#include <QTextStream>
#include <memory>

namespace qx::markup {

namespace {
MarkupBatchResult failure(const QString& text) {
  MarkupBatchResult r;
  r.message = text;
  return r;
}
// The output is written in the image's own format, so its name must end as that format's
// files do: a TIFF under ".jpg" would be read as what it is not.
QString outputNameProblem(const QString& outPath, int format, const QString& imagePath) {
  QStringList endings;
  switch (formatClass(format)) {
    case FormatClass::Tiff: endings = {QStringLiteral("tif"), QStringLiteral("tiff")}; break;
    case FormatClass::Jpeg: endings = {QStringLiteral("jpg"), QStringLiteral("jpeg")}; break;
    case FormatClass::Bmp: endings = {QStringLiteral("bmp")}; break;
    default:
      if (format == FileFormat::Wmf) endings = {QStringLiteral("wmf")};
      if (format == FileFormat::Emf) endings = {QStringLiteral("emf")};
      break;
  }
  // Formats outside TIFF, JPEG, BMP, WMF and EMF get no endings and so cannot be written.
  if (endings.isEmpty()) return imagePath + QStringLiteral(": this kind of image file cannot be written");
  // The suffix is compared in lower case, so "out.TIF" passes for a TIFF input, while "out.jpg"
  // gets "... must end in .tif or .tiff".
  if (endings.contains(QFileInfo(outPath).suffix().toLower())) return {};
  return outPath + QStringLiteral(": the output keeps the format of %1, so its name must end in .%2")
                       .arg(imagePath, endings.join(QStringLiteral(" or .")));
}

}  // namespace

ProgressFn batchProgress(QTextStream& stream) {
  // The last tenth is shared through a pointer, so every copy of the returned function skips the
  // same repeats, and -1 makes the first call print. Calls with 0, 4 and 9 print "0 %" once; 10
  // prints "10 %". The stream is held by reference and must outlive the function.
  auto last = std::make_shared<int>(-1);
  return [&stream, last](int percent) {
    const int tenth = percent / 10;
    if (tenth == *last) return true;
    *last = tenth;
    stream << "quorlex: drawing markup items " << tenth * 10 << " %\n";
    stream.flush();
    return true;
  };
}

QString invalidMarkupFileText(const QString& path) {
  return path + QStringLiteral(" is not a valid Quorlex Log Markup data file. \r\n\r\n"
                               "Select only '.lmu' files saved from the Quorlex Markup window.");
}

MarkupBatchResult drawMarkupIntoFile(const QString& tablePath, const QString& imagePath, const QString& outPath,
                                     const SettingsStore* settings, const ProgressFn& progress) {
  // Checked first, so an output that would replace an input fails before anything is read.
  if (isSameFile(outPath, imagePath) || isSameFile(outPath, tablePath))
    return failure(outPath + QStringLiteral(" is one of the input files; the output must be another file"));
  const LmuReadResult table = readLmuFile(tablePath);
  // NoItems counts as invalid too, so an empty table or one without a header fails. The reader's
  // own error is appended when there is one.
  if (table.status != LmuReadResult::Status::Loaded) {
    QString text = invalidMarkupFileText(tablePath);
    if (!table.error.isEmpty()) text += QStringLiteral(" (") + table.error + QLatin1Char(')');
    return failure(text);
  }

  Raster image;
  FileInfo info;
  imageio::CommentFields stored;
  QByteArray annotations;
  try {
    info = imageio::queryFileInfo(imagePath);
    // The name is checked before the image is loaded, so a wrong ending fails without reading the
    // pixels.
    if (const QString problem = outputNameProblem(outPath, info.format, imagePath); !problem.isEmpty())
      return failure(problem);
    image = imageio::load(imagePath);
    stored = imageio::readComments(imagePath);
    if (formatClass(info.format) == FormatClass::Tiff) annotations = imageio::readAnnotationTag(imagePath);
  } catch (const AppError& e) {
    return failure(imagePath + QStringLiteral(": ") + e.text() + QStringLiteral(", # ") + QString::number(e.number()));
  }

  // The depth index as the workspace reads it: comment 1, or the packed description comment.
  const StoredDepth depth = readStoredDepth(imagePath, image.height());
  if (!depth.ok()) return failure(imagePath + QStringLiteral(": ") + depth.error);
  const DepthIndex& index = depth.index;
  // The stored pairs are passed on only when depth.fromPairs is set; otherwise drawing gets an
  // empty registration.
  const DepthRegistration pairs = depth.fromPairs ? depth.registration : DepthRegistration();
  // A bad two-point index fails only when usePairs says the pairs cannot stand in for it.
  if (const QString problem = depthIndexProblem(index); !problem.isEmpty() && !usePairs(index, pairs))
    return failure(imagePath + QStringLiteral(": ") + problem);

  const MarkupDrawResult drawn =
      MarkupRenderer(settings).drawMarkup(image, index, table.table, nullptr, pairs, progress);
  if (!drawn.ok()) return failure(imagePath + QStringLiteral(": ") + drawn.error);
  // A stopped drawing fails before the save, so no partly drawn image is written.
  if (drawn.cancelled) return failure(QStringLiteral("Drawing the markup was stopped; nothing was written."));

  try {
    imageio::SaveOptions options;
    options.comments = stored;
    options.annotations = annotations;
    // The output keeps the depth pairs (the rows are unchanged): the tag, else a side file.
    const bool tiff = formatClass(info.format) == FormatClass::Tiff;
    if (tiff && !pairs.isEmpty()) options.depthPairs = pairs.toText();
    imageio::save(image, outPath, info.format, image.bits(), options);
    // Outputs other than TIFF get the pairs in a side file, written after the image.
    if (!tiff && !pairs.isEmpty()) imageio::writeDepthPairsText(outPath, false, pairs.toText());
  } catch (const AppError& e) {
    return failure(outPath + QStringLiteral(": ") + e.text() + QStringLiteral(", # ") + QString::number(e.number()));
  }
  MarkupBatchResult r;
  r.ok = true;
  r.itemsDrawn = drawn.itemsDrawn;
  r.itemsSkipped = drawn.itemsSkipped;
  // Skipped items still leave ok true; they only add a warning.
  if (drawn.itemsSkipped > 0) r.warning = tablePath + QStringLiteral(": ") + skippedItemsText(drawn.itemsSkipped);
  r.message = QStringLiteral("%1: %2 markup items drawn from %3").arg(outPath).arg(drawn.itemsDrawn).arg(tablePath);
  return r;
}

}  // namespace qx::markup
