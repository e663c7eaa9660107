// The batch forms of the real program: they print and exit without a window, so they
// run without any display at all.

#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qx;

namespace {

struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
};

ProgramRun runProgram(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(QX_PROGRAM), arguments);
  ProgramRun run;
  if (!process.waitForFinished(60000)) return run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST(BatchForms, HelpVersionAndWrongOptionsNeedNoDisplay) {
  const ProgramRun help = runProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.startsWith("Usage: quorlex")) << help.out.toStdString();
  const ProgramRun version = runProgram({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, QStringLiteral("quorlex %1\n").arg(QStringLiteral(QUORLEX_VERSION)));
  const ProgramRun wrong = runProgram({"--nonsense"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_TRUE(wrong.out.isEmpty());
  EXPECT_TRUE(wrong.err.startsWith("quorlex: unknown option --nonsense")) << wrong.err.toStdString();
}

TEST(BatchForms, InfoErrorsGoToBothStreams) {
  test::TempFolder dir;
  const QString good = dir.file("good.bmp");
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(good, "BMP"));
  const QString missing = dir.file("missing.tif");
  const ProgramRun info = runProgram({"--info", good, missing});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_TRUE(info.out.contains("file: " + good + "\nformat: ")) << info.out.toStdString();
  EXPECT_TRUE(info.out.contains("\nannotations: 0\n"));
  EXPECT_TRUE(info.out.contains("file: " + missing + "\nerror: "));
  EXPECT_TRUE(info.err.startsWith(missing + ": Error opening image file.")) << info.err.toStdString();
  EXPECT_FALSE(info.err.contains(good));
}

TEST(BatchForms, MarkupFailuresExitNonZeroWithAMessage) {
  test::TempFolder dir;
  const QString bmp = dir.file("log.bmp"), lmu = dir.file("table.lmu"), out = dir.file("out.bmp");
  QImage image(40, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(bmp, "BMP"));
  test::writeBytes(lmu, "~Header\r\nUse|Type|Shallow Depth\r\n~Markup Data\r\n1|Top|10|\r\n");
  // A BMP holds no depth index; a table that does not exist cannot be read.
  const ProgramRun noIndex = runProgram({"--markup", lmu, "-o", out, bmp});
  EXPECT_EQ(noIndex.exitCode, 1);
  EXPECT_TRUE(noIndex.out.isEmpty());
  EXPECT_TRUE(noIndex.err.contains("has no depth index")) << noIndex.err.toStdString();
  const ProgramRun noTable = runProgram({"--markup", dir.file("none.lmu"), "-o", out, bmp});
  EXPECT_EQ(noTable.exitCode, 1);
  EXPECT_TRUE(noTable.err.contains("is not a valid Quorlex Log Markup data file")) << noTable.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
  const ProgramRun usage = runProgram({"--markup", lmu, bmp});
  EXPECT_EQ(usage.exitCode, 2);
}

}  // namespace
