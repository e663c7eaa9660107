// The table file of GridModel: writing and a strict reader (format in GridModel.h).

#include "platform/grid/GridModel.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace qx {

namespace {

// Upper bound, 512 MiB, on the table file loadFile accepts. It is checked against the file size
// before reading, and it also caps how many bytes are read.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

// Turns a text into one field that holds no space, tab or line break, so a record can be split on
// single spaces. An empty text becomes "\e", so a field is never empty. The work is done on the
// UTF-8 bytes: multi-byte sequences pass through unchanged, because none of their bytes equals an
// escaped character. Example: "a b" becomes "a\sb".
QByteArray escape(const QString& text) {
  if (text.isEmpty()) return QByteArrayLiteral("\\e");
  QByteArray out;
  const QByteArray utf8 = text.toUtf8();
  out.reserve(utf8.size());
  for (char ch : utf8) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += "\\s"; break;
      default: out += ch;
    }
  }
  return out;
}

bool unescape(const QByteArray& field, QString& out) {
  if (field == "\\e") {
    out.clear();
    return true;
  }
  QByteArray raw;
  raw.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char ch = field[i];
    if (ch != '\\') {
      raw += ch;
      continue;
    }
    if (++i >= field.size()) return false;
    switch (field[i]) {
      case '\\': raw += '\\'; break;
      case 't': raw += '\t'; break;
      case 'n': raw += '\n'; break;
      case 'r': raw += '\r'; break;
      case 's': raw += ' '; break;
      default: return false;
    }
  }
  out = QString::fromUtf8(raw);
  return true;
}

// Parses as a 64-bit number, so a value beyond the int range is rejected by the bounds check
// instead of wrapping. Non-numeric or empty input fails.
bool toInt(const QByteArray& field, int lo, int hi, int& out) {
  bool ok = false;
  const qlonglong v = field.toLongLong(&ok);
  if (!ok || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

// Holds everything that is read. The model is replaced only after the whole text has passed, so a
// bad file leaves the current table unchanged.
struct Parsed {
  int rows = 0, cols = 0, fixedRows = 0, fixedCols = 0;
  std::vector<GridCell> cells;
  QStringList keys, lists;
  std::vector<int> colWidths, rowHeights;
  std::vector<char> colHidden, rowHidden;
};

}  // namespace

// Writes the header and the size line. Every column gets a col line. Only rows with a height other
// than -1, or that are hidden, get a row line. Each cell gets one record per field that differs
// from its default. An end line closes the file. Example: text "hi" at row 1, column 2 gives "cell
// 1 2 text hi".
QByteArray GridModel::toFileText() const {
  QByteArray out = "QXGRID 1\n";
  out += "size " + QByteArray::number(rows_) + ' ' + QByteArray::number(cols_) + ' ' +
         QByteArray::number(fixedRows_) + ' ' + QByteArray::number(fixedCols_) + '\n';
  for (int c = 0; c < cols_; ++c)
    out += "col " + QByteArray::number(c) + ' ' + QByteArray::number(colWidths_[size_t(c)]) + ' ' +
           QByteArray::number(int(colHidden_[size_t(c)])) + ' ' + escape(colKeys_[c]) + ' ' + escape(colLists_[c]) +
           '\n';
  for (int r = 0; r < rows_; ++r)
    if (rowHeights_[size_t(r)] != -1 || rowHidden_[size_t(r)])
      out += "row " + QByteArray::number(r) + ' ' + QByteArray::number(rowHeights_[size_t(r)]) + ' ' +
             QByteArray::number(int(rowHidden_[size_t(r)])) + '\n';
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const GridCell& cell = at(r, c);
      const QByteArray head = "cell " + QByteArray::number(r) + ' ' + QByteArray::number(c) + ' ';
      if (!cell.text.isEmpty()) out += head + "text " + escape(cell.text) + '\n';
      if (cell.checkBox) out += head + "check " + QByteArray::number(cell.checkBox) + '\n';
      if (cell.backColor) out += head + "back " + QByteArray::number(cell.backColor) + '\n';
      if (cell.foreColor) out += head + "fore " + QByteArray::number(cell.foreColor) + '\n';
      if (cell.pictureAlignment) out += head + "align " + QByteArray::number(cell.pictureAlignment) + '\n';
      // The data is stored as its string form, and the reader restores it as a QString, so any
      // other variant type comes back as text.
      if (cell.data.isValid()) out += head + "data " + escape(cell.data.toString()) + '\n';
      if (!cell.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        cell.picture.save(&buffer, "PNG");
        // Base64 contains no spaces, so the PNG stays a single field.
        out += head + "picture " + png.toBase64() + '\n';
      }
    }
  }
  out += "end\n";
  return out;
}

bool GridModel::fromFileText(const QByteArray& text, QString* error) {
  // `line` is a 0-based index into `lines`; the message shows it 1-based.
  auto fail = [&](qsizetype line, const char* why) {
    if (error) *error = QStringLiteral("line %1: %2").arg(line + 1).arg(QLatin1String(why));
    return false;
  };
  const QList<QByteArray> lines = text.split('\n');
  if (lines.isEmpty() || lines[0].trimmed() != "QXGRID 1") return fail(0, "not a table file of version 1");
  if (lines.size() < 2) return fail(1, "no size line");
  Parsed p;
  {
    const QList<QByteArray> f = lines[1].trimmed().split(' ');
    // The conditions run left to right, so p.rows and p.cols are set before they serve as the
    // upper bounds of the fixed counts.
    if (f.size() != 5 || f[0] != "size" || !toInt(f[1], 0, kMaxRows, p.rows) || !toInt(f[2], 0, kMaxCols, p.cols) ||
        !toInt(f[3], 0, p.rows, p.fixedRows) || !toInt(f[4], 0, p.cols, p.fixedCols))
      return fail(1, "bad size");
    // The product is taken in 64 bits, so even the largest allowed rows and columns cannot
    // overflow before the check.
    if (qint64(p.rows) * p.cols > kMaxCells) return fail(1, "table too large");
  }
  p.cells.resize(size_t(p.rows) * size_t(p.cols));
  p.keys = QStringList(p.cols, QString());
  p.lists = QStringList(p.cols, QString());
  p.colWidths.assign(size_t(p.cols), -1);
  p.colHidden.assign(size_t(p.cols), 0);
  p.rowHeights.assign(size_t(p.rows), -1);
  p.rowHidden.assign(size_t(p.rows), 0);
  bool ended = false;
  // Stops at the end record, so anything after it is never read.
  for (qsizetype i = 2; i < lines.size() && !ended; ++i) {
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    if (line.isEmpty()) continue;
    // Because escaped fields hold no spaces, a doubled space yields an empty field and the record
    // fails its parse.
    const QList<QByteArray> f = line.split(' ');
    if (f[0] == "end") {
      ended = true;
    } else if (f[0] == "col") {
      int c = 0, w = 0, h = 0;
      // The || chain checks `c` before unescape writes into p.keys[c], so an out-of-range column
      // never indexes the list.
      if (f.size() != 6 || !toInt(f[1], 0, p.cols - 1, c) || !toInt(f[2], -1, 100000, w) || !toInt(f[3], 0, 1, h) ||
          !unescape(f[4], p.keys[c]) || !unescape(f[5], p.lists[c]))
        return fail(i, "bad column");
      p.colWidths[size_t(c)] = w;
      p.colHidden[size_t(c)] = char(h);
    } else if (f[0] == "row") {
      int r = 0, ht = 0, h = 0;
      if (f.size() != 4 || !toInt(f[1], 0, p.rows - 1, r) || !toInt(f[2], -1, 100000, ht) || !toInt(f[3], 0, 1, h))
        return fail(i, "bad row");
      p.rowHeights[size_t(r)] = ht;
      p.rowHidden[size_t(r)] = char(h);
    } else if (f[0] == "cell") {
      int r = 0, c = 0;
      if (f.size() != 5 || !toInt(f[1], 0, p.rows - 1, r) || !toInt(f[2], 0, p.cols - 1, c)) return fail(i, "bad cell");
      // A repeated record for the same cell field overwrites the earlier one.
      GridCell& cell = p.cells[size_t(r) * size_t(p.cols) + size_t(c)];
      const QByteArray& field = f[3];
      const QByteArray& v = f[4];
      bool ok = true;
      if (field == "text") {
        ok = unescape(v, cell.text);
      } else if (field == "check") {
        ok = toInt(v, 0, 2, cell.checkBox);
      } else if (field == "back") {
        ok = toInt(v, 0, 0xFFFFFF, cell.backColor);
      } else if (field == "fore") {
        ok = toInt(v, 0, 0xFFFFFF, cell.foreColor);
      } else if (field == "align") {
        ok = toInt(v, 0, 0xFFFF, cell.pictureAlignment);
      } else if (field == "data") {
        QString d;
        ok = unescape(v, d);
        cell.data = d;
      } else if (field == "picture") {
        ok = cell.picture.loadFromData(QByteArray::fromBase64(v), "PNG");
      } else {
        ok = false;
      }
      if (!ok) return fail(i, "bad cell value");
    } else {
      return fail(i, "unknown record");
    }
  }
  // A missing end line is reported at the last line of the text.
  if (!ended) return fail(lines.size() - 1, "no end line");

  // The swap happens between beginResetModel and endResetModel, so attached views reread
  // everything.
  beginResetModel();
  rows_ = p.rows;
  cols_ = p.cols;
  fixedRows_ = p.fixedRows;
  fixedCols_ = p.fixedCols;
  cells_ = std::move(p.cells);
  colKeys_ = p.keys;
  colLists_ = p.lists;
  colWidths_ = std::move(p.colWidths);
  colHidden_ = std::move(p.colHidden);
  rowHeights_ = std::move(p.rowHeights);
  rowHidden_ = std::move(p.rowHidden);
  clearEditList();
  endResetModel();
  emit layoutSettingsChanged();
  return true;
}

bool GridModel::saveFile(const QString& path, QString* error) const {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
  // here leaves the old file in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(toFileText()) < 0 || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool GridModel::loadFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("the file is too large for a table");
    return false;
  }
  // The size is checked before the read, and the read is capped as well.
  return fromFileText(file.read(kMaxFileBytes), error);
}

}  // namespace qx
