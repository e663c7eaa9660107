/*
 * Writes a plain-text report for each file given. For each one it queries the file's format and
 * size, rejects GIF and LZW TIFF, reads the comment fields and derives the values the workspace
 * would show. It also counts the depth pairs and annotations the workspace would use. Each block
 * starts with a "file" line. A failure ends the block with an "error" line, which is also copied
 * to the error stream when one is given. The return code is 1 if any file failed.
 */
#include "interpretation/InfoReport.h"

#include "imagefiles/comments/StoredDepth.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/settings/PathHelpers.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/FileFormat.h"
#include "imagefiles/FormatCheck.h"

#include <QRegularExpression>
#include <QTextStream>

namespace qx {

namespace {
QString oneLine(const QString& value) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
  QString text = value;
  // A CR LF pair becomes one blank, not two.
  return text.replace(lineBreak, QStringLiteral(" "));
}

void line(QTextStream& out, const char* key, const QString& value) {
  out << key << ": " << oneLine(value) << '\n';
}

// Up to ten significant digits with no padding: 300 prints "300" and 299.5 prints "299.5".
QString number(double v) { return QString::number(v, 'g', 10); }

// The annotation objects the workspace would show with the image: damaged or unknown
// annotations are left out there, so they count as none.
int annotationCount(const QString& path, int formatClassOfFile) {
  try {
    return loadAnnotationsFor(path, formatClassOfFile == FormatClass::Tiff).count();
  } catch (const AppError&) {
    return 0;
  }
}

// One file's block; false after an error line, which also goes to the error stream.
bool reportFile(const QString& path, QTextStream& out, QTextStream* errors) {
  line(out, "file", path);
  // After any failure the block holds only the "file" and "error" lines.
  const auto fail = [&](const QString& message) {
    line(out, "error", message);
    if (errors) *errors << path << ": " << oneLine(message) << '\n';
    return false;
  };
  FileInfo info;
  try {
    info = imageio::queryFileInfo(path);
  } catch (const AppError& e) {
    return fail(fileOpeningErrorText(path, e.number(), e.text()));
  }
  // These formats are reported with the workspace's LZW/GIF opening error even though their
  // information was read.
  if (info.format == FileFormat::Gif || info.format == FileFormat::TiffLzw)
    return fail(fileOpeningErrorText(path, ErrorCode::LzwOrGif, {}));
  imageio::CommentFields fields;
  QString error;
  if (!transferImageComments(fields, nullptr, path, CommentMode::Read, {}, &error))
    return fail(fileOpeningErrorText(path, 0, error));
  const int cls = formatClass(info.format);
  // JPEG and GIF hold their comments packed into one field, so the logical size is taken from that
  // field.
  const bool packed = cls == FormatClass::Jpeg || cls == FormatClass::Gif;
  const ImageComments values = commentsFromFields(fields, cls);
  // The packed form's fourth field is "width^height" as stored.
  const QString logicalSize = packed ? fields[CommentField::WellName].split(QLatin1Char('|')).value(3)
                                     : fields[CommentField::LogicalSize];
  // The format is printed as its numeric code.
  line(out, "format", QString::number(info.format));
  line(out, "width", QString::number(info.width));
  line(out, "height", QString::number(info.height));
  line(out, "bits", QString::number(info.bits));
  line(out, "dpi", number(info.xRes) + QStringLiteral(" x ") + number(info.yRes));
  line(out, "logical size", logicalSize);
  line(out, "well name", values.wellName);
  line(out, "comments", values.comments);
  line(out, "depth index", values.depthIndex);
  // Only pairs the workspace would use count: stale or damaged pairs are left out there.
  const bool tiff = cls == FormatClass::Tiff;
  // The "depth pairs" line appears only when currentPairs accepts the stored pairs.
  if (const auto pairs = currentPairs(imageio::readDepthPairsText(path, tiff), tiff, fields[CommentField::DepthIndex]))
    line(out, "depth pairs", QString::number(pairs->pairs().size()));
  line(out, "annotations", QString::number(annotationCount(path, cls)));
  return true;
}
}  // namespace

int writeInfoReport(const QStringList& files, QTextStream& out, QTextStream* errors) {
  int result = 0;
  for (qsizetype i = 0; i < files.size(); ++i) {
    // A blank line goes before each block but the first, so none follows the last.
    if (i > 0) out << '\n';
    // A failed file sets the result to 1, but the files after it are still reported.
    if (!reportFile(files.at(i), out, errors)) result = 1;
  }
  out.flush();
  if (errors) errors->flush();
  return result;
}

}  // namespace qx
