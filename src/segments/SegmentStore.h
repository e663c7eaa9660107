#pragma once
// The file operations on stored segments: building the list of the segments of all
// loaded images, importing outside images as segments, deleting, renaming, moving into
// the image folder, and the clean-up when an image is closed. No operation writes over
// an existing file: a name that is taken is refused or replaced by a free one.

#include "imagefiles/ConversionList.h"
#include "segments/SegmentRow.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qx {

class SettingsStore;

// The segment folders of the images, in the images' order, each once (any case).
QStringList segmentFoldersOf(const QStringList& imagePaths);

// Fills a row's columns 3 to 12 from the file information and comments of its file.
// Throws AppError when the file cannot be read.
void readSegmentRow(SegmentRow& row);

// The stored segments of the images, in folder order, then in file-name order within a
// folder, then the order file at orderFilePath applied (when it is not empty). A folder
// without any file is removed; files that are not supported images get the format check's
// message and no row; files that vanish or cannot be read are passed over.
SegmentRows buildSegmentList(const QStringList& imagePaths, const QString& orderFilePath);

// Imports each file into the segment folder of the image at currentImage as
// C_segment_NNN.tif (C its base name), as opening it would take it: an image that passes
// the open path's format check (refused ones get its message) is copied byte for byte; a
// plot (".pds", ".las") is converted to that TIFF by convert (passed over without one).
// Returns the paths written, in the files' order; files that fail are passed over.
QStringList openFileToSegments(const QStringList& files, const QString& currentImage,
                               const RunConversions& convert = {});

// Deletes the files of the rows (all, or the selected ones). A file that cannot be deleted
// is reported ("Unable to Delete File") and the next row follows. Returns how many went.
int deleteTableRows(const SegmentRows& rows, bool all);

// Renames the segment of the row to the chosen name within its own folder (a chosen path
// of another folder gets the "Cannot Move Segment Files" message and the name is used in
// the segment's folder). Refuses with a message a name another file already has. Returns
// the new file name, or an empty text when nothing was renamed.
QString renameSegment(const SegmentRow& row, const QString& chosenPath);

// The save dialog of "Save Segment As..." and the rename it leads to (getNewFileName).
QString getNewFileName(const SegmentRow& row);

// Moves the segment into its image folder (the parent of its segment folder), under its own
// name or, when that name is taken there, the first free numbered name. Returns the new
// path; throws AppError when the copy fails (the segment then stays where it was).
QString moveSegmentToImageFolder(const SegmentRow& row);

// The clean-up when the image at imagePath leaves the workspace: with DEF_FileMaint
// "Delete All Segments" and segments of this image present, asks and deletes them, and
// removes the segment folder when it is then empty. Returns how many files were deleted.
int doCleanUpOption(const QString& imagePath, const SettingsStore& settings);

}  // namespace qx
