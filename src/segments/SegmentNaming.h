#pragma once
// Names of segment and splice files. A segment of an image F/B.X lives in the segment
// folder F/segment/ as B_segment_NNN.X; a splice of several segments lives in an image
// folder as file_splice_NNN.tif. NNN runs 001 to 999, the first number whose file does
// not exist. Names compare without regard to case.

#include <QString>

namespace qx {

// Name of the folder that holds the segments of every image of one folder.
inline constexpr const char* kSegmentFolderName = "segment";
inline constexpr int kMaxSegmentNumber = 999;

// The first path D + M + "_" + NNN + "." + E (NNN 001..999, three digits) for which no
// file exists, for a proposed path D + M + "." + E; the proposed path itself when all 999
// exist (callers then refuse to write over it: see isFreeName).
QString nextNumberedName(const QString& proposedPath);

// Whether no file or folder of that name exists in its folder, whatever the case of the
// name: a numbered name that is not free must not be written over.
bool isFreeName(const QString& path);

// The segment folder of the image at path: its folder + "segment/".
QString segmentFolderOf(const QString& imagePath);
// The image folder a segment folder belongs to (the parent folder), with a trailing "/".
QString imageFolderOfSegmentFolder(const QString& segmentFolder);

// The proposed segment file name (name only) for the image at path: B_segment_NNN.X with
// the first number free in its segment folder; "" when the file name has no ".".
QString setsequentialFileNames(const QString& path);
// The proposed splice file name (name only) in an image folder: file_splice_NNN.tif.
QString spliceFileName(const QString& imageFolder);

// Base name (up to the last ".") and extension (from the last ".", dot included; ".tif"
// when there is none) of a file name.
QString baseNameOf(const QString& fileName);
QString dottedExtensionOf(const QString& fileName);

}  // namespace qx
