// Working off a conversion list: with the real converter library, and with scripted
// outcomes for cancels, failures and a missing converter.

#include "convert/ConversionRun.h"
#include "convert/ConverterLocation.h"
#include "convert/PDStoTIFF.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace qx {
namespace {

// Joins the fixture name onto the LAS fixture folder; QX_TEST_DATA_DIR is a string literal, so the
// folder part is built at compile time.
QString fixture(const char* name) { return QStringLiteral(QX_TEST_DATA_DIR "/las/") + QLatin1String(name); }
// The converter folder always ends in "/", as do the other folders these tests hand to PDStoTIFF
// and inProcessConverter.
const QString kConverterDir = QStringLiteral(QX_CONVERTER_DIR "/");

// A folder with copies of LAS fixtures, a list of them, and the targets.
struct Batch {
  // Every source and target lives in this temporary folder, so each test starts with an empty
  // folder of its own.
  test::TempFolder folder;
  // The list runConversionList works through; the run edits its rows in place.
  ConversionList list;
  // Lists the copy under the name "as", or under the fixture's own name when "as" is empty. The
  // target is the name up to its first '.' plus ".tif", so "sample_2.0_wrapped.las" would give
  // "sample_2.tif"; the test renames it "wrapped.LAS" so the target is "wrapped.tif".
  void add(const char* fixtureName, const QString& as = {}) {
    const QString name = as.isEmpty() ? QLatin1String(fixtureName) : as;
    const QString source = folder.file(name);
    // A null fixture name still adds a row, but its source file is never written.
    if (fixtureName) QFile::copy(fixture(fixtureName), source);
    list.rows.append({source, folder.file(name.section(u'.', 0, 0) + QStringLiteral(".tif"))});
  }
};

TEST(PDStoTIFF, ConvertsThroughTheLibraryAndExplainsFailures) {
  test::TempFolder folder;
  PDStoTIFF good(kConverterDir);
  EXPECT_TRUE(good.TIFConverterAvailable());
  good.InputFileSpec = fixture("sample.las");
  good.OutputFileSpec = folder.file(QStringLiteral("s.tif"));
  // Resolution and compression code are set before Convert; 4 is the code compressionCode gives
  // for "G4".
  good.Resolution = 100;
  good.CompressionType = 4;
  // On failure the converter's own text is printed, so a broken library setup shows why.
  EXPECT_TRUE(good.Convert()) << good.failure().text.toStdString();
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("s.tif"))));

  PDStoTIFF bad(kConverterDir);
  bad.InputFileSpec = fixture("not_a_las_file.las");
  bad.OutputFileSpec = folder.file(QStringLiteral("n.tif"));
  EXPECT_FALSE(bad.Convert());
  // A bad input is a plain failure and does not mark the converter as missing.
  EXPECT_FALSE(bad.failure().converterMissing);
  EXPECT_TRUE(bad.failure().text.contains(QStringLiteral("not a LAS file"))) << bad.failure().text.toStdString();

  // An output that is a link to the input is the input: it is not written over.
  const QString las = folder.file(QStringLiteral("well.las"));
  ASSERT_TRUE(QFile::copy(fixture("sample.las"), las));
  // link.tif is a symbolic link to well.las. Writing through it would overwrite the LAS file,
  // which the byte snapshot below checks.
  ASSERT_TRUE(QFile::link(las, folder.file(QStringLiteral("link.tif"))));
  const QByteArray original = test::readBytes(las);
  PDStoTIFF linked(kConverterDir);
  linked.InputFileSpec = las;
  linked.OutputFileSpec = folder.file(QStringLiteral("link.tif"));
  EXPECT_FALSE(linked.Convert());
  EXPECT_TRUE(linked.failure().text.contains(QStringLiteral("is the input file itself"))) << linked.failure().text.toStdString();
  EXPECT_EQ(test::readBytes(las), original);

  // A folder without the library, and a library without the routine.
  PDStoTIFF none(folder.path() + u'/');
  none.InputFileSpec = fixture("sample.las");
  none.OutputFileSpec = folder.file(QStringLiteral("x.tif"));
  EXPECT_FALSE(none.Convert());
  EXPECT_TRUE(none.failure().converterMissing);
  EXPECT_EQ(none.failure().number, PDStoTIFF::kLibraryNotFound);
  // A shared library without the routine: libtiff under the converter's name.
  QDir().mkpath(folder.file(QStringLiteral("other")));
  // A real shared library copied under the converter's file name loads, but has no conversion
  // routine. That gives kEntryPointNotFound, which still counts as a missing converter.
  ASSERT_TRUE(QFile::copy(QStringLiteral(QX_OTHER_LIBRARY), folder.file(QStringLiteral("other/")) + kConverterLibraryName));
  PDStoTIFF noRoutine(folder.file(QStringLiteral("other/")));
  noRoutine.InputFileSpec = fixture("sample.las");
  noRoutine.OutputFileSpec = folder.file(QStringLiteral("y.tif"));
  EXPECT_FALSE(noRoutine.Convert());
  EXPECT_EQ(noRoutine.failure().number, PDStoTIFF::kEntryPointNotFound);
  EXPECT_TRUE(noRoutine.failure().converterMissing);
  // The fields are the number, the text and the missing flag; the message puts the number first,
  // then "\r\n, ", the text and the install hint.
  EXPECT_EQ(PDStoTIFF::converterErrorText({53, QStringLiteral("File not found: x"), true}),
            QStringLiteral("PDS to TIFF converter error occurred, 53\r\n, File not found: x Make sure Plotwise 2.1 or "
                           "later is correctly installed!"));
}

TEST(ConversionRun, BadFilesAreReportedAndTheOthersConverted) {
  Batch b;
  b.add("sample.las");
  b.add("not_a_las_file.las");
  b.add("sample_2.0_wrapped.las", QStringLiteral("wrapped.LAS"));
  // "gone.las" is in the list but not on disk; the run drops it without a failure line or a
  // progress message.
  b.add(nullptr, QStringLiteral("gone.las"));  // never written: skipped without a word
  // An older file of a failing conversion's name stays whole.
  test::writeBytes(b.list.rows[1].target, "older file");
  QStringList shown;
  ConversionRunHooks hooks;
  hooks.convert = inProcessConverter(kConverterDir);
  hooks.showProgress = [&](const QString& t) { shown << t; };
  // The report's failure lines carry the source file name, and the list is cut down to the rows
  // that converted.
  const RunReport report = runConversionList(b.list, 150, 4, hooks);
  EXPECT_EQ(report.result, RunResult::SomeFailed);
  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_TRUE(report.failures[0].startsWith(QStringLiteral("not_a_las_file.las: "))) << report.failures[0].toStdString();
  // Only the two converted rows remain: the failed row and the absent file are removed from the
  // list.
  ASSERT_EQ(b.list.rows.size(), 2);
  EXPECT_EQ(b.list.rows[0].target, b.folder.file(QStringLiteral("sample.tif")));
  EXPECT_EQ(b.list.rows[1].target, b.folder.file(QStringLiteral("wrapped.tif")));
  EXPECT_EQ(test::readBytes(b.folder.file(QStringLiteral("not_a_las_file.tif"))), QByteArray("older file"));
  // Three progress messages for four rows: one for each file that exists, none for gone.las.
  ASSERT_EQ(shown.size(), 3);
  // The message names bare file names, not paths, with CRLF pairs between the parts.
  EXPECT_EQ(shown[0], QStringLiteral("Converting \r\n\r\nsample.las\r\n\r\nto\r\n\r\nsample.tif\r\n\r\nPlease wait..."
                                     "\r\n\r\n(Pres Esc to Cancel...)"));
  // conversionFailuresText joins the failure lines into one message, and each line appears in it.
  EXPECT_TRUE(conversionFailuresText(report.failures).contains(report.failures[0]));
}

TEST(ConversionRun, CancelRemovesOnlyWhatTheRunWrote) {
  Batch b;
  // The sources hold placeholder bytes, since the scripted converter never reads them.
  for (const char* name : {"a.las", "b.las", "c.las", "d.las", "e.las"}) {
    test::writeBytes(b.folder.file(QLatin1String(name)), "las");
    b.list.rows.append({b.folder.file(QLatin1String(name)), b.folder.file(QString(QLatin1String(name)).replace(".las", ".tif"))});
  }
  // e.tif exists before the run, so it must survive the cancel even though e.las is in the list.
  test::writeBytes(b.folder.file(QStringLiteral("e.tif")), "kept");  // from an earlier day
  int calls = 0;
  ConversionRunHooks hooks;
  // The scripted converter writes its output and reports success; the second argument is ignored
  // here.
  hooks.convert = [&](const ConversionJob& job, const std::function<bool()>&) {
    ++calls;
    test::writeBytes(job.output, "tif");
    return ConversionOutcome{true, {}};
  };
  // Cancel becomes true once two files are done. calls stays at 2, so the run asks before starting
  // each file.
  hooks.cancelRequested = [&] { return calls == 2; };
  const RunReport report = runConversionList(b.list, 200, 4, hooks);
  EXPECT_EQ(report.result, RunResult::Cancelled);
  EXPECT_EQ(calls, 2);
  // After a cancel the list is empty and only a.tif and b.tif, the files this run wrote, are
  // deleted.
  EXPECT_TRUE(b.list.rows.isEmpty());
  EXPECT_FALSE(QFile::exists(b.folder.file(QStringLiteral("a.tif"))));
  EXPECT_FALSE(QFile::exists(b.folder.file(QStringLiteral("b.tif"))));
  EXPECT_EQ(test::readBytes(b.folder.file(QStringLiteral("e.tif"))), QByteArray("kept"));
}

// With no library in the converter folder, the first file fails as a missing converter. The run
// stops there, empties the list and keeps the converter error in report.converter.
TEST(ConversionRun, MissingConverterStopsAndEmptiesTheList) {
  Batch b;
  b.add("sample.las");
  b.add("sample_2.0.las");
  ConversionRunHooks hooks;
  hooks.convert = inProcessConverter(b.folder.path() + u'/');  // no library there
  const RunReport report = runConversionList(b.list, 200, 4, hooks);
  EXPECT_EQ(report.result, RunResult::ConverterMissing);
  EXPECT_EQ(report.converter.number, PDStoTIFF::kLibraryNotFound);
  EXPECT_TRUE(b.list.rows.isEmpty());
}

// The viewer's way: each file in a child process of the program.
TEST(ConversionRun, ChildProcessesConvertAndReportReasons) {
  Batch b;
  b.add("sample.las");
  b.add("header_only.las");
  ConversionRunHooks hooks;
  hooks.convert = childProcessConverter(QStringLiteral(QX_PROGRAM), kConverterDir);
  // 32773 is the code compressionCode gives for "packbits".
  const RunReport report = runConversionList(b.list, 100, 32773, hooks);
  EXPECT_EQ(report.result, RunResult::SomeFailed);
  ASSERT_EQ(report.failures.size(), 1);
  // The child process hands back the reason text, which follows the source file name.
  EXPECT_EQ(report.failures[0], QStringLiteral("header_only.las: the data section (~A) is missing"))
      << report.failures[0].toStdString();
  ASSERT_EQ(b.list.rows.size(), 1);
  EXPECT_TRUE(QFile::exists(b.list.rows[0].target));

  // A converter folder without the library: the child says so and the run stops.
  Batch c;
  c.add("sample.las");
  // The child gets a folder without the library, and the run still sees ConverterMissing with
  // kLibraryNotFound.
  hooks.convert = childProcessConverter(QStringLiteral(QX_PROGRAM), c.folder.path() + u'/');
  const RunReport missing = runConversionList(c.list, 100, 4, hooks);
  EXPECT_EQ(missing.result, RunResult::ConverterMissing);
  EXPECT_EQ(missing.converter.number, PDStoTIFF::kLibraryNotFound);
  EXPECT_TRUE(missing.converter.converterMissing);

  // A program that dies: the file fails, the viewer goes on.
  Batch d;
  d.add("sample.las");
  // /bin/false exits without converting. That counts as an ordinary failure of the file, not a
  // missing converter, and the row leaves the list.
  hooks.convert = childProcessConverter(QStringLiteral("/bin/false"), kConverterDir);
  const RunReport died = runConversionList(d.list, 100, 4, hooks);
  EXPECT_EQ(died.result, RunResult::SomeFailed);
  EXPECT_TRUE(d.list.rows.isEmpty());
}

}  // namespace
}  // namespace qx
