#pragma once
// Depth indexing of a log: reading the index from its file, making a pick, checking the
// order of the picks and writing the index back. The frame connects these to the pick
// fields of the pane's popup menu; nothing here needs a window: the document of the log
// holds the comment fields and the depth pairs.

#include "imagefiles/comments/CommentTransfer.h"
#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/DepthRegistration.h"

#include <QString>

namespace qx {

class Document;

// Reads comment 1 of the file through the holder (cleared, then read) and parses it. The
// row rule uses the holder's image height when it holds an image. A failed read gives an
// unset index.
DepthIndex readDepthIndex(Document& holder, const QString& path);

// Puts the stored text into comment 1 of the holder and, for a file of the TIFF family,
// writes it into the file: the holder is cleared, the file's other comments read, comment
// 1 set and the comments written, so the other values are kept. Files of other formats
// keep the index in memory only. False when the write failed.
bool writeDepthIndex(Document& holder, const QString& path, const DepthIndex& index,
                     const ClearReadOnlyFn& clearReadOnly = {});

// Stores depth pairs with the holder's image and with its file: the pairs text goes into
// the holder and into the file (a TIFF's private tag, or the side file of other formats),
// and the two-point index of the first and last pairs into comment 1 (written into a TIFF,
// in memory for other formats). An empty registration removes the stored pairs and leaves
// the index as it is. Pairs must be usable (problem() empty). False when the file could
// not be written; error, when given, receives the text.
bool writeDepthPairs(Document& holder, const QString& path, const DepthRegistration& pairs,
                     const ClearReadOnlyFn& clearReadOnly = {}, QString* error = nullptr);

// The pairs the holder carries that still fit its image (its height is the one they were
// set for): the registration, else nothing.
std::optional<DepthRegistration> heldPairs(const Document& holder);

// The holder's image was resized from oldHeight rows: pairs set for that height move with
// the rows (row x new height / old height). Pairs set for another height are left alone
// (a save leaves them out).
void followResize(Document& holder, int oldHeight);

// After the popup menu closed: when the picks are out of order, the error box is shown,
// all four fields are unset and the cleared index is written to the file. Returns false
// when the index was cleared (the caller then shows the empty pick fields).
bool validateDepthIndex(DepthIndex& index, Document& holder, const QString& path,
                        const ClearReadOnlyFn& clearReadOnly = {});

// What the Top Depth and Base Depth fields show: the pick's depth "0.00", or nothing
// while the pick is unset.
QString topDepthFieldText(const DepthIndex& index);
QString baseDepthFieldText(const DepthIndex& index);

// A pick made when a pick field is left: the row is the right-click's row in twips at 100 %
// zoom divided by the twips per pixel; the depth is the number typed (its leading number),
// or unset when the field is blank.
void setTopPick(DepthIndex& index, double pickRowTwips, double twipsPerPixel, const QString& typed);
void setBasePick(DepthIndex& index, double pickRowTwips, double twipsPerPixel, const QString& typed);

// The note shown before the log direction is reversed while any pick field is set.
namespace DepthIndexText {
inline const QString FlipNote = QStringLiteral(
    "Note: Remember to first apply Depth Indexed markup items with image orientation \r\n"
    "such that shallow depths are nearer the top of the image prior to flipping the image.");
inline const QString FlipNoteTitle = QStringLiteral("FYI");
}  // namespace DepthIndexText

}  // namespace qx
