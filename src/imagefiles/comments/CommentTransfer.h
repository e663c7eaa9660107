#pragma once
// transferImageComments: the one way the program reads, writes and clears the comment
// fields of an image file. A document (or a set of comment fields and an optional image)
// holds the fields; it need not hold the file's image, except that JPEG files are written
// by re-encoding the holder's image.

#include "platform/imaging/Raster.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>
#include <functional>

namespace qx {

class Document;

namespace CommentMode {
constexpr int Read = 0;   // fill the holder's fields from the file
constexpr int Write = 1;  // write the holder's fields into the file
constexpr int Clear = 4;  // empty comments 0, 1, 3 and 7 of the holder; the path is not used
}  // namespace CommentMode

// Makes a file writable before it is changed: true when the file is (now) writable or does
// not exist; false after the read-only warning when it cannot be made writable. When none
// is passed, the open-files check clearReadOnly is used.
using ClearReadOnlyFn = std::function<bool(const QString& path)>;

// The file's format code from a file information query (the image is not decoded); 0
// when the file does not exist or cannot be identified.
int fileFormatCode(const QString& path);

// Whether the format code is of the TIFF family. With a path and a code of 0 or less, the
// file's own code is queried first (0 when the file does not exist).
bool isTiffFamily(int formatCode, const QString& path = {});

// Reads (CommentMode::Read), writes (Write) or clears (Clear) the comment fields. Returns
// false when a step failed (missing or unidentifiable file, a read or write error, a
// read-only file); files of formats without comments are left alone and report true.
//  - Read: TIFF family: comments 0, 1, 3 and 7 from page 1, then a comment 7 of "CMY.RAS"
//    is emptied; JPEG and GIF: comment 3; other formats leave the fields as they were.
//  - Write: TIFF family: the four tags are rewritten in place; JPEG: the image is saved
//    over the file in its own format and depth at quality factor 2 with comment 3. The
//    image written is the holder's; when the holder has none, the file's own image is
//    loaded and written back. GIF files cannot be written and report false.
// In every mode a comment 3 of "converted PDS file" (any case) is emptied at the end.
// error, when given, receives the failure's text.
bool transferImageComments(imageio::CommentFields& fields, const Raster* image, const QString& path, int mode,
                           const ClearReadOnlyFn& clearReadOnly = {}, QString* error = nullptr);
// The same with the document's fields and image. A document shown loading in the
// background must have finished loading before its image is written (only JPEG files are
// written from the image, and those are never loaded in the background).
bool transferImageComments(Document& document, const QString& path, int mode,
                           const ClearReadOnlyFn& clearReadOnly = {});

}  // namespace qx
