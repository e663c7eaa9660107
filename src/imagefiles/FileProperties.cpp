/*
 * Fills and maintains the property table of one file. setup writes the headers and captions, then
 * the file's stored values from the image library and its comments, then the values of the image
 * in memory. It then sets the cell colours and calls computeDPIfromWidth. The Type row's cell data
 * holds the format code that formatCode() reads back. The cell data of rows 5 to 12 keeps the
 * filled text, which edited() compares against. afterEdit is called after each column 1 edit to
 * clamp the DPI values and recompute column 2.
 */
#include "imagefiles/FileProperties.h"

#include "imagefiles/FileTypeNames.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// std::llround rounds halves away from zero: 149.5 gives "150".
QString format0(double v) { return QString::number(std::llround(v)); }
// Up to 10 significant digits with no trailing zeros: 300 gives "300" and 72.5 gives "72.5".
QString plain(double v) { return QString::number(v, 'g', 10); }

// a / b formatted, or empty when the division fails (empty or zero divisor).
QString ratio(double a, double b, int decimals) {
  // A NaN divisor passes the first test but fails the finiteness test. So does a divisor so small
  // that the quotient overflows. ratio(2400, 8, 0) gives "300"; ratio(2400, 0, 2) gives "".
  if (!(b != 0) || !std::isfinite(a / b)) return {};
  return decimals == 0 ? format0(a / b) : QString::number(a / b, 'f', decimals);
}

}  // namespace

int FileProperties::formatClass() const { return qx::formatClass(formatCode()); }

// Every value computeDPIfromWidth and afterEdit use is read through here, from the column 1 text.
double FileProperties::number(int row) const { return leadingNumber(grid_.text(row, 1)); }

bool FileProperties::setup(const QString& path, const std::optional<MemoryImage>& current) {
  // The grid is reset and its header written before the existence check, so a missing file still
  // leaves a clean header row.
  grid_.clearAll();
  grid_.setCols(4);
  grid_.setRows(PropRow::Count);
  grid_.setFixedRows(1);
  grid_.setFixedCols(1);
  const char* headers[] = {"Property", "Value", "Computed", "Current Image"};
  for (int c = 0; c < 4; ++c) grid_.setText(0, c, QLatin1String(headers[c]));
  if (!fileExists(path)) return false;

  // Indexed by the PropRow constants; entry 0 is blank because row 0 is the header. The order must
  // follow PropRow.
  const char* captions[] = {"",
                            "File Size (Bytes)",
                            "Type",
                            "Width (dots)",
                            "Height (dots)",
                            "Color Depth (Bits)",
                            "Stated DPI X",
                            "Stated DPI Y",
                            "Logical Width (in)",
                            "Logical Height (in)",
                            "Well name",
                            "General Comments",
                            "Align Marker"};
  for (int r = 1; r < PropRow::Count; ++r) grid_.setText(r, 0, QLatin1String(captions[r]));

  FileInfo info;
  // If the query throws, info keeps its defaults apart from the size on disk.
  try {
    info = imageio::queryFileInfo(path);
  } catch (const std::exception&) {
    // An unreadable file shows what is known: its size on disk.
    info.sizeOnDisk = QFileInfo(path).size();
  }
  grid_.setText(PropRow::FileSize, 1, QString::number(info.sizeOnDisk));
  // fileTypeName reads the table file on every call, so it must exist first.
  ensureFileTypeTable();
  grid_.setText(PropRow::Type, 1, fileTypeName(info.format));
  // formatCode() and formatClass() read the code from here.
  grid_.setUserData(PropRow::Type, 1, info.format);
  // The dimension and resolution cells stay empty for an unidentified format.
  if (info.format != FileFormat::Unknown) {
    grid_.setText(PropRow::Width, 1, QString::number(info.width));
    grid_.setText(PropRow::Height, 1, QString::number(info.height));
    grid_.setText(PropRow::Depth, 1, QString::number(info.bits));
    grid_.setText(PropRow::DpiX, 1, plain(info.xRes));
    grid_.setText(PropRow::DpiY, 1, plain(info.yRes));
  }

  imageio::CommentFields fields;
  transferImageComments(fields, nullptr, path, CommentMode::Read);
  const int cls = qx::formatClass(info.format);
  // Only TIFF, JPEG and GIF show comment values, including the logical size. For other classes,
  // column 1 of rows 8 and 9 stays empty.
  if (cls == FormatClass::Tiff || cls == FormatClass::Jpeg || cls == FormatClass::Gif) {
    const ImageComments values = commentsFromFields(fields, cls);
    grid_.setText(PropRow::WellName, 1, values.wellName);
    grid_.setText(PropRow::Comments, 1, values.comments);
    grid_.setText(PropRow::AlignMarker, 1, values.depthIndex);
    grid_.setText(PropRow::LogicalWidth, 1, values.logicalWidth);
    grid_.setText(PropRow::LogicalHeight, 1, values.logicalHeight);
  } else {
    grid_.setRowHidden(PropRow::WellName, true);
    grid_.setRowHidden(PropRow::Comments, true);
  }
  // Must follow every column 1 write, since it is the baseline edited() compares against. Hidden
  // rows get their baseline too.
  for (int r = PropRow::Depth; r <= PropRow::AlignMarker; ++r) grid_.setUserData(r, 1, grid_.text(r, 1));
  grid_.setRowHidden(PropRow::AlignMarker, true);

  if (current) {
    const MemoryImage& m = *current;
    grid_.setText(PropRow::Width, 3, QString::number(m.width));
    grid_.setText(PropRow::Height, 3, QString::number(m.height));
    grid_.setText(PropRow::Depth, 3, QString::number(m.bits));
    grid_.setText(PropRow::DpiX, 3, plain(m.xRes));
    grid_.setText(PropRow::DpiY, 3, plain(m.yRes));
    // Inches are dots over DPI: 2400 dots at 300 gives "8.00". A zero resolution leaves the cell
    // empty.
    grid_.setText(PropRow::LogicalWidth, 3, ratio(m.width, m.xRes, 2));
    grid_.setText(PropRow::LogicalHeight, 3, ratio(m.height, m.yRes, 2));
  }
  for (int r = 1; r < PropRow::Count; ++r) {
    grid_.setBackColor(r, 3, kCyan);
    if (r <= PropRow::Comments) grid_.setBackColor(r, 2, kGrey);
    // The column 1 cells greyed here, rows 1 to 4 and 12, are exactly the ones whose keys
    // filterEditKey swallows.
    if (r <= PropRow::Height || r == PropRow::AlignMarker) grid_.setBackColor(r, 1, kGrey);
  }
  // Runs last, so column 2 reflects the final column 1 values.
  computeDPIfromWidth();
  return true;
}

void FileProperties::computeDPIfromWidth() {
  // Cleared first so a ratio that fails leaves the cell empty instead of a stale value.
  for (int r = PropRow::DpiX; r <= PropRow::LogicalHeight; ++r) grid_.setText(r, 2, QString());
  // Computed DPI is dots over logical inches, and computed inches are dots over stated DPI. For
  // example, width 2400 with logical width 8 gives 300, and stated DPI X 300 gives "8.000".
  grid_.setText(PropRow::DpiX, 2, ratio(number(PropRow::Width), number(PropRow::LogicalWidth), 0));
  grid_.setText(PropRow::DpiY, 2, ratio(number(PropRow::Height), number(PropRow::LogicalHeight), 0));
  grid_.setText(PropRow::LogicalWidth, 2, ratio(number(PropRow::Width), number(PropRow::DpiX), 3));
  grid_.setText(PropRow::LogicalHeight, 2, ratio(number(PropRow::Height), number(PropRow::DpiY), 3));
  for (int r : {PropRow::DpiX, PropRow::DpiY}) {
    const QString computed = grid_.text(r, 2);
    // The stated DPI stays white within 5 of the computed one: 300 against 296 is white, against
    // 290 light yellow. An empty computed value is always yellow.
    const bool fits = !computed.isEmpty() && std::fabs(number(r) - leadingNumber(computed)) <= 5;
    grid_.setBackColor(r, 1, fits ? kWhite : kLightYellow);
  }
}

bool FileProperties::edited(int row) const {
  // The baseline is the cell data written by setup.
  return grid_.text(row, 1).compare(grid_.userData(row, 1).toString(), Qt::CaseInsensitive) != 0;
}

QString FileProperties::listFor(int row, int col) {
  if (col != 1) return {};
  switch (row) {
    case PropRow::Depth: return QStringLiteral("1|4|8|24");  // the depths an image can be converted to
    case PropRow::DpiX: return QStringLiteral("|72|75|150|203|300");
    case PropRow::DpiY: return QStringLiteral("|72|75|150|203|196|300");
    default: return {};
  }
}

// Keys in column 1 of rows without an editor return 0. Numeric rows pass the key through
// rejectSecondDot, given the editor text, before the mode filter.
int FileProperties::filterEditKey(int row, int col, const QString& editText, int key) {
  if (col != 1) return 0;
  switch (row) {
    case PropRow::Depth:
    case PropRow::DpiX:
    case PropRow::DpiY:
      return filterKey(rejectSecondDot(editText, key), KeyMode::Digits);
    case PropRow::LogicalWidth:
    case PropRow::LogicalHeight:
      return filterKey(rejectSecondDot(editText, key), KeyMode::UnsignedDecimal);
    case PropRow::WellName:
    case PropRow::Comments:
      return filterKey(key, KeyMode::FreeText);
    default:
      return 0;
  }
}

void FileProperties::afterEdit(int row) {
  if (row == PropRow::Depth) {
    // The depth is truncated to an integer; 8 gives "(256 colors)" and 24 gives "(16777216
    // colors)".
    const int bits = int(number(PropRow::Depth));
    grid_.setText(PropRow::Depth, 2,
                  QStringLiteral("(") + QString::number(std::pow(2.0, bits), 'f', 0) + QStringLiteral(" colors)"));
  } else if (row == PropRow::DpiX || row == PropRow::DpiY) {
    // Both DPI rows are clamped whenever either changes: 1200 becomes "600" and 5 becomes "10".
    // The computed values then follow the clamped text.
    for (int r : {PropRow::DpiX, PropRow::DpiY}) {
      const double v = number(r);
      if (v > 600) grid_.setText(r, 1, QStringLiteral("600"));
      else if (v < 10) grid_.setText(r, 1, QStringLiteral("10"));
    }
    computeDPIfromWidth();
  } else if (row >= PropRow::LogicalWidth && row <= PropRow::Comments) {
    computeDPIfromWidth();
  }
}

QString FileProperties::tooltip(int row, int col) {
  if (col != 2) return {};
  switch (row) {
    case PropRow::DpiX: return QStringLiteral("Width(bits)/Logical Width");
    case PropRow::DpiY: return QStringLiteral("Height(bits)/Logical Height");
    case PropRow::LogicalWidth: return QStringLiteral("Width(bits)/Stated DPI X");
    case PropRow::LogicalHeight: return QStringLiteral("Height(bits)/Stated DPI Y");
    default: return {};
  }
}

}  // namespace qx
