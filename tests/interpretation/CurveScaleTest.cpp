// The curve scales file and the curve value read-out.

#include "platform/settings/ProgramFolder.h"
#include "interpretation/CurveScale.h"
#include "interpretation/CurveValue.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;

namespace {

// Checks the curve scales file and the value read-out along a track. loadCurveScales reads
// name|left|right|leftPos|rightPos|logFlag records, rewriting the file with 21 defaults when the
// file is missing, and parseCurveScales holds the lenient per-line rules. calcValMB turns a scale
// into a ScaleLine of slope and intercept, in value per inch or in decades per inch for
// logarithmic scales. curveReadout then places a pointer's pixel x at the given dpi on that line
// and builds the captions, or reports that nothing is shown.
TEST(CurveScales, MissingFileIsWrittenWithTheDefaults) {
  TempFolder dir;
  const QString path = dir.file("QX_Scales.txt");
  const QList<CurveScale> scales = loadCurveScales(path);
  ASSERT_EQ(scales.size(), 21);

  const QByteArray bytes = readBytes(path);
  // The written defaults keep their own text, such as 2000 and 140, while the loaded values are
  // reformatted to two decimals. A flag of 1 reads as Logarithmic.
  EXPECT_TRUE(bytes.startsWith("Gamma Ray|0.00|150.00|0.00|2.50|0\r\nSP 1|-120.00|30.00|0.00|2.50|0\r\n"));
  EXPECT_TRUE(bytes.endsWith("Delta T 2|140|40|3.25|8.25|0\r\n\r\n"));
  // 21 records plus the closing empty line give 22 CRLFs.
  EXPECT_EQ(bytes.count("\r\n"), 22);
  EXPECT_TRUE(bytes.contains("\r\nResistivity Log|0.20|2000|3.25|8.25|1\r\n"));
  EXPECT_TRUE(bytes.contains("\r\nDelta Rho 3|-0.05|4.50|3.25|5.75|0\r\n"));

  EXPECT_EQ(scales[0], (CurveScale{"Gamma Ray", "0.00", "150.00", "0.00", "2.50", "Linear"}));
  EXPECT_EQ(scales[5], (CurveScale{"Conductivity", "1000.00", "0.00", "3.25", "8.25", "Linear"}));
  EXPECT_EQ(scales[6], (CurveScale{"Resistivity Log", "0.20", "2000.00", "3.25", "8.25", "Logarithmic"}));
  EXPECT_EQ(scales[20].scaleName, QStringLiteral("Delta T 2"));
  EXPECT_EQ(curveNames(scales).mid(13, 3), (QStringList{"Bulk Density 2", "Delta Rho 1", "Delta Rho 2"}));

  // Deleting the file writes the same defaults again; the program folder's file is used at start.
  QFile::remove(path);
  // Recreating the file from the same defaults gives identical bytes.
  EXPECT_EQ(loadCurveScales(path), scales);
  EXPECT_EQ(readBytes(path), bytes);
  EXPECT_EQ(curveScalesPath(), programFile(QStringLiteral("QX_Scales.txt")));
}

TEST(CurveScales, MalformedLinesAreSkippedOrReadLeniently) {
  // Lines may end in CRLF, LF or CR alone. A line with fewer than six bar-separated fields is
  // skipped, and fields after the sixth are ignored.
  const QString text = QStringLiteral(
      "Curve scales of the north field\r\n"
      "Short|1|2|3|4\n"
      "Extra|1|2|3|4|0|ignored|fields\r"
      "Words|ten|2abc|-|.5|log\r\n"
      "Log flag|1|2|3|4|2\n"
      "Zero flag|1|2|3|4|0.0\n"
      "|||||\n"
      "\n");
  const QList<CurveScale> scales = parseCurveScales(text);
  // Numbers are read from their leading digits, so ten and - become 0 and 2abc becomes 2. Any flag
  // other than zero, 2 included, means Logarithmic. A text flag such as log reads as Linear, and a
  // line of empty fields still gives a record.
  const QList<CurveScale> expected = {
      {"Extra", "1.00", "2.00", "3.00", "4.00", "Linear"},
      {"Words", "0.00", "2.00", "0.00", "0.50", "Linear"},
      {"Log flag", "1.00", "2.00", "3.00", "4.00", "Logarithmic"},
      {"Zero flag", "1.00", "2.00", "3.00", "4.00", "Linear"},
      {"", "0.00", "0.00", "0.00", "0.00", "Linear"},
  };
  EXPECT_EQ(scales, expected);
}

TEST(CurveScales, FileWithoutRecordsGivesAnEmptyListAndIsKept) {
  TempFolder dir;
  const QString path = dir.file("QX_Scales.txt");
  writeBytes(path, "Gamma Ray 0 150\r\nno records here\r\n");
  // When no line holds a record the file is kept as it is rather than replaced with the defaults.
  EXPECT_TRUE(loadCurveScales(path).isEmpty());
  EXPECT_EQ(readBytes(path), QByteArray("Gamma Ray 0 150\r\nno records here\r\n"));
  // A folder in the file's place cannot be read or replaced: empty table, no crash.
  EXPECT_TRUE(loadCurveScales(dir.path()).isEmpty());
}

TEST(CurveValues, ReadOutFollowsLinearAndLogarithmicScales) {
  struct Case {
    const char* name;
    double left, right, leftPos, rightPos;
    bool log;
    double pointerX, dpi;
    const char* valueCaption;
    const char* inchCaption;
  };
  // The value is slope × inches + intercept, with inches = pointerX / dpi. For Gamma Ray that is
  // 60 × 250 / 200 = 75. On the log scale 0.2 to 2000 spans four decades over 5 in, and 5.75 in is
  // 2.5 in from the left, so the reading is 0.2 × 10^2 = 20.
  const Case cases[] = {
      // The pointer is read where it is: the track's edge lines and middle line read their values.
      {"Gamma Ray", 0, 150, 0, 2.5, false, 250, 200, "Gamma Ray =75.00", "Mouse @=1.25 in"},
      {"Gamma Ray", 0, 150, 0, 2.5, false, 0, 200, "Gamma Ray =0.00", "Mouse @=0.00 in"},
      {"Gamma Ray", 0, 150, 0, 2.5, false, 500, 200, "Gamma Ray =150.00", "Mouse @=2.50 in"},
      {"Resistivity Log", 0.2, 2000, 3.25, 8.25, true, 1150, 200, "Resistivity Log =20.00", "Mouse @=5.75 in"},
      {"Resistivity Log", 0.2, 2000, 3.25, 8.25, true, 650, 200, "Resistivity Log =0.20", "Mouse @=3.25 in"},
      {"Delta T 1", 500, 100, 3.25, 8.25, false, 1150, 200, "Delta T 1 =300.00", "Mouse @=5.75 in"},
      {"", 0, 150, 0, 2.5, false, 100, 100, "Val =60.00", "Mouse @=1.00 in"},
      {"Zero left", 0, 100, 0, 1, true, 100, 100, "Zero left =100.00", "Mouse @=1.00 in"},  // log of 0 reads 0
      // Beyond the track the value is not made up from the scale's line.
      {"Gamma Ray", 0, 150, 0, 2.5, false, 598, 200, "Gamma Ray = outside the scale", "Mouse @=2.99 in"},
      {"Gamma Ray", 0, 150, 0, 2.5, false, 501, 200, "Gamma Ray = outside the scale", "Mouse @=2.50 in"},
      {"Delta T 1", 500, 100, 3.25, 8.25, false, 640, 200, "Delta T 1 = outside the scale", "Mouse @=3.20 in"},
  };
  // Every case here is shown, including those outside the track, where the value caption says so
  // instead of giving a number.
  for (const Case& c : cases) {
    const ScaleLine line = calcValMB(c.left, c.right, c.leftPos, c.rightPos, c.log);
    const CurveReadout r = curveReadout(line, c.log, QString::fromUtf8(c.name), c.pointerX, c.dpi);
    EXPECT_TRUE(r.shown) << c.valueCaption;
    EXPECT_EQ(r.valueCaption, QString::fromUtf8(c.valueCaption));
    EXPECT_EQ(r.inchCaption, QString::fromUtf8(c.inchCaption));
  }
  // The string overload parses the four texts first. 150 over 2.5 in gives a slope of 60.
  const ScaleLine gamma = calcValMB(QStringLiteral("0.00"), QStringLiteral("150.00"), QStringLiteral("0"),
                                    QStringLiteral("2.50"), false);
  EXPECT_DOUBLE_EQ(gamma.slope, 60.0);
  EXPECT_DOUBLE_EQ(gamma.intercept, 0.0);
}

TEST(CurveValues, ScaleThatCannotBeComputedSwitchesTheReadOutOff) {
  for (bool log : {false, true}) {
    // Equal left and right positions leave no width to divide by, so both terms take the -999.25
    // marker and the line is inactive.
    const ScaleLine line = calcValMB(0, 150, 2.5, 2.5, log);
    EXPECT_EQ(line.slope, -999.25);
    EXPECT_EQ(line.intercept, -999.25);
    EXPECT_FALSE(line.active());
    const CurveReadout r = curveReadout(line, log, QStringLiteral("Gamma Ray"), 248, 200);
    EXPECT_FALSE(r.shown);
    EXPECT_TRUE(r.valueCaption.isEmpty());
    EXPECT_TRUE(r.inchCaption.isEmpty());
  }
  EXPECT_FALSE(ScaleLine().active());  // nothing chosen yet
  // A resolution of 0 cannot turn pixels into inches, so nothing is shown.
  EXPECT_FALSE(curveReadout(calcValMB(0, 150, 0, 2.5, false), false, "GR", 10, 0).shown);  // no resolution
  // Powers as large as 51 or as small as -51 read as 0, not as a huge or tiny number.
  EXPECT_EQ(antiLog10(51), 0.0);
  EXPECT_EQ(antiLog10(-51), 0.0);
  EXPECT_DOUBLE_EQ(antiLog10(2), 100.0);
  EXPECT_EQ(valueToolCaption(QStringLiteral("Gamma Ray")), QStringLiteral("Gamma Ray="));
}

}  // namespace
