#pragma once
// The program's own data kept in an image file's comment fields: the logical size of the
// log in inches, the depth index, the well name and general comments. TIFF-family files
// keep them in four text tags (comments 0, 1, 3 and 7); JPEG and GIF files carry only the
// description comment, so all four values share comment 3 in a packed form:
//   well name | general comments | depth index | width ^ height
// These functions need no image control and no file: they turn values into comment
// fields and back.

#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>

namespace qx {

// What a file format keeps of the comment fields (formatClass).
namespace FormatClass {
constexpr int None = 0;       // any other code
constexpr int Tiff = 1;       // comments 0, 1, 3 and 7 as text tags
constexpr int Jpeg = 2;       // comment 3 only, packed
constexpr int Gif = 3;        // comment 3 only, packed
constexpr int Bmp = 4;        // no comments
constexpr int Metafile = 5;   // no comments
}  // namespace FormatClass

// The comment fields the program uses.
namespace CommentField {
constexpr int LogicalSize = 0;
constexpr int DepthIndex = 1;
constexpr int WellName = 3;
constexpr int Comments = 7;
}  // namespace CommentField

// Longest well name and general comments text stored in a file.
constexpr int kMaxCommentLength = 32500;

// The class (FormatClass) of a file format code.
int formatClass(int formatCode);
// Whether the class keeps any comment fields (TIFF, JPEG or GIF class).
bool classHasComments(int formatClass);

// The four values as the file properties window and the other users see them.
struct ImageComments {
  QString wellName;
  QString comments;
  QString depthIndex;
  QString logicalWidth;
  QString logicalHeight;

  bool operator==(const ImageComments&) const = default;
};

// Width and height of a logical size text of comment 0: split at the first "|" when there
// is one, else at the first "^"; a text with neither is the width alone. Both trimmed.
void splitLogicalSize(const QString& text, QString& width, QString& height);

// The packed text of comment 3 for the JPEG and GIF classes. Each value is trimmed; the
// well name and general comments are cut to kMaxCommentLength characters as in TIFF.
QString packComments(const ImageComments& values);
// The four values of a packed text: split at every "|" into up to four fields (missing
// ones empty, any further ones ignored), the fourth split at its first "^".
ImageComments unpackComments(const QString& packed);

// The values held in the comment fields of a file of the given class (empty values for
// classes without comments).
ImageComments commentsFromFields(const imageio::CommentFields& fields, int formatClass);

// Sets the fields to write for a file of the given class: all four fields cleared, then
// for the TIFF class comment 0 = width "^" height, comment 3 and 7 = well name and general
// comments trimmed and cut to kMaxCommentLength, comment 1 = the depth index; for the JPEG
// and GIF classes comment 3 = the packed text. Classes without comments leave the fields
// as they are and return false.
bool fillCommentFields(imageio::CommentFields& fields, const ImageComments& values, int formatClass);

// Empties the fields 0, 1, 3 and 7.
void clearCommentFields(imageio::CommentFields& fields);

// Comment values written by other programs that mean "nothing": the PDS converter's
// description and a document name left by the raster tools.
bool isConvertedPdsText(const QString& wellName);   // "converted PDS file", any case
bool isCmyRasText(const QString& documentName);     // "CMY.RAS"
// Empties comment 3 when it is the converter's text.
void dropConvertedPdsText(imageio::CommentFields& fields);

}  // namespace qx
