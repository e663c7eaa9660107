// The LAS reader over the fixtures in tests/data/las and the real wells of the samples.

#include "LasFile.h"
#include "platform/core/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace qx {
namespace {

// Tests LasFile over fixtures and a sample well: parametrised good files must give the right
// version, wrap flag, well name, shape, depth ends and depth unit, and malformed input must throw
// an AppError with a given number, a message substring and text starting with the file name.
// Targeted tests cover well items and curve lookup, null values, wrapped against flat data, the
// Windows-1252 fallback, line endings, LAS 3.0 log sections, reading in blocks, over-long lines
// and a missing file. read takes a path while parse takes bytes and the name its messages start
// with; fixture and sampleSource build paths under two compile-time directories.
QString fixture(const char* name) { return QStringLiteral(QX_TEST_DATA_DIR "/las/") + QLatin1String(name); }
QString sampleSource(const char* name) { return QStringLiteral(QX_SAMPLE_LAS_DIR "/") + QLatin1String(name); }

// sample picks sampleSource over fixture for path; first and last are the expected firstDepth and
// lastDepth, and depthUnit is the unit text of the depth curve.
struct GoodCase {
  const char* path;  // fixture or sample source, see kGood
  bool sample;
  const char* version;
  bool wrapped;
  const char* well;
  int curves;
  int rows;
  double first, last;
  const char* depthUnit;
};

// Depths may run either way: the first four files step down (1670.0 to 1669.75), the last two step
// up.
const GoodCase kGood[] = {
    {"sample.las", false, "1.2", false, "ANY ET AL OIL WELL #12", 8, 3, 1670.0, 1669.75, "M"},
    {"sample_2.0.las", false, "2.0", false, "AAAAA_2", 8, 3, 1670.0, 1669.75, "M"},
    {"sample_2.0_wrapped.las", false, "2.0", true, "ANY ET AL 12-34-12-34", 36, 2, 910.0, 909.875, "M"},
    {"encodings_cp1252.las", false, "1.2", false, "ANY ET AL OIL WELL #12", 8, 3, 1670.0, 1669.75, "M"},
    {"1001178549.las", false, "2.0", true, "1-28", 27, 5, 1783.5, 1784.5, "FT"},
    {"6038187_v1.2.las", true, "2.0", false, "Scorpio E1", 9, 2732, 0.05, 136.6, "M"},
};

class LasGoodFiles : public ::testing::TestWithParam<GoodCase> {};

TEST_P(LasGoodFiles, ReadsHeaderAndData) {
  const GoodCase& c = GetParam();
  const LasFile las = LasFile::read(c.sample ? sampleSource(c.path) : fixture(c.path));
  EXPECT_EQ(las.version(), QLatin1String(c.version));
  EXPECT_EQ(las.wrapped(), c.wrapped);
  EXPECT_EQ(las.wellName(), QLatin1String(c.well));
  EXPECT_EQ(las.curveCount(), c.curves);
  EXPECT_EQ(las.rowCount(), c.rows);
  EXPECT_DOUBLE_EQ(las.firstDepth(), c.first);
  EXPECT_DOUBLE_EQ(las.lastDepth(), c.last);
  EXPECT_EQ(las.depthUnit(), QLatin1String(c.depthUnit));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LasGoodFiles, ::testing::ValuesIn(kGood),
                         [](const auto& info) {
                           // Every non-alphanumeric byte becomes '_', extension included:
                           // "6038187_v1.2.las" becomes "6038187_v1_2_las".
                           std::string n = info.param.path;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(LasFile, WellSectionItemsUnitsAndCurves) {
  const LasFile las = LasFile::read(fixture("sample_2.0.las"));
  EXPECT_DOUBLE_EQ(las.start(), 1670.0);
  EXPECT_DOUBLE_EQ(las.stop(), 1669.75);
  // start is above stop in this file, so the step is negative.
  EXPECT_DOUBLE_EQ(las.step(), -0.125);
  EXPECT_DOUBLE_EQ(las.nullValue(), -999.25);
  // Item and curve lookups ignore case ("comp", "ild"), and a curve that is not listed gives -1.
  EXPECT_EQ(las.wellValue(QStringLiteral("comp")), QStringLiteral("ANY OIL COMPANY INC."));
  EXPECT_EQ(las.curves()[2].mnemonic, QStringLiteral("RHOB"));
  EXPECT_EQ(las.curves()[2].unit, QStringLiteral("K/M3"));
  EXPECT_EQ(las.curves()[2].description, QStringLiteral("3  BULK DENSITY"));
  EXPECT_EQ(las.curveIndex(QStringLiteral("ild")), 7);
  EXPECT_EQ(las.curveIndex(QStringLiteral("GR")), -1);
  // Column 0 is the depth, so curve 7 holds ILD, and row 1 is the second depth step.
  EXPECT_DOUBLE_EQ(las.value(1, 7), 105.6);

  // LAS 1.2 keeps the value of descriptive items after the colon.
  const LasFile old = LasFile::read(fixture("sample.las"));
  EXPECT_EQ(old.wellValue(QStringLiteral("FLD")), QStringLiteral("EDAM"));
  // The value comes back as the text in the file, not a reformatted number.
  EXPECT_EQ(old.wellValue(QStringLiteral("STRT")), QStringLiteral("1670.000000"));
  EXPECT_EQ(old.curves()[1].unit, QStringLiteral("US/M"));  // tabs inside the line
}

TEST(LasFile, NullValuesAreMissing) {
  const LasFile wrapped = LasFile::read(fixture("sample_2.0_wrapped.las"));
  // Nulls are matched by numeric value, not text: "-999.2500" equals NULL -999.25, and -99999.0
  // equals -99999.
  EXPECT_TRUE(std::isnan(wrapped.value(0, 1)));   // DT -999.2500
  EXPECT_DOUBLE_EQ(wrapped.value(0, 2), 2692.7075);

  const LasFile scorpio = LasFile::read(sampleSource("6038187_v1.2.las"));
  EXPECT_DOUBLE_EQ(scorpio.nullValue(), -99999);
  const int gamn = scorpio.curveIndex(QStringLiteral("GAMN"));
  EXPECT_TRUE(std::isnan(scorpio.value(0, gamn)));  // -99999.0 against NULL -99999
  EXPECT_DOUBLE_EQ(scorpio.value(1, gamn), -2324.28);
  // The last row of column 1 holds a real value and must not read as missing.
  EXPECT_FALSE(std::isnan(scorpio.value(scorpio.rowCount() - 1, 1)));
}

TEST(LasFile, WrappedDataEqualsTheSameDataOnOneLinePerStep) {
  const LasFile wrapped = LasFile::read(fixture("sample_2.0_wrapped.las"));
  const LasFile flat = LasFile::read(fixture("sample_2.0_unwrapped.las"));
  ASSERT_TRUE(wrapped.wrapped());
  ASSERT_FALSE(flat.wrapped());
  ASSERT_EQ(wrapped.rowCount(), flat.rowCount());
  ASSERT_EQ(wrapped.curveCount(), flat.curveCount());
  for (int row = 0; row < flat.rowCount(); ++row)
    for (int c = 0; c < flat.curveCount(); ++c) {
      const double a = wrapped.value(row, c), b = flat.value(row, c);
      // NaN never equals NaN, so a pair of missing values is accepted separately.
      EXPECT_TRUE((std::isnan(a) && std::isnan(b)) || a == b) << "row " << row << " curve " << c;
    }
  // A zero in the data is a real value, not a missing one.
  EXPECT_DOUBLE_EQ(wrapped.value(1, wrapped.curveCount() - 1), 0.0);
  EXPECT_DOUBLE_EQ(wrapped.value(1, 27), 0.2646);
}

TEST(LasFile, TextThatIsNotUtf8IsReadAsWindows1252) {
  // The ~O section of the fixture holds the byte 0xBA; a well name with 0x80 and 0xE9
  // shows the two halves of the code page.
  QByteArray bytes = qx::test::readBytes(fixture("sample_2.0.las"));
  // These bytes are not valid UTF-8, so the whole text is decoded as Windows-1252: 0xE9 becomes é
  // and 0x80 becomes €.
  bytes.replace("AAAAA_2", "Caf\xE9 \x80 1");
  const LasFile las = LasFile::parse(bytes, QStringLiteral("cp1252.las"));
  EXPECT_EQ(las.wellName(), QString::fromUtf8("Caf\u00E9 \u20AC 1"));

  QByteArray utf8 = qx::test::readBytes(fixture("sample_2.0.las"));
  // Valid UTF-8 keeps its UTF-8 meaning: the two bytes decode to a single é.
  utf8.replace("AAAAA_2", "Caf\xC3\xA9");
  EXPECT_EQ(LasFile::parse(utf8, QStringLiteral("utf8.las")).wellName(), QString::fromUtf8("Caf\u00E9"));
}

TEST(LasFile, AnyLineEndIsAccepted) {
  QByteArray bytes = qx::test::readBytes(fixture("sample_2.0.las"));
  QByteArray crlf = bytes, cr = bytes;
  // Each LF becomes CR LF in one copy and a bare CR in the other; both must parse like the
  // original.
  crlf.replace("\n", "\r\n");
  cr.replace("\n", "\r");
  for (const QByteArray& b : {crlf, cr}) {
    const LasFile las = LasFile::parse(b, QStringLiteral("x.las"));
    EXPECT_EQ(las.rowCount(), 3);
    EXPECT_EQ(las.curves()[0].unit, QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(las.lastDepth(), 1669.75);
  }
}

struct BadCase {
  const char* name;
  QByteArray bytes;  // empty: the fixture of that name
  int error;
  const char* inMessage;
};

class LasBadFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(LasBadFiles, EndInAClearError) {
  const BadCase& c = GetParam();
  const QByteArray bytes = c.bytes.isEmpty() ? qx::test::readBytes(fixture(c.name)) : c.bytes;
  try {
    LasFile::parse(bytes, QLatin1String(c.name));
    FAIL() << "no error for " << c.name;
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), c.error) << e.what();
    EXPECT_TRUE(e.text().contains(QLatin1String(c.inMessage))) << e.what();
    // Messages start with the name given to parse, so a user can tell which file failed.
    EXPECT_TRUE(e.text().startsWith(QLatin1String(c.name))) << e.what();
  }
}

// QByteArray::replace changes every occurrence, so each edit string appears once in the sample to
// alter one place.
QByteArray editedSample(const char* from, const char* to) {
  QByteArray b = qx::test::readBytes(fixture("sample_2.0.las"));
  b.replace(from, to);
  return b;
}

// Commenting out the DEPT line leaves 7 curves while the rows still carry 8 values; truncated_wrap
// drops the last 60 bytes of a wrapped file so the data stops part way through a step.
INSTANTIATE_TEST_SUITE_P(
    Malformed, LasBadFiles,
    ::testing::Values(
        BadCase{"not_a_las_file.las", {}, ErrorCode::InvalidFormat, "not a LAS file"},
        BadCase{"header_only.las", {}, ErrorCode::CorruptFile, "data section (~A) is missing"},
        BadCase{"missing_a_section.las", {}, ErrorCode::CorruptFile, "holds no values"},
        BadCase{"empty.las", QByteArray("\n\n"), ErrorCode::InvalidFormat, "not a LAS file"},
        BadCase{"binary.las", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11), ErrorCode::InvalidFormat, "not a LAS file"},
        BadCase{"short_row.las", editedSample("1669.875   123.450 2550.000", "1669.875   123.450"),
                ErrorCode::CorruptFile, "line 46: 7 values where 8 curves"},
        BadCase{"word_in_data.las", editedSample("110.200  105.600\n1669.750", "110.200  abc\n1669.750"),
                ErrorCode::CorruptFile, "\"abc\" is not a number"},
        BadCase{"no_curves.las", editedSample("~CURVE", "~XCURVE"), ErrorCode::CorruptFile, "lists no curves"},
        BadCase{"curve_commented_out.las", editedSample(" DEPT   .M ", "#DEPT   .M "), ErrorCode::CorruptFile,
                "8 values where 7 curves"},
        BadCase{"las4.las", editedSample("2.0 :", "4.0 :"), ErrorCode::UnsupportedFeature, "version 4.0"},
        BadCase{"truncated_wrap.las",
                qx::test::readBytes(fixture("sample_2.0_wrapped.las")).chopped(60),
                ErrorCode::CorruptFile, "ends inside a depth step"}),
    [](const auto& info) {
      std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

// A LAS 3.0 file: the log's own sections, comma-separated data, another data set after it.
TEST(LasFile, Las3LogSectionsAreRead) {
  // Comma-delimited log data, including "10.5, -999.25" with a space after the comma, and a core
  // data set that follows and must not change the log's curves or rows.
  const QByteArray text =
      "~Version\n VERS. 3.0 : CWLS LAS 3.0\n WRAP. NO : one line\n DLM . COMMA : delimiter\n"
      "~Well\n STRT.M 10.0 : start\n STOP.M 10.5 : stop\n STEP.M 0.5 : step\n NULL. -999.25 : null\n"
      " WELL. THREE 1 : well\n~Parameter\n BHT.DEGC 35 : temperature\n"
      "~Log_Definition\n DEPT.M : depth\n GR.GAPI : gamma\n~Log_Data | Log_Definition\n"
      "10.0,55.5\n10.5, -999.25\n~Core_Definition\n CORT.M : top\n~Core_Data | Core_Definition\n 10.2\n";
  const LasFile las = LasFile::parse(text, QStringLiteral("three.las"));
  EXPECT_EQ(las.version(), QStringLiteral("3.0"));
  EXPECT_EQ(las.wellName(), QStringLiteral("THREE 1"));
  ASSERT_EQ(las.curveCount(), 2);
  ASSERT_EQ(las.rowCount(), 2);
  EXPECT_DOUBLE_EQ(las.value(0, 1), 55.5);
  EXPECT_TRUE(std::isnan(las.value(1, 1)));
  EXPECT_DOUBLE_EQ(las.lastDepth(), 10.5);
}

// The file is read a block at a time (64 KiB): lines, and a CR LF pair, that straddle a
// block's end read as when the whole text is parsed at once.
TEST(LasFile, ReadingInBlocksEqualsParsingTheWholeText) {
  qx::test::TempFolder dir;
  const QByteArray head = "~V\n VERS. 2.0 : v\n WRAP. NO : w\n~W\n WELL. W : w\n~C\n DEPT.M : d\n GR.GAPI : g\n~A\n";
  for (const char* end : {"\n", "\r\n", "\r"}) {
    for (int shift = 0; shift < 3; ++shift) {
      QByteArray text = head;
      text.replace("\n", end);
      // A comment that puts the first data line's end right at the block's end.
      const int filler = 65536 - int(text.size()) - 2 - int(qstrlen(end)) - 8 + shift;
      text += "#" + QByteArray(filler, 'x') + end;
      // 6000 rows from depth 1000.0 in 0.5 steps, many blocks' worth, with GR cycling through 0 to
      // 96.
      for (int i = 0; i < 6000; ++i) text += QByteArray::number(1000 + i * 0.5, 'f', 1) + " " + QByteArray::number(i % 97) + end;
      const QString path = dir.file(QStringLiteral("blocks.las"));
      qx::test::writeBytes(path, text);
      const LasFile whole = LasFile::parse(text, QStringLiteral("blocks.las"));
      const LasFile read = LasFile::read(path);
      ASSERT_EQ(read.rowCount(), 6000) << qstrlen(end) << " " << shift;
      ASSERT_EQ(whole.rowCount(), 6000);
      for (int row = 0; row < read.rowCount(); ++row) {
        // Exact equality: the same text must parse to the same doubles whether read from the file
        // or parsed whole.
        ASSERT_EQ(read.value(row, 0), whole.value(row, 0));
        ASSERT_EQ(read.value(row, 1), whole.value(row, 1));
      }
    }
  }
}

TEST(LasFile, ALineLongerThanAnyLasLineIsRefusedWithoutReadingOn) {
  qx::test::TempFolder dir;
  const QString path = dir.file(QStringLiteral("long.las"));
  qx::test::writeBytes(path, "~V\n VERS. 2.0 : v\n" + QByteArray(5 * 1024 * 1024, 'x'));
  try {
    LasFile::read(path);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::InvalidFormat);
    EXPECT_TRUE(e.text().contains(QStringLiteral("line 3 is too long"))) << e.text().toStdString();
  }
}

TEST(LasFile, MissingFileIsAnError) {
  try {
    LasFile::read(fixture("no_such_file.las"));
    FAIL();
  } catch (const AppError& e) {
    // A path that does not exist is reported as FileNotFound, not as a format error.
    EXPECT_EQ(e.number(), ErrorCode::FileNotFound);
  }
}

}  // namespace
}  // namespace qx
