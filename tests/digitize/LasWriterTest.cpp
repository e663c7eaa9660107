// The LAS 2.0 writer: sections, items and data that a strict reader accepts, unique
// mnemonics, missing values, and a write that leaves nothing behind when it fails.

#include "LasReading.h"
#include "digitize/LasWriter.h"
#include "platform/core/AppError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qx::digitize {
namespace {

// Builds a log that exercises the writer's edge cases: a null value and a real zero, two curves
// both named GR, a mnemonic and unit containing spaces, a curve with no description, and a well
// name containing a colon.
LasLog sampleLog() {
  LasLog log;
  log.wellName = QStringLiteral("Scorpio E1: main hole");
  log.depthUnit = QStringLiteral("M");
  log.depths = {100.0, 100.05, 100.1, 100.15};
  log.curves.push_back({QStringLiteral("GR"), QStringLiteral("GAPI"), QStringLiteral("Gamma Ray"), {12.5, -999.25, 140.125, 0.0}});
  log.curves.push_back({QStringLiteral("GR"), QStringLiteral("GAPI"), QStringLiteral("Gamma Ray"), {1, 2, 3, 4}});
  log.curves.push_back({QStringLiteral("ILD deep"), QStringLiteral("OHM M"), {}, {0.0123, 2000, 20, 0.2}});
  log.source = QStringLiteral("log.tif");
  return log;
}

TEST(LasWriter, WritesEverySectionAStrictReaderAccepts) {
  const test::LasRead r = test::readLas(lasText(sampleLog()));
  ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  // The P section is expected even though the sample log sets no parameters.
  EXPECT_EQ(r.sections, (QStringList{"V", "W", "C", "P", "A"}));
  EXPECT_EQ(r.version.value("VERS"), "2.0");
  EXPECT_EQ(r.version.value("WRAP"), "NO");
  // Depths are written with a fixed number of decimals, here four, so 100.0 reads "100.0000".
  EXPECT_EQ(r.well.value("STRT"), "100.0000");
  EXPECT_EQ(r.well.value("STOP"), "100.1500");
  EXPECT_EQ(r.well.value("STEP"), "0.0500");
  EXPECT_EQ(r.wellUnits.value("STEP"), "M");
  EXPECT_EQ(r.well.value("NULL"), "-999.25");
  EXPECT_EQ(r.well.value("WELL"), "Scorpio E1; main hole");  // no colon inside the data
  for (const char* item : {"COMP", "FLD", "LOC", "UWI", "API"}) EXPECT_TRUE(r.well.contains(item)) << item;
  // The repeated GR becomes GR_1, and the spaces in "ILD deep" and "OHM M" become underscores.
  EXPECT_EQ(r.curves, (QStringList{"DEPT", "GR", "GR_1", "ILD_deep"}));
  EXPECT_EQ(r.curveUnits, (QStringList{"M", "GAPI", "GAPI", "OHM_M"}));
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_DOUBLE_EQ(r.rows[1][0], 100.05);
  EXPECT_DOUBLE_EQ(r.rows[1][1], -999.25);
  EXPECT_DOUBLE_EQ(r.rows[2][1], 140.125);
  EXPECT_DOUBLE_EQ(r.rows[0][3], 0.0123);  // small values keep their digits
}

// The decimal count grows with the step's precision: four for ordinary steps, five for 0.00025,
// and eight for a step like 1/3 that has no finite decimal form.
TEST(LasWriter, DepthDecimalsShowTheStep) {
  EXPECT_EQ(depthDecimals(0.5), 4);
  EXPECT_EQ(depthDecimals(0.1524), 4);
  EXPECT_EQ(depthDecimals(0.00025), 5);
  EXPECT_EQ(depthDecimals(1.0 / 3), 8);
}

TEST(LasWriter, RefusesLogsItCannotWriteAndKeepsTheOldFile) {
  test::TempFolder dir;
  const QString path = dir.file("out.las");
  test::writeBytes(path, "old");
  LasLog broken = sampleLog();
  // Leaves the second curve one value short of the four depths.
  broken.curves[1].values.pop_back();
  EXPECT_THROW(writeLas(broken, path), AppError);
  LasLog empty = sampleLog();
  empty.curves.clear();
  EXPECT_THROW(writeLas(empty, path), AppError);
  // Neither refused write touched the existing file.
  EXPECT_EQ(test::readBytes(path), "old");
  EXPECT_THROW(writeLas(sampleLog(), dir.file("no/such/folder/out.las")), AppError);
  writeLas(sampleLog(), path);
  EXPECT_TRUE(test::readLas(test::readBytes(path)).error.isEmpty());
  // Hidden files are listed too, so no temporary file may be left beside out.las after the failed
  // and successful writes.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.las"});
}

}  // namespace
}  // namespace qx::digitize
