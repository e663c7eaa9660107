#pragma once
// Typed text made into an image: white with black text, as wide as asked, one line
// height more than the text's lines, at the depth, palette and resolution of the image
// it is made for.

#include "convert/TextFont.h"
#include "platform/imaging/Raster.h"

#include <QString>
#include <QVector>

namespace qx {

// What the text image takes over from the image it is made for.
struct TextCanvas {
  int width = 0;  // dots
  int bits = 1;
  QVector<QRgb> palette;  // used when bits <= 8 and it has the entries of that depth
  double xRes = 0;
  double yRes = 0;
};

struct TextImageLayout {
  int lineHeight = 0;  // dots
  int lines = 0;       // lines of the text once wrapped at the image width
  int height = 0;      // lineHeight x (lines + 1)
};

// The image width in dots: the leading number of widthText (inches) times xRes; the
// image's own width when that gives 0 or less (an empty field among others).
int textImageWidth(const QString& widthText, double xRes, int imageWidth);

// The width field once it loses the focus: a value below 0 or above 36 is cleared.
QString checkedWidthText(const QString& widthText);

// The width in inches shown when the window opens, with two decimals; empty when the
// image has no width or resolution.
QString imageWidthInches(int widthDots, double xRes);

// Lines and height of the text image. Lines are split at every line break and wrapped
// at the image width, so that no text is cut off.
TextImageLayout layoutTextImage(const QString& text, const FontSpec& font, const TextCanvas& canvas);

// The text image itself, drawn a band of rows at a time. Throws AppError when the image
// cannot be made (absurd size, no memory).
Raster makeTextImage(const QString& text, const FontSpec& font, const TextCanvas& canvas,
                     TextImageLayout* layoutOut = nullptr);

}  // namespace qx
