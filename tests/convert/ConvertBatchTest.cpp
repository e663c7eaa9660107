// "quorlex --convert": one line per file, the others converted after a failure, and the
// exit codes.

#include "convert/ConvertBatch.h"
#include "platform/imaging/FileFormat.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace qx {
namespace {

// Path of a LAS fixture inside the test data folder.
QString fixture(const char* name) { return QStringLiteral(QX_TEST_DATA_DIR "/las/") + QLatin1String(name); }

struct Outcome {
  // -1 stays only if no Outcome values are filled in; quorlex always fills rc from the process.
  int rc = -1;
  QString out, err;
};

// Runs the built program with the given arguments, waiting up to 120000 ms (two minutes), and
// returns its exit code and both output streams as UTF-8.
Outcome quorlex(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(QX_PROGRAM), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(ConvertBatch, OneLinePerFileAndNonZeroWhenAnyFailed) {
  test::TempFolder dir;
  for (const char* name : {"sample.las", "not_a_las_file.las", "sample_2.0_wrapped.las"})
    QFile::copy(fixture(name), dir.file(QLatin1String(name)));
  // The four inputs are a good file, a non-LAS file, a path never created and a second good file.
  // The order matters, because the output lines follow it.
  const Outcome r = quorlex({"--convert", "--dpi", "100", "--compression", "packbits", "--converter-dir",
                         QStringLiteral(QX_CONVERTER_DIR), dir.file("sample.las"), dir.file("not_a_las_file.las"),
                         dir.file("missing.las"), dir.file("sample_2.0_wrapped.las")});
  EXPECT_EQ(r.rc, ConvertExit::SomeFailed);
  // Standard output holds one "source -> target" line for each success, in argument order;
  // failures never appear there.
  EXPECT_EQ(r.out, dir.file("sample.las") + " -> " + dir.file("sample.tif") + "\n" + dir.file("sample_2.0_wrapped.las") +
                       " -> " + dir.file("sample_2.0_wrapped.tif") + "\n");
  // Lines of the program's own (Qt may add notes of its own on standard error).
  QStringList errors = r.err.trimmed().split(u'\n');
  // Only lines starting with the temporary folder's path are the program's own per-file errors.
  errors.removeIf([&](const QString& line) { return !line.startsWith(dir.path()); });
  ASSERT_EQ(errors.size(), 2) << r.err.toStdString();
  EXPECT_TRUE(errors[0].startsWith(dir.file("not_a_las_file.las") + ": ")) << r.err.toStdString();
  EXPECT_TRUE(errors[0].endsWith(": not a LAS file: it does not begin with a ~V section")) << r.err.toStdString();
  // A file that does not exist gets its own message and does not stop the files after it.
  EXPECT_EQ(errors[1], dir.file("missing.las") + ": the file does not exist");
  EXPECT_FALSE(QFile::exists(dir.file("not_a_las_file.tif")));
}

TEST(ConvertBatch, OutputNameAndMissingConverter) {
  test::TempFolder dir;
  // "-o" names the output file directly instead of deriving it from the input name.
  const Outcome ok = quorlex({"--convert", "--converter-dir", QStringLiteral(QX_CONVERTER_DIR), "-o", dir.file("o.tif"),
                          fixture("1001178549.las")});
  EXPECT_EQ(ok.rc, 0) << ok.err.toStdString();
  EXPECT_TRUE(QFile::exists(dir.file("o.tif")));

  const Outcome missing = quorlex({"--convert", "--converter-dir", dir.path(), "-o", dir.file("p.tif"), fixture("sample.las")});
  EXPECT_EQ(missing.rc, ConvertExit::ConverterMissing);
  // With no library in the folder, the error uses the converter-missing prefix and number 53, as
  // in the converterErrorText test.
  EXPECT_TRUE(missing.err.contains(kConverterMissingPrefix + "53: File not found: ")) << missing.err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.file("p.tif")));

  // "lzw" is not an accepted name (compressionCode gives 0 for it), so the program exits with 2 as
  // a usage error.
  const Outcome usage = quorlex({"--convert", "--compression", "lzw", fixture("sample.las")});
  EXPECT_EQ(usage.rc, 2);
}

TEST(ConvertBatch, CompressionNames) {
  EXPECT_EQ(compressionCode("G4"), 4);
  EXPECT_EQ(compressionCode("packbits"), 32773);
  EXPECT_EQ(compressionCode("None"), 1);
  EXPECT_EQ(compressionCode("lzw"), 0);
  // The window hands its choice to the command line by name: each code comes back whole.
  for (int code : {1, 4, 32773}) EXPECT_EQ(compressionCode(compressionName(code)), code);
}

}  // namespace
}  // namespace qx
