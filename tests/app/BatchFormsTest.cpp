// The batch forms of the real program: they print and exit without a window, so they
// run without any display at all.

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qx;

namespace {

struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
};

ProgramRun runProgram(const QStringList& arguments, const QString& folder = {}) {
  QProcess process;
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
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

// What a folder holds: each name with the sha256 of a file's bytes, the target of a link
// or the kind of anything else.
QStringList folderState(const QString& folder) {
  QStringList state;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    QString what = QStringLiteral("not a file");
    if (f.isSymLink())
      what = "-> " + f.symLinkTarget();
    else if (f.isFile())
      what = QCryptographicHash::hash(test::readBytes(f.filePath()), QCryptographicHash::Sha256).toHex();
    state << f.fileName() + QStringLiteral(": ") + what;
  }
  return state;
}

// A folder of the files a user keeps: two images, a markup table, a LAS file with the
// scan of the same well beside it, a FIFO, and links to some of them.
class HostileBatchRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    ASSERT_TRUE(image.save(dir.file("a.bmp"), "BMP"));
    ASSERT_TRUE(image.scaled(20, 30).save(dir.file("b.bmp"), "BMP"));
    // At a million dots per inch a gap of 1000 inches is a billion rows.
    image.setDotsPerMeterX(39370078);
    image.setDotsPerMeterY(39370078);
    ASSERT_TRUE(image.save(dir.file("fine.bmp"), "BMP"));
    test::writeBytes(dir.file("t.lmu"), "~Header\r\nUse|Type|Shallow Depth\r\n~Markup Data\r\n1|Top|10|\r\n");
    test::writeBytes(dir.file("well.las"), "~Version\nVERS. 2.0:\nWRAP. NO:\n~Well\nSTRT.FT 100:\nSTOP.FT 101:\n"
                                            "STEP.FT 0.5:\nNULL. -999.25:\n~Curve\nDEPT.FT :\nGR.GAPI :\n~A\n"
                                            "100 50\n100.5 60\n101 70\n");
    test::writeBytes(dir.file("well.tif"), QByteArray(4096, 'S'));  // the scan of the same well
    ASSERT_TRUE(QFile::link("a.bmp", dir.file("link.pdf")));
    ASSERT_TRUE(QFile::link("a.bmp", dir.file("link.las")));
    ASSERT_TRUE(QFile::link("well.las", dir.file("link.tif")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe.tif")).constData(), 0600), 0);
    // A JPEG of 797 bytes whose header claims 65500 x 65500 pixels.
    QImage small(16, 16, QImage::Format_Grayscale8);
    small.fill(255);
    ASSERT_TRUE(small.save(dir.file("tiny.jpg"), "JPG"));
    QByteArray jpeg = test::readBytes(dir.file("tiny.jpg"));
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int k : {5, 7}) jpeg[sof + k] = char(0xFF), jpeg[sof + k + 1] = char(0xDC);
    test::writeBytes(dir.file("huge.jpg"), jpeg);
    QFile::remove(dir.file("tiny.jpg"));
    test::writeBytes(dir.file("short.tif"), shortStripTiff());
  }

  // An uncompressed 1-bit TIFF of 64 x 4 pixels in two strips of two rows, each strip
  // given 8 of the 16 bytes its rows take, with more bytes after them in the file.
  static QByteArray shortStripTiff() {
    QByteArray b("II*\0", 4);
    auto u16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
    const quint32 offsets = 8 + 2 + 9 * 12 + 4, counts = offsets + 8, pixels = counts + 8;
    u32(8);
    const struct { quint16 tag, type; quint32 count, value; } entries[] = {
        {256, 4, 1, 64}, {257, 4, 1, 4}, {258, 3, 1, 1}, {259, 3, 1, 1}, {262, 3, 1, 0},
        {273, 4, 2, offsets}, {277, 3, 1, 1}, {278, 4, 1, 2}, {279, 4, 2, counts},
    };
    u16(quint16(std::size(entries)));
    for (const auto& e : entries) {
      u16(e.tag), u16(e.type), u32(e.count);
      if (e.type == 3) u16(quint16(e.value)), u16(0); else u32(e.value);
    }
    u32(0);
    u32(pixels), u32(pixels + 8);  // the strips' places
    u32(8), u32(8);                // and their bytes
    return b + QByteArray(64, '\x0F');
  }
  test::TempFolder dir;
};

}  // namespace

TEST_F(HostileBatchRuns, InputsAndExistingFilesAreKeptWithAMessage) {
  const QStringList digitize = {"--scale", "Gamma Ray", "--from", "1", "--to", "2", "--step", "0.1"};
  const struct {
    QStringList args;
    int exitCode;
    const char* message;
  } cases[] = {
      // An output that is an input, by its own name or through a link.
      {{"--markup", "t.lmu", "-o", "t.lmu", "a.bmp"}, 1, "is one of the input files"},
      {{"--markup", "t.lmu", "-o", "a.bmp", "a.bmp"}, 1, "is one of the input files"},
      {{"--combine", "-o", "b.bmp", "a.bmp", "b.bmp"}, 1, "is one of the input files"},
      {{"--splice", "-o", "./a.bmp", "a.bmp"}, 1, "is one of the input files"},
      {{"--print", "link.pdf", "a.bmp"}, 1, "is one of the input files"},
      {{"--convert", "-o", "link.tif", "well.las"}, 1, "is the input file itself"},
      {QStringList{"--digitize", "a.bmp", "-o", "link.las"} + digitize, 1, "is one of the input files"},
      // The PDF's name forgotten: the first image is not taken for it.
      {{"--print", "a.bmp", "b.bmp"}, 2, "a name ending in .pdf"},
      // An existing file the form did not write.
      {{"--convert", "well.las"}, 1, "well.tif exists and is kept; --overwrite replaces it"},
      {{"--combine", "-o", "b.bmp", "a.bmp"}, 1, "b.bmp exists and is kept"},
      {{"--splice", "-o", "well.tif", "a.bmp"}, 1, "well.tif exists and is kept"},
      // What is not a regular file is not read.
      {{"--info", "pipe.tif"}, 1, "pipe.tif is not a regular file"},
      {{"--combine", "-o", "new.bmp", "a.bmp", "pipe.tif"}, 1, "pipe.tif is not a regular file"},
      {{"--print", "new.pdf", "pipe.tif"}, 1, "pipe.tif is not a regular file"},
      {{"--markup", "pipe.tif", "-o", "new.bmp", "a.bmp"}, 1, "pipe.tif is not a regular file"},
      {QStringList{"--digitize", "pipe.tif", "-o", "new.las"} + digitize, 1, "pipe.tif is not a regular file"},
      {{"--splice", "-o", "new.tif", "pipe.tif"}, 1, "pipe.tif is not a regular file"},
      {{"--convert", "pipe.tif"}, 1, "not a regular file"},
      // A TIFF the loader refuses as damaged is refused by every form.
      {{"--combine", "-o", "new.bmp", "short.tif"}, 1, "short.tif is damaged"},
      {{"--print", "new.pdf", "short.tif"}, 1, "short.tif is damaged"},
      // An output of a kind the form does not write.
      {{"--splice", "-o", "new.jpg", "a.bmp"}, 1, "must end in .tif or .tiff"},
      {{"--splice", "-o", "new.pdf", "a.bmp"}, 1, "must end in .tif or .tiff"},
      {{"--markup", "t.lmu", "-o", "new.tif", "a.bmp"}, 1, "must end in .bmp"},
      {{"--markup", "t.lmu", "-o", "new.txt", "a.bmp"}, 1, "must end in .bmp"},
      // Sizes no memory holds are refused before a pixel is read or the canvas is made.
      {{"--splice", "-o", "new.tif", "a.bmp", "huge.jpg"}, 1, "huge.jpg"},
      {{"--splice", "--gap", "1000", "-o", "new.tif", "fine.bmp", "fine.bmp", "fine.bmp"}, 1,
       "the spliced image"},
  };
  for (const auto& c : cases) {
    const std::string what = c.args.join(' ').toStdString();
    const QStringList before = folderState(dir.path());
    const ProgramRun run = runProgram(c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << what << "\n" << run.err.toStdString();
    EXPECT_EQ(folderState(dir.path()).join('\n').toStdString(), before.join('\n').toStdString()) << what;
  }
}

TEST_F(HostileBatchRuns, OverwriteReplacesAnExistingOutput) {
  const QByteArray old = test::readBytes(dir.file("b.bmp"));
  const ProgramRun kept = runProgram({"--combine", "-o", "b.bmp", "a.bmp"}, dir.path());
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(test::readBytes(dir.file("b.bmp")), old);
  const ProgramRun replaced = runProgram({"--combine", "--overwrite", "-o", "b.bmp", "a.bmp"}, dir.path());
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
  EXPECT_EQ(QImage(dir.file("b.bmp")).size(), QSize(40, 60));
  // Not even --overwrite lets an output replace an input.
  const ProgramRun input = runProgram({"--combine", "--overwrite", "-o", "a.bmp", "a.bmp", "b.bmp"}, dir.path());
  EXPECT_EQ(input.exitCode, 1);
  EXPECT_EQ(QImage(dir.file("a.bmp")).size(), QSize(40, 60));
}

// --info reports a pipe among its files and goes on with the rest; the run still fails.
TEST_F(HostileBatchRuns, InfoGoesOnPastAPipe) {
  const ProgramRun run = runProgram({"--info", "pipe.tif", "a.bmp"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("pipe.tif is not a regular file")) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("width: 40")) << run.out.toStdString();
}

TEST_F(HostileBatchRuns, VanishingPrintScaleFitsOnOnePage) {
  const ProgramRun run = runProgram({"--print", "tiny.pdf", "--size", "1e-300", "a.bmp"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "tiny.pdf: 1 pages\n");
}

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
