#pragma once
// A well's log curves read from a file in the CWLS Log ASCII Standard (LAS 1.2 and 2.0):
// the version and wrap flags, the well section, the curve list and the data section,
// wrapped or one line per depth step. Of LAS 3.0 files the log itself is read (~Log_Definition
// and ~Log_Data, values separated by blanks, tabs or commas); other data sets are skipped. Values equal to the file's NULL value are held as
// NaN. Text is read as UTF-8, falling back to Windows-1252 for lines that are not valid
// UTF-8; any line end is accepted. A file that is not LAS, lacks a section it needs or
// holds damaged data ends in an AppError naming the file and the fault.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <vector>

namespace qx {

// One "MNEM.UNIT  VALUE : DESCRIPTION" line of a header section.
struct LasItem {
  QString mnemonic;
  QString unit;
  QString value;
  QString description;
};

class LasFile {
 public:
  // Files larger than this are refused rather than read into memory.
  static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

  static LasFile read(const QString& path);
  // The same from bytes already in memory; name is used in error texts.
  static LasFile parse(const QByteArray& bytes, const QString& name);

  QString version() const { return version_; }  // as written, e.g. "1.2" or "2.0"
  bool wrapped() const { return wrapped_; }

  const QVector<LasItem>& wellItems() const { return well_; }
  // The value of a well section item (mnemonics compare without regard to case); empty
  // when absent. In LAS 1.2 files the descriptive items (WELL, COMP, FLD, ...) keep their
  // value in the description field; that is where it is taken from for those files.
  QString wellValue(const QString& mnemonic) const;
  QString wellName() const { return wellValue(QStringLiteral("WELL")); }
  double start() const { return start_; }
  double stop() const { return stop_; }
  double step() const { return step_; }
  double nullValue() const { return null_; }

  // Curves in file order; the first is the depth (index) curve.
  const QVector<LasItem>& curves() const { return curves_; }
  int curveCount() const { return int(curves_.size()); }
  int curveIndex(const QString& mnemonic) const;  // -1 when absent
  QString depthUnit() const;

  int rowCount() const { return curves_.isEmpty() ? 0 : int(values_.size() / curves_.size()); }
  double value(int row, int curve) const { return values_[size_t(row) * curves_.size() + curve]; }
  QVector<double> column(int curve) const;
  double firstDepth() const { return value(0, 0); }
  double lastDepth() const { return value(rowCount() - 1, 0); }

 private:
  QString version_;
  bool wrapped_ = false;
  QVector<LasItem> well_;
  QVector<LasItem> curves_;
  double start_ = 0, stop_ = 0, step_ = 0;
  double null_ = -999.25;
  std::vector<double> values_;  // row after row

  friend class LasParser;
};

}  // namespace qx
