// What a save of a workspace pane keeps, tried through the workspace as the user does it
// (open, change, save, open again): annotations in the TIFF tag and in side files,
// annotations that could not be read, other files that a save would replace, temporary
// files of saves that were killed, and files reached through symbolic links.

#include "workspace/ClipboardExchange.h"
#include "workspace/SaveChanges.h"
#include "imagefiles/SaveDialog.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"
#include "support/TestSupport.h"
#include "workspace/WorkspaceFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QClipboard>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qx::test {
namespace {

const QString kNotRead = QStringLiteral("Annotations Not Read");

AnnObject rectAt(double x) {
  AnnObject o;
  o.kind = AnnKind::Rectangle;
  o.points = QPolygonF(QRectF(x, 4, 12, 9));
  o.pen = Qt::red;
  return o;
}

// Sets a file's modification time that many seconds into the past (links themselves).
void age(const QString& path, int seconds) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class SavedDataTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    resetAnnotationNote();
  }

  // An image file of any format the save dialog offers.
  QString makeFile(const QString& name, int format, int bits) {
    const QString path = dir.file(name);
    imageio::save(patternRaster(60, 90, bits), path, format, bits);
    return path;
  }
  void open(const QString& path) {
    ASSERT_EQ(loadSet({path}), 1);
    ASSERT_TRUE(ws->pane(0)->hasImage());
  }
  // Draws a rectangle on the current pane, as the annotation tools do.
  void draw(double x = 5) {
    ws->currentPane()->annotations().append(rectAt(x));
    ws->currentPane()->document()->setChanged(true);
  }
  // The frame's Save (saveAs off) and Save As (on) of the current pane.
  SaveResult save(bool saveAs = false) {
    return savePane(*ws, ws->currentIndex(), paneSaveRequest(*ws, ws->currentIndex(), saveAs), *settings);
  }
  QStringList titles() const { return prompts->titles(); }
  int count(const QString& title) const { return int(titles().count(title)); }
};

// --- annotations are read back ------------------------------------------------------------

struct FormatCase {
  const char* name;
  int format;
  int bits;
  bool tiff;
};

class AnnotationsReopen : public SavedDataTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AnnotationsReopen, DrawnObjectsSurviveSaveQuitAndReopen) {
  const FormatCase& c = GetParam();
  const QString path = makeFile(QString::fromLatin1(c.name), c.format, c.bits);
  open(path);
  draw();
  ASSERT_TRUE(save().written());
  EXPECT_EQ(QFileInfo::exists(annotationSideFile(path)), !c.tiff);

  open(path);
  ASSERT_EQ(ws->pane(0)->annotations().count(), 1);
  EXPECT_EQ(ws->pane(0)->annotations().objects()[0], rectAt(5));
  EXPECT_EQ(count(kNotRead), 0);

  // A later save of the reopened image (another change) keeps them.
  ws->pane(0)->document()->setChanged(true);
  ASSERT_TRUE(save().written());
  open(path);
  EXPECT_EQ(ws->pane(0)->annotations().count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, AnnotationsReopen,
                         ::testing::Values(FormatCase{"g4.tif", FileFormat::TiffG4, 1, true},
                                           FormatCase{"grey.tif", FileFormat::TiffPackBits, 8, true},
                                           FormatCase{"grey.bmp", FileFormat::BmpWindows, 8, false},
                                           FormatCase{"grey.jpg", FileFormat::JpegGrey, 8, false}),
                         [](const auto& info) { return QString::fromLatin1(info.param.name).replace('.', '_').toStdString(); });

// --- annotations that cannot be read ------------------------------------------------------

struct UnreadCase {
  const char* name;
  const char* image;  // .tif: kept in the tag; else in the side file
  QByteArray stored;
};

class UnreadAnnotationsKept : public SavedDataTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadAnnotationsKept, OpeningSaysSoAndSavingKeepsThemUnlessReplaced) {
  const UnreadCase& c = GetParam();
  const bool tiff = QString::fromLatin1(c.image).endsWith(".tif");
  const QString path = makeFile(QString::fromLatin1(c.image), tiff ? FileFormat::TiffG4 : FileFormat::BmpWindows,
                                tiff ? 1 : 8);
  const QString storedIn = tiff ? path : annotationSideFile(path);
  if (tiff)
    imageio::writeAnnotationTag(path, c.stored);
  else
    writeBytes(storedIn, c.stored);
  const auto stored = [&] { return tiff ? imageio::readAnnotationTag(path) : readBytes(storedIn); };

  open(path);
  ASSERT_EQ(titles(), QStringList({kNotRead}));
  EXPECT_TRUE(prompts->texts()[0].contains(fileNameOf(storedIn))) << prompts->texts()[0].toStdString();
  EXPECT_TRUE(ws->pane(0)->annotations().isEmpty());

  // A save of the changed image keeps them as stored, without a question.
  prompts->clear();
  ws->pane(0)->mutableBitmap().setPixelIndex(0, 0, 0);
  ws->pane(0)->bitmapChanged();
  ws->pane(0)->document()->setChanged(true);
  ASSERT_TRUE(save().written());
  EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
  EXPECT_EQ(stored(), c.stored);

  // With objects drawn since, the user is asked: No keeps the stored annotations.
  draw();
  prompts->planAnswer(Answer::No);
  ASSERT_TRUE(save().written());
  EXPECT_EQ(count("Please Confirm"), 1);
  EXPECT_EQ(stored(), c.stored);

  // Yes replaces them: the file opens again without a word, showing the drawn object.
  ws->pane(0)->document()->setChanged(true);
  prompts->clear();
  prompts->planAnswer(Answer::Yes);
  ASSERT_TRUE(save().written());
  EXPECT_NE(stored(), c.stored);
  open(path);
  EXPECT_EQ(count(kNotRead), 0);
  EXPECT_EQ(ws->pane(0)->annotations().count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadAnnotationsKept,
    ::testing::Values(
        UnreadCase{"NewerVersionInTag", "newer.tif",
                   R"({"format":"quorlex-annotations","version":7,"objects":[{"kind":"hologram"}]})"},
        UnreadCase{"DamagedTextInTag", "damaged.tif", R"({"format":"quorlex-annotations","version":1,"objects":[{"ki)"},
        UnreadCase{"DamagedSideFile", "damaged.bmp", QByteArray("\x89not annotations\x01\x02", 19)},
        UnreadCase{"NewerSideFile", "newer.bmp", R"({"format":"quorlex-annotations","version":3,"objects":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- depth pairs that cannot be read ------------------------------------------------------

QByteArray longPairsText() {
  QByteArray text("QXDEPTH 1\n0 1000\n");
  while (text.size() <= imageio::kMaxDepthPairsBytes) text += "# a remark that makes the text longer than pairs are\n";
  return text + "89 1200\n";
}

class UnreadPairsKept : public SavedDataTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadPairsKept, OpeningSaysSoAndSavingWritesThemBackUnchanged) {
  const UnreadCase& c = GetParam();
  const bool tiff = QString::fromLatin1(c.image).endsWith(".tif");
  const QString path = makeFile(QString::fromLatin1(c.image), tiff ? FileFormat::TiffG4 : FileFormat::BmpWindows,
                                tiff ? 1 : 8);
  const QString storedIn = tiff ? path : imageio::depthPairsSideFile(path);
  if (tiff)
    imageio::writeDepthPairsTag(path, c.stored);
  else
    writeBytes(storedIn, c.stored);
  const auto stored = [&] { return tiff ? imageio::readDepthPairsTag(path) : readBytes(storedIn); };

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    prompts->clear();
    open(path);
    ASSERT_EQ(titles(), QStringList({"Depth Pairs Not Read"}));
    EXPECT_TRUE(prompts->texts()[0].contains(fileNameOf(storedIn))) << prompts->texts()[0].toStdString();
    EXPECT_TRUE(ws->pane(0)->depthPairs().isEmpty());
    // Ctrl+S of the changed image: they are written back as they were stored, without a word.
    prompts->clear();
    ws->pane(0)->mutableBitmap().setPixelIndex(0, 0, 0);
    ws->pane(0)->bitmapChanged();
    ws->pane(0)->document()->setChanged(true);
    ASSERT_TRUE(save().written());
    EXPECT_TRUE(titles().isEmpty()) << titles().join(", ").toStdString();
    EXPECT_TRUE(stored() == c.stored) << "stored " << stored().size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadPairsKept,
                         ::testing::Values(UnreadCase{"NewerVersionInTag", "newer.tif", "QXDEPTH 2\n0 1000\n89 1200\n"},
                                           UnreadCase{"NewerVersionSideFile", "newer.bmp", "QXDEPTH 2\n0 1000\n89 1200\n"},
                                           UnreadCase{"BadLineInTag", "bad.tif", "QXDEPTH 1\n0 1000\n89 deep\n"},
                                           UnreadCase{"BadLineSideFile", "bad.bmp", "QXDEPTH 1\n0 1000\nrow 1200\n"},
                                           UnreadCase{"TooLongInTag", "long.tif", longPairsText()},
                                           UnreadCase{"TooLongSideFile", "long.bmp", longPairsText()}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- replacing another file ---------------------------------------------------------------

TEST_F(SavedDataTest, SaveAsOverAnotherFileAsksAndNoLosesNothing) {
  const QString a = makeImage("a.tif");
  const QString b = makeImage("b.tif", 30, 40);
  const QByteArray before = readBytes(b);
  open(a);
  draw();

  prompts->planFiles(chosenFile(b, preselectedChoice(FileFormat::TiffG4, 1)));
  prompts->planAnswer(Answer::No);
  EXPECT_TRUE(save(true).cancelled());
  ASSERT_EQ(prompts->records().size(), 2);
  EXPECT_EQ(prompts->records()[1].text, "b.tif already exists. Overwrite?");
  EXPECT_EQ(prompts->records()[1].message.defaultAnswer, Answer::No);
  EXPECT_EQ(readBytes(b), before);
  EXPECT_EQ(ws->pane(0)->document()->path(), a);
  EXPECT_TRUE(ws->pane(0)->document()->changed());

  prompts->planFiles(chosenFile(b, preselectedChoice(FileFormat::TiffG4, 1)));
  prompts->planAnswer(Answer::Yes);
  ASSERT_TRUE(save(true).written());
  EXPECT_EQ(ws->pane(0)->document()->path(), b);
  EXPECT_EQ(imageio::queryFileInfo(b).height, 90);

  // Saving as its own file asks nothing.
  prompts->clear();
  draw(30);
  prompts->planFiles(chosenFile(b, preselectedChoice(FileFormat::TiffG4, 1)));
  ASSERT_TRUE(save(true).written());
  EXPECT_EQ(prompts->records().size(), 1);
}

TEST_F(SavedDataTest, PasteSaveOverTheLastOpenedLogAsks) {
  const QString log = makeImage("log.tif");
  open(log);
  const QByteArray before = readBytes(log);
  QImage image(8, 8, QImage::Format_Grayscale8);
  image.fill(100);
  QGuiApplication::clipboard()->setImage(image);
  prompts->clear();

  // The dialog proposes the last opened log; accepting the proposal asks before replacing it.
  prompts->planFiles(chosenFile(log, preselectedChoice(FileFormat::TiffPackBits, 8)));
  prompts->planAnswer(Answer::No);
  PasteHooks hooks;
  hooks.printerResolution = [] { return QSizeF(300, 300); };
  clip_paste(*ws, *settings, hooks);
  ASSERT_EQ(prompts->records().size(), 2);
  EXPECT_EQ(prompts->records()[0].file.initialName, log);
  EXPECT_EQ(prompts->records()[1].text, "log.tif already exists. Overwrite?");
  EXPECT_EQ(readBytes(log), before);
  EXPECT_EQ(ws->paneCount(), 1);
  EXPECT_FALSE(ws->lead2().hasImage());
}

// --- temporary files ----------------------------------------------------------------------

TEST_F(SavedDataTest, StaleTemporaryFilesOfKilledSavesAreRemovedByALaterSave) {
  const QString a = makeImage("a.tif");
  {
    // The temporary file of a save in progress carries a name that says whose it is.
    imageio::AtomicFile inProgress(a);
    EXPECT_TRUE(imageio::AtomicFile::isTemporaryName(QFileInfo(inProgress.tempPath()).fileName()))
        << inProgress.tempPath().toStdString();
    EXPECT_EQ(QFileInfo(inProgress.tempPath()).absolutePath(), QFileInfo(a).absolutePath());
  }
  // The id of a process that has ended, and of one that runs (not this one).
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string gone = std::to_string(ended), running = std::to_string(getppid());
  struct Left {
    std::string name;
    int ageSeconds;
    bool removed;
  };
  const Left left[] = {
      {".k.tif.quorlex-save-" + gone + "-Zx81Yw", 0, true},     // killed a moment ago
      {".k.jpg.quorlex-save-" + gone + "-Zx81Yv", 3600, true},
      {".k.tif.quorlex-save-" + running + "-Zx81Yw", 0, false},  // another program's save now
      {".k.tif.quorlex-save-" + running + "-Zx81Yu", 2 * 24 * 3600, true},  // its id reused since
      {".a.tif.quorlex-save-Ab12Cd", 2 * 24 * 3600, true},  // a killed save two days ago
      {".b.jpg.quorlex-save-zz9900", 25 * 3600, true},
      {".a.tif.quorlex-save-Qw34Er", 3600, false},         // perhaps a save running now
      {".a.tif.Ab12Cd", 2 * 24 * 3600, false},             // another program's
      {"a.tif.quorlex-save-Ab12Cd", 2 * 24 * 3600, false}, // not hidden: not ours
      {".a.tif.quorlex-save-Ab12Cd.bak", 2 * 24 * 3600, false},
  };
  for (const Left& l : left) {
    writeBytes(dir.file(QString::fromStdString(l.name)), QByteArray(l.removed ? 1 << 20 : 7, 'p'));
    age(dir.file(QString::fromStdString(l.name)), l.ageSeconds);
  }
  // A link with our name is never followed nor removed.
  const QString keep = dir.file("keep.txt");
  writeBytes(keep, "keep");
  const QString link = dir.file(".c.tif.quorlex-save-Li9999");
  ASSERT_EQ(symlink(QFile::encodeName(keep).constData(), QFile::encodeName(link).constData()), 0);
  age(link, 3 * 24 * 3600);

  open(a);
  draw();
  ASSERT_TRUE(save().written());
  for (const Left& l : left)
    EXPECT_EQ(QFileInfo::exists(dir.file(QString::fromStdString(l.name))), !l.removed) << l.name;
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readBytes(keep), "keep");
  QStringList named = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(".quorlex-save-");
  named.sort();
  EXPECT_EQ(named.join(" ").toStdString(), ".a.tif.quorlex-save-Ab12Cd.bak .a.tif.quorlex-save-Qw34Er "
                                            ".c.tif.quorlex-save-Li9999 .k.tif.quorlex-save-" +
                                                running + "-Zx81Yw a.tif.quorlex-save-Ab12Cd")
      << "nothing else is left behind";
}

// --- symbolic links ------------------------------------------------------------------------

TEST_F(SavedDataTest, SavingThroughALinkReplacesTheFileItNamesAndKeepsItsModeAndOwner) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("store"));
  const QString target = dir.file("store/log.tif");
  imageio::save(patternRaster(60, 90, 1), target, FileFormat::TiffG4, 1);
  const QString link = dir.file("log.tif");
  ASSERT_EQ(symlink("store/log.tif", QFile::encodeName(link).constData()), 0);  // relative, as users make them
  ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(QFile::encodeName(target).constData(), 4321, 4322), 0);

  open(link);
  ws->pane(0)->mutableBitmap().setPixelIndex(1, 1, 0);
  ws->pane(0)->mutableBitmap().setPixelIndex(2, 1, 0);
  ws->pane(0)->bitmapChanged();
  draw();
  ASSERT_TRUE(save().written());

  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
  EXPECT_TRUE(sameImage(imageio::load(target), ws->pane(0)->bitmap()));
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".quorlex-save-").isEmpty());

  // Opened again through the link: the drawing is there.
  open(link);
  EXPECT_EQ(ws->pane(0)->annotations().count(), 1);

  // Comments (the depth index among them) are rewritten in place through the link too.
  imageio::CommentFields fields = imageio::readComments(link);
  fields[1] = "120.00^500.00^420.00^530.00";
  imageio::writeComments(link, fields);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(imageio::readComments(target)[1], fields[1]);
  ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace qx::test
