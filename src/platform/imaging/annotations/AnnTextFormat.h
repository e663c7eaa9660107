#pragma once
// The project's own annotation text, kept in a TIFF's private annotation tag and in
// ".ann" side files. A UTF-8 JSON document:
//
//   {"format": "quorlex-annotations", "version": 1, "objects": [
//     {"kind": "arrow", "points": [[10, 20], [110, 20]], "pen": "#ff0000ff",
//      "penWidth": 2, "fill": "#00000000", "font": "<QFont::toString>",
//      "text": "...", "picture": "<base64 PNG>"}, ...]}
//
// Colours are "#rrggbbaa". Readers check "format" and "version", skip objects whose
// kind they do not know and ignore fields they do not know, so that a later version
// can add kinds and fields; a version this reader does not know is refused.

#include "platform/imaging/annotations/AnnObject.h"

#include <QByteArray>
#include <QList>

namespace qx {

class AnnTextFormat {
 public:
  static constexpr int kVersion = 1;               // the version written
  // Limits of what is read; beyond them the text is taken as damaged.
  static constexpr qsizetype kMaxTextBytes = 256LL << 20;
  static constexpr double kMaxCoordinate = 1e7;  // image pixels
  static constexpr double kMaxPenWidth = 1e5;    // image pixels

  static QByteArray write(const QList<AnnObject>& objects);
  // Throws AppError(ErrorCode::InvalidFormat) with a text that says what is wrong.
  static QList<AnnObject> read(const QByteArray& text);

  // "#rrggbbaa"; parsing also takes "#rrggbb" (opaque) and gives an invalid colour for
  // anything else.
  static QString colourText(const QColor& colour);
  static QColor colourFromText(const QString& text);
};

}  // namespace qx
