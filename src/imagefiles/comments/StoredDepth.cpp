/*
 * Decides whether the depth pairs stored with an image still count, and reads a file's
 * registration for callers that have no window. pairsTextProblem says why a nonempty pairs text
 * cannot be used. currentPairs accepts pairs that parse and are usable; for a TIFF, it also
 * requires the first and last pairs to match the two-point index in comment 1.
 * readCurrentPairsText and both readPairsOnOpen overloads feed file or header data into these
 * checks. The overloads go through pairsOnOpen, which sorts the result into pairs to use and pairs
 * to report as unread. readStoredDepth falls back to a registration built from the index when no
 * current pairs exist.
 */
#include "imagefiles/comments/StoredDepth.h"

#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <cmath>

namespace qx {

namespace {
// The index keeps its values as 32-bit floats formatted "0.00": the tolerance allows for
// that rounding on large rows and depths.
bool near(double a, double b) { return std::fabs(a - b) <= 0.01 + std::fabs(b) * 1e-6; }

// Why a stored pairs text is not a registration this program can use.
QString pairsTextProblem(const QByteArray& text) {
  // The size is checked before parsing, so an oversized text is reported without being read. The
  // figure shown is the byte limit shifted right by 20.
  if (text.size() > imageio::kMaxDepthPairsBytes)
    return QStringLiteral("The text is longer than %1 MiB, which no depth pairs text is.").arg(imageio::kMaxDepthPairsBytes >> 20);
  const qsizetype end = text.indexOf('\n');
  // Only the trimmed first line decides which message applies; a text without a newline is taken
  // whole.
  const QByteArray first = text.left(end < 0 ? text.size() : end).trimmed();
  const std::optional<DepthRegistration> pairs = DepthRegistration::fromText(text);
  if (!pairs) {
    // A header that starts with "QXDEPTH" but is not exactly "QXDEPTH 1" is reported as another
    // version, quoting at most 40 characters of it.
    if (first.startsWith("QXDEPTH") && first != "QXDEPTH 1")
      return QStringLiteral("It is written in a version of the depth pairs format (%1) this program does not read.")
          .arg(QString::fromLatin1(first.left(40)));
    if (!first.startsWith("QXDEPTH")) return QStringLiteral("It does not start as depth pairs do.");
    // With a "QXDEPTH 1" header, a failed parse is put down to a bad line or too many pairs.
    return QStringLiteral("A line of it is not a row and a depth, or it holds more than %1 pairs.")
        .arg(DepthRegistration::kMaxPairs);
  }
  if (!pairs->isUsable()) return QStringLiteral("It holds fewer than two pairs, or pairs out of order.");
  // An empty text means no problem was found.
  return {};
}
}  // namespace

bool pairsAgreeWithIndex(const DepthRegistration& pairs, const DepthIndex& index) {
  // Fewer than two pairs, or an index without both picks, never agrees.
  if (pairs.pairs().size() < 2 || !index.bothSet()) return false;
  const DepthPair& first = pairs.pairs().front();
  const DepthPair& last = pairs.pairs().back();
  // Only the two end pairs are compared. Example: a top row of 100.004 against an index row of 100
  // passes, since the allowance there is 0.01 + 100 × 1e-6.
  return near(first.row, index.topRow) && near(first.depth, index.topDepth) && near(last.row, index.baseRow) &&
         near(last.depth, index.baseDepth);
}

std::optional<DepthRegistration> currentPairs(const QByteArray& pairsText, bool tiffFamily, const QString& indexText) {
  // Whitespace-only text counts as no pairs rather than as a bad text.
  if (pairsText.trimmed().isEmpty()) return std::nullopt;
  std::optional<DepthRegistration> pairs = DepthRegistration::fromText(pairsText);
  if (!pairs || !pairs->isUsable()) return std::nullopt;
  // Files outside the TIFF family skip the index check, so their side-file pairs count as they
  // stand.
  if (tiffFamily && !pairsAgreeWithIndex(*pairs, depthIndexFromText(indexText))) return std::nullopt;
  return pairs;
}

QByteArray readCurrentPairsText(const QString& imagePath, bool tiffFamily) {
  const QByteArray text = imageio::readDepthPairsText(imagePath, tiffFamily);
  // When there are no pairs, the function returns before reading comments, so no comment read is
  // spent.
  if (text.isEmpty()) return {};
  QString indexText;
  if (tiffFamily) {
    try {
      indexText = imageio::readComments(imagePath)[CommentField::DepthIndex];
    } catch (const AppError&) {
      // If a TIFF's comments cannot be read, its pairs cannot be checked, and none are returned.
      return {};
    }
  }
  return currentPairs(text, tiffFamily, indexText) ? text : QByteArray();
}

namespace {
// indexText gives a TIFF's stored comment 1, or nothing when its comments cannot be read.
PairsOnOpen pairsOnOpen(const QString& imagePath, bool tiffFamily, const QByteArray& bytes, const QString& error,
                        const std::function<std::optional<QString>()>& indexText) {
  PairsOnOpen out;
  QString problem = error;
  // A read error passed in by the caller takes precedence over the bytes. Only without one are the
  // bytes examined, and blank bytes mean there are no pairs at all.
  if (problem.isEmpty()) {
    if (bytes.trimmed().isEmpty()) return out;
    problem = pairsTextProblem(bytes);
  }
  if (!problem.isEmpty()) {
    // The file named as holding unread pairs is the image itself for a TIFF tag, and the side file
    // otherwise.
    out.unread.file = tiffFamily ? imagePath : imageio::depthPairsSideFile(imagePath);
    out.unread.inTiffTag = tiffFamily;
    out.unread.text = bytes;
    out.unread.reason = problem;
    return out;
  }
  QString index;
  if (tiffFamily) {
    const std::optional<QString> stored = indexText();
    // An index that cannot be read leaves both current and unread empty, so the pairs are neither
    // used nor reported.
    if (!stored) return out;
    index = *stored;
  }
  // Pairs that parse but fail the TIFF index check are stale and also give neither result.
  if (currentPairs(bytes, tiffFamily, index)) out.current = bytes;
  return out;
}
}  // namespace

PairsOnOpen readPairsOnOpen(const QString& imagePath, bool tiffFamily) {
  QString error;
  const QByteArray bytes = imageio::readStoredDepthPairsBytes(imagePath, tiffFamily, &error);
  // The lambda runs only when pairsOnOpen asks for it: for a TIFF whose bytes passed
  // pairsTextProblem.
  return pairsOnOpen(imagePath, tiffFamily, bytes, error, [&imagePath]() -> std::optional<QString> {
    try {
      return imageio::readComments(imagePath)[CommentField::DepthIndex];
    } catch (const AppError&) {
      return std::nullopt;
    }
  });
}

PairsOnOpen readPairsOnOpen(const imageio::FileHeader& header, bool tiffFamily) {
  QString error;
  const QByteArray bytes =
      tiffFamily ? header.depthPairs : imageio::readStoredDepthPairsBytes(header.path, tiffFamily, &error);
  return pairsOnOpen(header.path, tiffFamily, bytes, error,
                     [&header]() -> std::optional<QString> { return header.comments[CommentField::DepthIndex]; });
}

StoredDepth readStoredDepth(const QString& imagePath, int imageHeight) {
  StoredDepth stored;
  imageio::CommentFields fields;
  // When the comment read fails, stored.error holds the reason and the index and registration stay
  // default.
  if (!transferImageComments(fields, nullptr, imagePath, CommentMode::Read, {}, &stored.error)) return stored;
  int format = 0;
  try {
    format = imageio::queryFileInfo(imagePath).format;
  } catch (const AppError& e) {
    stored.error = e.text();
    return stored;
  }
  const ImageComments values = commentsFromFields(fields, formatClass(format));
  // The index kept for the workspace applies the image-height rule; currentPairs below parses the
  // raw comment 1 without it.
  stored.index = depthIndexFromText(values.depthIndex, imageHeight);
  const bool tiff = formatClass(format) == FormatClass::Tiff;
  // For a non-TIFF file, the comment 1 text is passed along but currentPairs does not use it.
  if (auto pairs = currentPairs(imageio::readDepthPairsText(imagePath, tiff), tiff, fields[CommentField::DepthIndex])) {
    stored.registration = std::move(*pairs);
    stored.fromPairs = true;
  } else {
    // Without current pairs, the registration is built from the index's two picks.
    stored.registration = DepthRegistration::fromIndex(stored.index);
  }
  return stored;
}

}  // namespace qx
