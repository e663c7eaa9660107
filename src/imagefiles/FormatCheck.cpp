#include "imagefiles/FormatCheck.h"

#include "platform/settings/PathHelpers.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

namespace qx {

namespace {
// Codes of the formats the program loads, as the image library reports them.
constexpr std::array kAcceptedCodes{3,  6,  10, 11, 14, 15, 21, 22, 23, 24,  25,  27,  28,  29,  66,  67,  68,
                                    69, 70, 74, 84, 85, 87, 88, 93, 95, 96, 97, 98, 101, 116, 138, 139, 140};

void showLzwOrGif(const QString& path) {
  prompts().inform(fileNameOf(path) +
                       QStringLiteral(" uses LZW compression or is a GIF file. Non-LZW TIFF, JPG, BMP and WMF/EMF "
                                      "are the only supported formats. "),
                   QStringLiteral("LZW/GIF Loading Not Available"), Icon::Error);
}
}  // namespace

FormatVerdict formatVerdict(int formatCode) {
  if (formatCode == FileFormat::Gif || formatCode == FileFormat::TiffLzw) return FormatVerdict::LzwOrGif;
  if (std::find(kAcceptedCodes.begin(), kAcceptedCodes.end(), formatCode) != kAcceptedCodes.end())
    return FormatVerdict::Accepted;
  return FormatVerdict::Unsupported;
}

bool acceptFormatCode(const QString& path, int formatCode) {
  switch (formatVerdict(formatCode)) {
    case FormatVerdict::Accepted: return true;
    case FormatVerdict::LzwOrGif: showLzwOrGif(path); return false;
    case FormatVerdict::Unsupported:
      prompts().inform(fileNameOf(path) + QStringLiteral(" is not a supported format. Quorlex cannot load this file. "
                                                         "Attempt to convert to a supported format in other software"),
                       QStringLiteral("Unsupported Format"), Icon::Information);
      return false;
  }
  return false;
}

bool checkImageFormat(const QString& path) {
  if (path.trimmed().isEmpty()) return false;
  int code = FileFormat::Unknown;
  try {
    // Only regular files are read (a pipe or a device could keep the reader waiting): the
    // reader refuses the others before opening them.
    code = imageio::queryFileInfo(path).format;
  } catch (const AppError& e) {
    // The library refuses some files outright; those get the same message as the codes.
    if (e.number() == ErrorCode::LzwOrGif) {
      showLzwOrGif(path);
    } else if (e.number() != ErrorCode::Cancelled) {
      // A file that cannot be read is said to be so, as when it is opened by name.
      prompts().inform(QStringLiteral("Error opening image file. Error was :") + e.text(),
                       QStringLiteral("File Opening Error"), Icon::Error);
    }
    return false;
  } catch (const std::exception& e) {
    prompts().inform(QStringLiteral("Error opening image file. Error was :") + QString::fromLocal8Bit(e.what()),
                     QStringLiteral("File Opening Error"), Icon::Error);
    return false;
  }
  return acceptFormatCode(path, code);
}

QString fileOpeningErrorText(const QString& path, int errorNumber, const QString& errorText) {
  if (errorNumber == ErrorCode::LzwOrGif) {
    const QString p = path.trimmed();
    const QString name = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
    return name + QStringLiteral(" uses LZW compression or is a GIF file. Quorlex cannot open this file. Non-LZW TIFF, "
                                 "JPG, BMP and WMF are supported formats. ");
  }
  return QStringLiteral("Error opening image file. Error was :") + errorText;
}

}  // namespace qx
