/*
 * Moves a log's depth index and depth pairs between its Document and its file. The index is kept
 * in a comment field of the document. For TIFF-family files that field is written back by clearing
 * the holder, reading all the file's comments, setting the index and writing them all, so the
 * other comments survive. writeDepthPairs first stores the pairs text, then derives the index from
 * the first and last pairs. The pick helpers turn a right-click row in twips into an image row and
 * the typed text into a depth.
 */
#include "interpretation/DepthIndexing.h"

#include "platform/settings/SettingsStore.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/Prompts.h"
#include "interpretation/DepthScroll.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/Document.h"

namespace qx {

namespace {
// A blank field gives the unset depth; otherwise the text's leading number is used.
float pickDepth(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? kUnsetDepth : float(leadingNumber(t));
}

float pickRow(double pickRowTwips, double twipsPerPixel) {
  // Example: 1500 twips at 15 twips per pixel gives row 100. A scale of zero or less leaves the
  // row unset.
  return twipsPerPixel > 0 ? float(pickRowTwips / twipsPerPixel) : kUnsetDepth;
}
}  // namespace

DepthIndex readDepthIndex(Document& holder, const QString& path) {
  // The holder is cleared first so no comment from an earlier file survives a read that does not
  // set it.
  transferImageComments(holder, path, CommentMode::Clear);
  if (!transferImageComments(holder, path, CommentMode::Read)) return {};
  // Without an image the height passed is 0.
  return depthIndexFromText(holder.comment(CommentField::DepthIndex).trimmed(),
                            holder.hasImage() ? holder.raster().height() : 0);
}

bool writeDepthIndex(Document& holder, const QString& path, const DepthIndex& index,
                     const ClearReadOnlyFn& clearReadOnly) {
  if (!isTiffFamily(0, path)) {
    holder.setComment(CommentField::DepthIndex, index.toText());
    return true;
  }
  transferImageComments(holder, path, CommentMode::Clear);
  // If the read fails, nothing is written, so the file's other comments are never replaced with
  // blanks.
  if (!transferImageComments(holder, path, CommentMode::Read)) return false;
  holder.setComment(CommentField::DepthIndex, index.toText());
  return transferImageComments(holder, path, CommentMode::Write, clearReadOnly);
}

bool writeDepthPairs(Document& holder, const QString& path, const DepthRegistration& pairs,
                     const ClearReadOnlyFn& clearReadOnly, QString* error) {
  // An empty registration stores empty text, which removes the pairs from the holder and from the
  // file.
  const QByteArray text = pairs.isEmpty() ? QByteArray() : pairs.toText();
  holder.setDepthPairs(text, holder.hasImage() ? holder.raster().height() : 0);
  const bool tiff = isTiffFamily(0, path);
  try {
    // A file outside the TIFF family with an empty path has nothing to write to, so its pairs stay
    // in the holder only.
    if (tiff || !path.isEmpty()) {
      // Only a TIFF needs its read-only flag cleared. If that is refused, false is returned and
      // the error text is left as it was.
      if (tiff && clearReadOnly && !clearReadOnly(path)) return false;
      imageio::writeDepthPairsText(path, tiff, text);
      // This runs only after writeDepthPairsText returned without throwing.
      holder.setUnreadDepthPairs({});  // the pairs set now took the place of those not read
    }
  } catch (const AppError& e) {
    if (error) *error = e.text();
    return false;
  }
  // An empty registration returns here, so the existing index is kept.
  if (pairs.isEmpty()) return true;
  // The index is derived from the first and last pairs and written through writeDepthIndex, so
  // TIFF files get it on disk too.
  if (!writeDepthIndex(holder, path, pairs.twoPointIndex(), clearReadOnly)) {
    if (error) *error = QStringLiteral("The depth index of %1 could not be written.").arg(path);
    return false;
  }
  return true;
}

std::optional<DepthRegistration> heldPairs(const Document& holder) {
  // Pairs stored for a different image height do not fit and give nothing.
  return DepthRegistration::fitting(holder.depthPairs(), holder.depthPairsHeight(), holder.raster().height());
}

void followResize(Document& holder, int oldHeight) {
  // Only pairs recorded for the old height are rescaled; pairs already stale stay as they are.
  if (holder.depthPairs().isEmpty() || oldHeight <= 0 || holder.depthPairsHeight() != oldHeight || !holder.hasImage())
    return;
  const auto pairs = DepthRegistration::fromText(holder.depthPairs());
  if (!pairs || !pairs->isUsable()) return;
  // Example: going from 1000 rows to 500 gives factor 0.5, so a pair on row 400 moves to row 200.
  const double factor = double(holder.raster().height()) / oldHeight;
  // The new height is recorded with the pairs, so heldPairs still finds that they fit.
  holder.setDepthPairs(withRowsScaled(*pairs, factor).toText(), holder.raster().height());
}

bool validateDepthIndex(DepthIndex& index, Document& holder, const QString& path,
                        const ClearReadOnlyFn& clearReadOnly) {
  // Picks in order leave the index and the file untouched.
  if (depthIndexInOrder(index)) return true;
  prompts().inform(DepthIndexText::OrderError, DepthIndexText::OrderErrorTitle, Icon::Information);
  index.clear();
  // The write's result is not checked; the index in memory is cleared either way.
  writeDepthIndex(holder, path, index, clearReadOnly);
  return false;
}

QString topDepthFieldText(const DepthIndex& index) { return index.topSet() ? depthText(index.topDepth) : QString(); }

QString baseDepthFieldText(const DepthIndex& index) { return index.baseSet() ? depthText(index.baseDepth) : QString(); }

void setTopPick(DepthIndex& index, double pickRowTwips, double twipsPerPixel, const QString& typed) {
  index.topRow = pickRow(pickRowTwips, twipsPerPixel);
  index.topDepth = pickDepth(typed);
}

void setBasePick(DepthIndex& index, double pickRowTwips, double twipsPerPixel, const QString& typed) {
  index.baseRow = pickRow(pickRowTwips, twipsPerPixel);
  index.baseDepth = pickDepth(typed);
}

}  // namespace qx
