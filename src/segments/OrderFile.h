#pragma once
// The order file "order.lst" of the segment list: one line per row, top to bottom, each
// the full path of a segment file, lines ended by CR LF. It lives in the folder of the
// image that was current when the segment window opened.

#include "segments/SegmentRow.h"

#include <QString>
#include <QStringList>

namespace qx {

inline constexpr const char* kOrderFileName = "order.lst";

// The lines of the order file that still name a segment: the file exists as an ordinary
// file and the line holds "/segment/" and ".tif" (any case). A missing or unreadable file,
// and lines that are too long to be a path or not text, give nothing.
QStringList getTable(const QString& orderFilePath);

// Moves the rows named by the lines to the top, in the lines' order: the k-th line's row
// (same folder and file name, any case, searched from the top) is exchanged with row k.
// Every line uses up its position, whether a row matched or not.
void orderTable(SegmentRows& rows, const QStringList& lines);

// Writes one line per row through a temporary file and a rename, so that a failed write
// leaves the old file whole. Every line of the file already there that names none of the
// rows (text this program does not understand, segments that are not listed now, such as
// one that could not be read) follows the rows unchanged, byte for byte; lines naming one
// of the paths in dropped (a segment given a new name) are left out. Throws AppError when
// the file cannot be written.
void saveTable(const QString& orderFilePath, const SegmentRows& rows, const QStringList& dropped = {});

// Whether the file at orderFilePath is an order file that no longer names any segment:
// every line is empty or a path of a segment file that does not exist. A file holding
// anything else (or that cannot be read, or is larger than an order file gets) is not
// stale and is kept.
bool isStaleOrderFile(const QString& orderFilePath);

}  // namespace qx
