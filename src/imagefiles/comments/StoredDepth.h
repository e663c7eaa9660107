#pragma once
// Reading an image file's depth registration without a window, for batch forms and
// background work: the two-point index of its comments and the pairs stored with it.
//
// Pairs are stored in a private TIFF tag, or in a side file beside other formats. Whenever
// they are written, the two-point index of a TIFF's comments is written from the first
// and last pair. A TIFF's pairs count only while that index still agrees with them: when
// the index was changed afterwards (by another program, or the two-point picks of an
// older version), the pairs are stale and the two-point index holds. Formats without a
// stored index use the pairs of their side file as they are.

#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/DepthRegistration.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace qx {

struct StoredDepth {
  DepthIndex index;                // the two-point index of the comments (may be unset)
  DepthRegistration registration;  // the stored pairs, else the index's two picks, else empty
  bool fromPairs = false;          // the registration is the stored pairs
  QString error;                   // why the file's comments could not be read
  bool ok() const { return error.isEmpty(); }
};

// The file's depth registration as the workspace reads it. imageHeight unsets picks whose
// row lies outside the image, as the workspace does.
StoredDepth readStoredDepth(const QString& imagePath, int imageHeight);

// Whether the first and last pairs agree with the two picks of the index (within 0.01).
bool pairsAgreeWithIndex(const DepthRegistration& pairs, const DepthIndex& index);

// The stored pairs text when it is a usable registration that still holds: for a TIFF,
// its first and last pairs agree with indexText (the stored comment 1, parsed without the
// image-height rule). Nothing for junk, too few, unordered or stale pairs.
std::optional<DepthRegistration> currentPairs(const QByteArray& pairsText, bool tiffFamily, const QString& indexText);

// The pairs text of a file that still holds (empty when there is none): what a pane takes
// when its file is opened.
QByteArray readCurrentPairsText(const QString& imagePath, bool tiffFamily);

// What a pane takes when its file is opened: the pairs text that still holds, or the
// stored pairs that cannot be read (another version, a damaged line, too long, too few
// or out of order, a side file that cannot be read), to be reported and kept as stored.
// Stale pairs of a TIFF give neither: its two-point index holds.
struct PairsOnOpen {
  QByteArray current;
  imageio::UnreadDepthPairs unread;
};
PairsOnOpen readPairsOnOpen(const QString& imagePath, bool tiffFamily);
// The same from what was read of the file before its pixels: a TIFF's pairs and index
// are taken from the header, only a side file is opened.
PairsOnOpen readPairsOnOpen(const imageio::FileHeader& header, bool tiffFamily);

}  // namespace qx
