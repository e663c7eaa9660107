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

TEST(BatchForms, CombineWritesOneImageAndFailsWithAMessage) {
  test::TempFolder dir;
  const QString a = dir.file("a.bmp"), b = dir.file("b.bmp"), out = dir.file("out.tif");
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(a, "BMP"));
  ASSERT_TRUE(image.scaled(24, 12).save(b, "BMP"));
  const ProgramRun ok = runProgram({"--combine", "-o", out, a, b});
  EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  QProcess tiffinfo;
  tiffinfo.start(QStringLiteral("tiffinfo"), {out});
  ASSERT_TRUE(tiffinfo.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(tiffinfo.readAllStandardOutput()).contains("Image Width: 40 Image Length: 12"));
  const ProgramRun missing = runProgram({"--combine", "-o", dir.file("other.tif"), a, dir.file("missing.tif")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.startsWith("quorlex: cannot combine: ")) << missing.err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.file("other.tif")));
  const ProgramRun noOutput = runProgram({"--combine", a});
  EXPECT_EQ(noOutput.exitCode, 2);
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

TEST(BatchForms, PrintWritesPdfWithoutDisplay) {
  test::TempFolder dir;
  QImage log(300, 2500, QImage::Format_Mono);  // 3 x 25 inches at 100 dpi
  log.fill(1);
  log.setDotsPerMeterX(3937);
  log.setDotsPerMeterY(3937);
  ASSERT_TRUE(log.save(dir.file("log.bmp"), "BMP"));
  const QString out = dir.file("log.pdf");
  const ProgramRun ok = runProgram({"--print", out, "--size", "half", dir.file("log.bmp")});
  EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  EXPECT_TRUE(ok.out.contains("pages")) << ok.out.toStdString();
  EXPECT_TRUE(test::readBytes(out).startsWith("%PDF-"));

  const QString missing = dir.file("missing.pdf");
  const ProgramRun bad = runProgram({"--print", missing, dir.file("log.bmp"), dir.file("none.tif")});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_TRUE(bad.err.contains("none.tif")) << bad.err.toStdString();
  EXPECT_FALSE(QFile::exists(missing));
}
