/*
 * Maps a file format code to a class and moves five comment values between an ImageComments struct
 * and a file's numbered comment fields. Which route is taken depends on the class. The TIFF class
 * gets one field per value. The JPEG and GIF classes get all values packed into field 3 by
 * packComments and read back by unpackComments. Any other class gets nothing. commentsFromFields
 * and fillCommentFields choose the route from the class, so callers must pass formatClass of the
 * same file whose fields they hold.
 */
#include "imagefiles/comments/ImageComments.h"

#include <QStringList>

namespace qx {

int formatClass(int formatCode) {
  // A code not listed here falls to None, so classHasComments is false and fillCommentFields
  // leaves the fields untouched.
  switch (formatCode) {
    case 3: case 11: case 17: case 22: case 24: case 25: case 27: case 28:
    case 29: case 85: case 86: case 87: case 88: case 93: case 94: case 95:
      return FormatClass::Tiff;
    case 5: case 10: case 21: case 23:
      return FormatClass::Jpeg;
    case 2:
      return FormatClass::Gif;
    case 6: case 14: case 74: case 84:
      return FormatClass::Bmp;
    case 15: case 116:
      return FormatClass::Metafile;
    default:
      return FormatClass::None;
  }
}

bool classHasComments(int cls) {
  return cls == FormatClass::Tiff || cls == FormatClass::Jpeg || cls == FormatClass::Gif;
}

void splitLogicalSize(const QString& text, QString& width, QString& height) {
  // "|" is looked for before "^", so "3|4^5" gives width "3" and height "4^5", while the "8 ^ 2"
  // that fillCommentFields writes gives "8" and "2".
  qsizetype at = text.indexOf(QLatin1Char('|'));
  if (at < 0) at = text.indexOf(QLatin1Char('^'));
  if (at < 0) {
    width = text.trimmed();
    height.clear();
    return;
  }
  width = text.left(at).trimmed();
  height = text.mid(at + 1).trimmed();
}

QString packComments(const ImageComments& v) {
  // Example: well "A", empty comments, depth "1", width "8" and height "2" pack to "A||1|8^2".
  return v.wellName.trimmed().left(kMaxCommentLength) + QLatin1Char('|') + v.comments.trimmed().left(kMaxCommentLength) +
         QLatin1Char('|') + v.depthIndex.trimmed() + QLatin1Char('|') + v.logicalWidth.trimmed() + QLatin1Char('^') +
         v.logicalHeight.trimmed();
}

ImageComments unpackComments(const QString& packed) {
  const QStringList parts = packed.split(QLatin1Char('|'));
  // Missing parts read as empty, so "A|B" leaves depth and size empty; a fifth or later part is
  // dropped.
  auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
  ImageComments v;
  v.wellName = part(0);
  v.comments = part(1);
  v.depthIndex = part(2);
  const QString size = part(3);
  const qsizetype at = size.indexOf(QLatin1Char('^'));
  // Values are not trimmed here; packComments trimmed them when writing.
  v.logicalWidth = at < 0 ? size : size.left(at);
  v.logicalHeight = at < 0 ? QString() : size.mid(at + 1);
  return v;
}

ImageComments commentsFromFields(const imageio::CommentFields& fields, int cls) {
  ImageComments v;
  if (cls == FormatClass::Tiff) {
    v.wellName = fields[CommentField::WellName];
    v.comments = fields[CommentField::Comments];
    v.depthIndex = fields[CommentField::DepthIndex];
    splitLogicalSize(fields[CommentField::LogicalSize], v.logicalWidth, v.logicalHeight);
  } else if (cls == FormatClass::Jpeg || cls == FormatClass::Gif) {
    // For these classes all five values come from field 3; the other fields are not read.
    v = unpackComments(fields[CommentField::WellName]);
  }
  return v;
}

void clearCommentFields(imageio::CommentFields& fields) {
  for (int i : {CommentField::LogicalSize, CommentField::DepthIndex, CommentField::WellName, CommentField::Comments})
    fields[size_t(i)].clear();
}

bool fillCommentFields(imageio::CommentFields& fields, const ImageComments& v, int cls) {
  if (!classHasComments(cls)) return false;
  // Clearing first means fields the class does not write end empty rather than keeping old text;
  // for JPEG and GIF that is fields 0, 1 and 7.
  clearCommentFields(fields);
  if (cls == FormatClass::Tiff) {
    fields[CommentField::LogicalSize] = v.logicalWidth.trimmed() + QLatin1Char('^') + v.logicalHeight.trimmed();
    fields[CommentField::WellName] = v.wellName.trimmed().left(kMaxCommentLength);
    fields[CommentField::Comments] = v.comments.trimmed().left(kMaxCommentLength);
    // The depth index is stored as given, neither trimmed nor cut.
    fields[CommentField::DepthIndex] = v.depthIndex;
  } else {
    fields[CommentField::WellName] = packComments(v);
  }
  return true;
}

bool isConvertedPdsText(const QString& wellName) {
  return wellName.compare(QLatin1String("converted PDS file"), Qt::CaseInsensitive) == 0;
}

bool isCmyRasText(const QString& documentName) { return documentName == QLatin1String("CMY.RAS"); }

void dropConvertedPdsText(imageio::CommentFields& fields) {
  // The comparison ignores case, so "CONVERTED PDS FILE" is cleared too.
  if (isConvertedPdsText(fields[CommentField::WellName])) fields[CommentField::WellName].clear();
}

}  // namespace qx
