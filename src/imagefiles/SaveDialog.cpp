/*
 * Describes the save dialog's type filter as one fixed list of variants and converts between that
 * list and the dialog's 1-based filter index. saveDialogRequest builds the filter text and the
 * preselected entry from a format code and bits. showSaveDialog shows that request through
 * prompts() and maps the reported index back through choiceAt to the variant's format, bits, type
 * and extension, so all three rely on the order saveChoices returns.
 */
#include "imagefiles/SaveDialog.h"

#include "platform/settings/PathHelpers.h"
#include "platform/help/HelpTopics.h"
#include "platform/imaging/FileFormat.h"

namespace qx {

namespace {

const QString kTiff = QStringLiteral("*.tif;*.tiff");
const QString kJpeg = QStringLiteral("*.jpg;*.jpeg");
const QString kBmp = QStringLiteral("*.bmp");
const QString kWmf = QStringLiteral("*.wmf");

SaveChoice choice(int entry, const char* name, const QString& pattern, int format, int bits, const char* ext) {
  return {entry, QString::fromLatin1(name), pattern, format, bits, QString::fromLatin1(ext)};
}

// The format codes and bits that preselect a variant: the variant writing exactly that
// format and depth. Other combinations leave the dialog's own default.
struct Preselection {
  int format;
  int bits;
};
// Only these ten pairs preselect: TiffG3_2D with 1 bit or BmpOs2 with 24 bits, for example, are
// offered in the dialog but leave it on its own default.
constexpr Preselection kPreselections[] = {
    {FileFormat::Tiff, 1},         {FileFormat::TiffG4, 1},        {FileFormat::Tiff, 8},
    {FileFormat::TiffPackBits, 8}, {FileFormat::TiffPackBits, 24}, {FileFormat::JpegColor, 24},
    {FileFormat::JpegGrey, 8},     {FileFormat::BmpWindows, 24},   {FileFormat::BmpWindows, 8},
    {FileFormat::Wmf, 8},
};

}  // namespace

const QList<SaveChoice>& saveChoices() {
  using namespace FileFormat;
  // Built once on first call and returned by reference, so every caller sees the same order that
  // filter indices count in.
  static const QList<SaveChoice> choices = {
      choice(1, "TIFF black and white, CCITT Group 4 (1 bit)", kTiff, TiffG4, 1, "tif"),
      choice(1, "TIFF black and white, uncompressed (1 bit)", kTiff, Tiff, 1, "tif"),
      choice(1, "TIFF black and white, CCITT Group 3 2-D (1 bit)", kTiff, TiffG3_2D, 1, "tif"),
      choice(1, "TIFF black and white, PackBits (1 bit)", kTiff, TiffPackBits, 1, "tif"),
      choice(2, "TIFF 256 colours or grey, PackBits (8 bit)", kTiff, TiffPackBits, 8, "tif"),
      choice(2, "TIFF 256 colours or grey, uncompressed (8 bit)", kTiff, Tiff, 8, "tif"),
      choice(2, "TIFF 256 colours or grey, Deflate (8 bit)", kTiff, TiffDeflate, 8, "tif"),
      choice(3, "TIFF true colour, PackBits (24 bit)", kTiff, TiffPackBits, 24, "tif"),
      choice(3, "TIFF true colour, uncompressed (24 bit)", kTiff, Tiff, 24, "tif"),
      choice(3, "TIFF true colour, Deflate (24 bit)", kTiff, TiffDeflate, 24, "tif"),
      choice(3, "TIFF true colour, JPEG compressed (24 bit)", kTiff, TiffJpeg, 24, "tif"),
      choice(4, "JPEG colour (24 bit)", kJpeg, JpegColor, 24, "jpg"),
      choice(5, "JPEG greyscale (8 bit)", kJpeg, JpegGrey, 8, "jpg"),
      choice(6, "BMP Windows, true colour (24 bit)", kBmp, BmpWindows, 24, "bmp"),
      choice(6, "BMP OS/2, true colour (24 bit)", kBmp, BmpOs2, 24, "bmp"),
      choice(7, "BMP Windows, 256 colours (8 bit)", kBmp, BmpWindows, 8, "bmp"),
      choice(7, "BMP OS/2, 256 colours (8 bit)", kBmp, BmpOs2, 8, "bmp"),
      choice(8, "WMF Windows metafile (8 bit)", kWmf, Wmf, 8, "wmf"),
  };
  return choices;
}

QString saveDialogFilter() {
  QStringList parts;
  // The first two parts are "TIFF black and white, CCITT Group 4 (1 bit)" and "*.tif;*.tiff", so
  // filter entry n is saveChoices()[n - 1].
  for (const SaveChoice& c : saveChoices()) parts << c.name << c.pattern;
  return parts.join(QLatin1Char('|'));
}

int preselectedChoice(int format, int bits) {
  bool listed = false;
  // The table is checked first, so a pair that is offered in the list but missing from the table
  // still returns 0.
  for (const Preselection& p : kPreselections) listed = listed || (p.format == format && p.bits == bits);
  if (!listed) return 0;
  const QList<SaveChoice>& choices = saveChoices();
  // The first match wins and is returned 1-based: Tiff with 1 bit is the second variant, giving 2,
  // and JpegGrey with 8 bits gives 13.
  for (int i = 0; i < choices.size(); ++i)
    if (choices[i].format == format && choices[i].bits == bits) return i + 1;
  return 0;
}

const SaveChoice* choiceAt(int filterIndex) {
  const QList<SaveChoice>& choices = saveChoices();
  // 0, the index for no selection, and anything past the end of the list both give null.
  if (filterIndex < 1 || filterIndex > choices.size()) return nullptr;
  return &choices[filterIndex - 1];
}

FileDialogRequest saveDialogRequest(const QString& title, const QString& proposedName, int format, int bits) {
  FileDialogRequest request;
  request.title = title;
  request.filter = saveDialogFilter();
  request.filterIndex = preselectedChoice(format, bits);
  if (!proposedName.trimmed().isEmpty()) request.initialName = proposedName;
  // The dialog itself does not ask before replacing a file: saving over the image's own
  // file is the usual case, and "save all" asks for each file it would replace.
  request.confirmOverwrite = false;
  request.helpTopic = HelpId::SaveDialog;
  return request;
}

SaveDialogAnswer showSaveDialog(const QString& title, const QString& proposedName, int format, int bits) {
  const FileDialogResult result = prompts().saveFile(saveDialogRequest(title, proposedName, format, bits));
  SaveDialogAnswer answer;
  // The answer starts out cancelled, so a refused dialog or an empty or blank first path is
  // returned as a cancel with no path or format.
  if (!result.accepted || result.paths.isEmpty() || result.paths.first().trimmed().isEmpty()) return answer;
  answer.cancelled = false;
  answer.path = result.paths.first();
  // Starts from the shown format and bits, so an index outside the list keeps them, with entry 0
  // and an empty extension.
  answer.format = format;
  answer.bits = bits;
  if (const SaveChoice* c = choiceAt(result.filterIndex)) {
    answer.format = c->format;
    answer.bits = c->bits;
    answer.entry = c->entry;
    answer.extension = c->extension;
    // The variant's extension is added only to a name that has none; a typed "scan.png" keeps its
    // own extension even under a TIFF entry.
    if (extensionOf(answer.path).isEmpty()) answer.path = changeExtension(answer.path, c->extension);
  }
  return answer;
}

}  // namespace qx
