// The set of files built from the open dialog's answer, the format and read-only checks, PDS
// selections and the single-file choice of the workspace.

#include "ImageFileFixtures.h"
#include "platform/settings/SettingsStore.h"
#include "imagefiles/AddImageFile.h"
#include "imagefiles/FormatCheck.h"
#include "imagefiles/OpenList.h"
#include "imagefiles/ReadOnlyCheck.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {
namespace {

// The same title serves both the LZW TIFF and the GIF refusal.
const QString kLzwTitle = QStringLiteral("LZW/GIF Loading Not Available");

// Only the file name, without its folder, starts the message, and a trailing space ends it.
QString lzwText(const QString& name) {
  return name + " uses LZW compression or is a GIF file. Non-LZW TIFF, JPG, BMP and WMF/EMF are the only supported "
                "formats. ";
}

// Leaves the filter index at its default, which these tests do not read.
FileDialogResult chosen(const QStringList& paths) {
  FileDialogResult r;
  r.accepted = true;
  r.paths = paths;
  return r;
}

TEST(OpenList, OneTiffGivesItsFolderAndOneEntry) {
  test::TempFolder dir;
  const QString a = dir.file("a.tif");
  test::writeGoodTiff(a);
  QStringList recent;
  ScopedScriptedPrompts p;
  // The second argument pairs a callback given each opened path with a conversion runner, left
  // empty here.
  const FileSet list = buildOpenList({a}, {[&](const QString& path) { recent << path; }, {}});
  // The folder entry keeps a trailing slash.
  EXPECT_EQ(list.folder, dir.path() + "/");
  EXPECT_EQ(list.paths, QStringList{a});
  EXPECT_EQ(recent, QStringList{a});
  EXPECT_TRUE(p.records().isEmpty());
}

TEST(OpenList, FilesComeInReverseOrderOfTheAnswer) {
  test::TempFolder dir;
  const QString a = dir.file("a.tif"), b = dir.file("b.tif"), c = dir.file("c.tif");
  for (const QString& f : {a, b, c}) test::writeGoodTiff(f);
  QStringList recent;
  const FileSet list = buildOpenList({b, a, c}, {[&](const QString& path) { recent << path; }, {}});
  // The answer b, a, c opens as c, a, b: it is worked through from the last file, and the callback
  // sees that same order.
  EXPECT_EQ(list.paths, QStringList({c, a, b}));
  EXPECT_EQ(recent, QStringList({c, a, b}));
}

TEST(OpenList, GifAndLzwAreRefusedWithTheirMessageAndTheRestOpens) {
  test::TempFolder dir;
  const QString a = dir.file("a.tif"), gif = dir.file("b.gif"), c = dir.file("c.tif"), lzw = dir.file("d.tif");
  test::writeGoodTiff(a);
  test::writeGif(gif);
  test::writeGoodTiff(c);
  test::writeLzwTiff(lzw);
  QStringList recent;
  ScopedScriptedPrompts p;
  const FileSet list = buildOpenList({a, gif, c, lzw}, {[&](const QString& path) { recent << path; }, {}});
  // Refused files drop out and the others keep the reversed order.
  EXPECT_EQ(list.paths, QStringList({c, a}));
  EXPECT_EQ(recent, QStringList({c, a}));
  EXPECT_EQ(p.titles(), QStringList({kLzwTitle, kLzwTitle}));
  // Messages come in the same reversed order, so d.tif, last in the answer, is named first.
  EXPECT_EQ(p.texts(), QStringList({lzwText("d.tif"), lzwText("b.gif")}));
  EXPECT_EQ(p.records()[0].message.icon, Icon::Error);
}

TEST(OpenList, MissingAndUnidentifiedFilesDropOutWithTheFileOpeningError) {
  test::TempFolder dir;
  const QString a = dir.file("a.tif"), text = dir.file("notes.tif"), missing = dir.file("missing.tif");
  test::writeGoodTiff(a);
  test::writeBytes(text, "depth,value\n1000,2.5\n");
  ScopedScriptedPrompts p;
  // Without options no callback is given and no conversion is run.
  const FileSet list = buildOpenList({a, text, missing});
  EXPECT_EQ(list.paths, QStringList{a});
  // The answer is worked through last file first; each that cannot be opened is named.
  ASSERT_EQ(p.titles(), QStringList({"File Opening Error", "File Opening Error"}));
  EXPECT_TRUE(p.texts()[0].contains("missing.tif")) << p.texts()[0].toStdString();
  EXPECT_TRUE(p.texts()[1].contains("notes.tif is not an image file of a known format")) << p.texts()[1].toStdString();

  // Nothing usable: the folder entry alone.
  p.clear();
  // A failed file leaves only the folder entry, which does not count as a file.
  EXPECT_FALSE(buildOpenList({missing}).hasFiles());
  EXPECT_EQ(p.titles(), QStringList({"File Opening Error"}));
  EXPECT_FALSE(buildOpenList({}).hasFiles());
}

TEST(FormatCheck, EveryWrittenFormatIsAcceptedAndOnlyRefusalsSpeak) {
  test::TempFolder dir;
  struct Case {
    QString name;
    int format;
    int bits;
  };
  // Formats written by the program's own saver at several bit depths, each of which must be read
  // back as accepted.
  const Case written[] = {{"g4.tif", FileFormat::TiffG4, 1},        {"pb.tif", FileFormat::TiffPackBits, 8},
                          {"raw.tif", FileFormat::Tiff, 24},        {"deflate.tif", FileFormat::TiffDeflate, 8},
                          {"grey.jpg", FileFormat::JpegGrey, 8},    {"colour.jpg", FileFormat::JpegColor, 24},
                          {"win.bmp", FileFormat::BmpWindows, 8},   {"plot.wmf", FileFormat::Wmf, 24},
                          {"plot.emf", FileFormat::Emf, 24}};
  ScopedScriptedPrompts p;
  for (const Case& c : written) {
    SCOPED_TRACE(c.name.toStdString());
    imageio::save(test::patternRaster(20, 10, c.bits), dir.file(c.name), c.format, c.bits);
    EXPECT_TRUE(checkImageFormat(dir.file(c.name)));
  }
  // Accepted files raise no prompt at all.
  EXPECT_TRUE(p.records().isEmpty());

  // Files that cannot be read are said to be so, as when they are named on the command line.
  test::writeBytes(dir.file("empty.tif"), "");
  test::writeBytes(dir.file("text.tif"), "not an image at all");
  const QString locked = dir.file("locked.tif");
  test::writeGoodTiff(locked);
  // Mode 0 takes away every permission; root still reads the file, so that case is skipped below.
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
  const bool root = geteuid() == 0;  // root reads any file
  const QString fifo = dir.file("pipe.tif");
  // A named pipe with the image extension.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const struct {
    QString path;
    const char* says;
  } unreadable[] = {{dir.file("empty.tif"), "empty"},
                    {dir.file("text.tif"), "not an image file of a known format"},
                    {dir.path(), "folder"},
                    {fifo, "not a regular file"},  // at once, instead of waiting for a writer
                    {locked, "Cannot open"},
                    {dir.file("gone.tif"), "not found"}};
  for (const auto& c : unreadable) {
    if (root && c.path == locked) continue;
    SCOPED_TRACE(c.path.toStdString());
    p.clear();
    EXPECT_FALSE(checkImageFormat(c.path));
    ASSERT_EQ(p.titles(), QStringList({"File Opening Error"}));
    // Every refusal shares this opening; the part after it names the reason.
    EXPECT_TRUE(p.records()[0].text.startsWith("Error opening image file. Error was :"));
    EXPECT_TRUE(p.records()[0].text.contains(QLatin1String(c.says))) << p.records()[0].text.toStdString();
  }
  p.clear();
  // An empty path is refused without a message.
  EXPECT_FALSE(checkImageFormat(QString()));
  EXPECT_TRUE(p.records().isEmpty());
}

TEST(FormatCheck, CodesOutsideTheAcceptedSetAreUnsupported) {
  // The GIF and LZW TIFF codes get their own verdict, which leads to the LZW message instead of
  // the unsupported one.
  EXPECT_EQ(formatVerdict(FileFormat::Gif), FormatVerdict::LzwOrGif);
  EXPECT_EQ(formatVerdict(FileFormat::TiffLzw), FormatVerdict::LzwOrGif);
  // The accepted codes are not a contiguous range, so codes between them are checked as
  // unsupported below.
  for (int code : {3, 6, 10, 11, 14, 15, 21, 22, 23, 29, 66, 74, 84, 85, 87, 88, 101, 116, 140})
    EXPECT_EQ(formatVerdict(code), FormatVerdict::Accepted) << code;
  for (int code : {0, 1, 4, 5, 16, 18, 26, 30, 86, 117, 141, -1})
    EXPECT_EQ(formatVerdict(code), FormatVerdict::Unsupported) << code;

  ScopedScriptedPrompts p;
  // The message names the file without its folder.
  EXPECT_FALSE(acceptFormatCode("/logs/scan.xyz", 0));
  ASSERT_EQ(p.records().size(), 1);
  EXPECT_EQ(p.records()[0].title, "Unsupported Format");
  EXPECT_EQ(p.records()[0].text, "scan.xyz is not a supported format. Quorlex cannot load this file. Attempt to "
                                 "convert to a supported format in other software");
  // Information icon, unlike the error icon of the LZW refusal.
  EXPECT_EQ(p.records()[0].message.icon, Icon::Information);
}

TEST(ReadOnlyCheck, AReadOnlyFileOnAWritableFolderOpensAndBecomesWritable) {
  test::TempFolder dir;
  const QString a = dir.file("a.tif");
  test::writeGoodTiff(a);
  // Read permission only, for owner, group and others.
  ASSERT_TRUE(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  ScopedScriptedPrompts p;
  const FileSet list = buildOpenList({a});
  EXPECT_EQ(list.paths, QStringList{a});
  EXPECT_TRUE(p.records().isEmpty());
  // Opening the list gave the owner write permission without a word.
  EXPECT_TRUE(QFile::permissions(a).testFlag(QFileDevice::WriteOwner));
  QFile f(a);
  EXPECT_TRUE(f.open(QIODevice::ReadWrite));

  // Returns true when the file is already writable and when it does not exist.
  EXPECT_TRUE(clearReadOnly(a));  // nothing left to do
  EXPECT_TRUE(clearReadOnly(dir.file("missing.tif")));
  EXPECT_TRUE(p.records().isEmpty());
}

TEST(ReadOnlyCheck, AFileInAReadOnlyFolderWarnsButStillOpens) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder, so no folder is read-only here";
  test::TempFolder dir;
  const QString folder = dir.file("cd");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString a = folder + "/a.tif";
  test::writeGoodTiff(a);
  const auto writable = QFile::permissions(folder);
  // Owner may list and enter the folder but not write in it.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  ScopedScriptedPrompts p;
  const FileSet list = buildOpenList({a});
  EXPECT_EQ(list.paths, QStringList{a});
  // Returns false here, with the folder not writable.
  EXPECT_FALSE(clearReadOnly(a));
  // Restored before any ASSERT below can end the test, so the temporary folder can still be
  // removed.
  QFile::setPermissions(folder, writable);
  // Two records after the open list and the direct call; the first is the read-only warning, and
  // the file still opened.
  ASSERT_EQ(p.records().size(), 2);
  EXPECT_EQ(p.records()[0].title, "Read Only File!");
  EXPECT_EQ(p.records()[0].text, a + " has read-only status that will prevent any changes or added data from being "
                                     "saved. Open it from a writable folder, such as one in your home folder. ");
}

// The conversion window stands in here as a function that records its list and leaves the
// rows that "succeeded".
struct Conversions {
  QList<ConversionRow> seen;
  // keep = 0 leaves no rows, as a failed or cancelled run would.
  int keep = -1;  // rows left after the run; -1 all
  int runs = 0;
  // The returned runner captures this object, which must outlive it.
  RunConversions run() {
    return [this](ConversionList& list) {
      ++runs;
      seen = list.rows;
      // mid(0, keep) keeps the first keep rows.
      if (keep >= 0) list.rows = list.rows.mid(0, keep);
    };
  }
};

TEST(OpenListPds, MixedSelectionAsksAndConvertsOnlyThePdsFiles) {
  test::TempFolder dir;
  const QString pds = dir.file("well.PDS"), tif = dir.file("a.tif");
  test::writeGoodTiff(tif);
  test::writeBytes(pds, "pds");
  const QString question = "PDS and other raster image files were selected. Only the PDS files will be converted to "
                           "TIFF. All other files will be ignored. ";
  Conversions conv;
  ScopedScriptedPrompts p;

  // Cancelling the question stops everything before the runner is called.
  p.planAnswer(Answer::Cancel);
  EXPECT_FALSE(buildOpenList({tif, pds}, {{}, conv.run()}).hasFiles());
  EXPECT_EQ(conv.runs, 0);
  ASSERT_EQ(p.records().size(), 1);
  EXPECT_EQ(p.records()[0].title, "Mixed PDS and TIFF Images Selected!");
  EXPECT_EQ(p.records()[0].text, question);
  EXPECT_EQ(p.records()[0].message.buttons, Buttons::OkCancel);
  EXPECT_EQ(p.records()[0].message.icon, Icon::Information);

  p.clear();
  p.planAnswer(Answer::Ok);
  const FileSet list = buildOpenList({tif, pds}, {{}, conv.run()});
  // Only the PDS file is handed on; the TIFF is ignored.
  ASSERT_EQ(conv.seen.size(), 1);
  EXPECT_EQ(conv.seen[0].source, pds);
  // The target lies beside the source with its base name and a lower-case .tif, whatever the case
  // of .PDS.
  EXPECT_EQ(conv.seen[0].target, dir.file("well.tif"));
  EXPECT_EQ(list.folder, dir.path() + "/");
  // The converted file opens in place of the whole selection.
  EXPECT_EQ(list.paths, QStringList{dir.file("well.tif")});
  EXPECT_EQ(p.records().size(), 1);  // no name dialog for a selection of several files

  // Without a converter nothing more is shown and nothing opens.
  p.clear();
  p.planAnswer(Answer::Ok);
  // With no runner the question is still asked, and nothing opens.
  EXPECT_FALSE(buildOpenList({tif, pds}).hasFiles());
  EXPECT_EQ(p.records().size(), 1);
}

TEST(OpenListPds, SeveralPdsFilesConvertLastFirstAndOpenNothing) {
  Conversions conv;
  ScopedScriptedPrompts p;
  // Several PDS or LAS files need no name dialog; each target is the source with .tif.
  const FileSet list = buildOpenList({"/logs/a.pds", "/logs/b.las"}, {{}, conv.run()});
  EXPECT_FALSE(list.hasFiles());
  ASSERT_EQ(conv.seen.size(), 2);
  // The last file of the answer is the first row.
  EXPECT_EQ(conv.seen[0].source, "/logs/b.las");  // LAS plots go to the converter too
  EXPECT_EQ(conv.seen[1].target, "/logs/a.tif");
  ASSERT_EQ(p.records().size(), 1);
  EXPECT_EQ(p.records()[0].title, "Conversion Complete");
  EXPECT_EQ(p.records()[0].text, "Multiple PDS to TIFF conversions are now complete and TIFF image files are "
                                 "available for use from  'File > Open Image Files' ");

  // A failed or cancelled run leaves no rows: nothing opens, nothing is said.
  p.clear();
  // The runner now empties the list, as a failed or cancelled run would.
  conv.keep = 0;
  EXPECT_FALSE(buildOpenList({"/logs/a.pds", "/logs/b.pds"}, {{}, conv.run()}).hasFiles());
  EXPECT_TRUE(p.records().isEmpty());
}

TEST(OpenListPds, OnePdsFileAsksForTheTiffName) {
  Conversions conv;
  ScopedScriptedPrompts p;
  // One PDS file asks for the target name; the dialog is unplanned and so cancelled, and the
  // runner is not called.
  EXPECT_FALSE(buildOpenList({"/logs/well.pds"}, {{}, conv.run()}).hasFiles());  // name dialog cancelled
  EXPECT_EQ(conv.runs, 0);
  ASSERT_EQ(p.records().size(), 1);
  // The proposal is the source path with .tif.
  EXPECT_EQ(p.records()[0].file.initialName, "/logs/well.tif");

  p.planFiles(chosen({"/out/chosen.tif"}));
  QStringList recent;
  const FileSet list = buildOpenList({"/logs/well.pds"}, {[&](const QString& path) { recent << path; }, conv.run()});
  // The folder is the source's, not that of the chosen target.
  EXPECT_EQ(list.folder, "/logs/");
  EXPECT_EQ(list.paths, QStringList{"/out/chosen.tif"});
  EXPECT_EQ(recent, QStringList{"/out/chosen.tif"}) << "the converted file is offered again from the recent files";

  p.clear();
  // With no runner no name dialog is shown at all.
  EXPECT_FALSE(buildOpenList({"/logs/well.pds"}).hasFiles());
  EXPECT_TRUE(p.records().isEmpty());
}

TEST(AddImageFile, OneFileChosenForAPane) {
  test::TempFolder dir;
  SettingsStore settings(dir.file("q.ini"));
  const QString tif = dir.file("a.tif"), gif = dir.file("b.gif"), pds = dir.file("c.pds");
  test::writeGoodTiff(tif);
  test::writeGif(gif);
  test::writeBytes(pds, "pds");
  ScopedScriptedPrompts p;

  // Unplanned, so cancelled: a single space; the dialog allows only one file.
  EXPECT_EQ(getAddImageFile(settings, false), " ");
  EXPECT_FALSE(p.records()[0].file.multiple);

  p.planFiles(chosen({tif}));
  EXPECT_EQ(getAddImageFile(settings, false), tif);

  p.clear();
  p.planFiles(chosen({gif}));
  // A refused file gives an empty string, not the space of a cancel.
  EXPECT_EQ(getAddImageFile(settings, false), "");
  // The open dialog first, then the LZW refusal.
  EXPECT_EQ(p.titles(), QStringList({"Open Raster File", kLzwTitle}));

  // A PDS file: the converted file once it exists.
  const RunConversions writeTarget = [](ConversionList& list) { test::writeGoodTiff(list.rows[0].target); };
  // With a converter known a PDS choice leads to a second dialog for the target name.
  p.planFiles(chosen({pds}));
  // The name dialog is unplanned, so the whole choice counts as cancelled.
  EXPECT_EQ(getAddImageFile(settings, true, writeTarget), " ");  // name dialog cancelled
  p.planFiles(chosen({pds}));
  p.planFiles(chosen({dir.file("c.tif")}));
  // The runner wrote the target, so the converted file is returned.
  EXPECT_EQ(getAddImageFile(settings, true, writeTarget), dir.file("c.tif"));
  p.planFiles(chosen({pds}));
  p.planFiles(chosen({dir.file("never.tif")}));
  // A runner that empties the list gives an empty string.
  EXPECT_EQ(getAddImageFile(settings, true, [](ConversionList& list) { list.clear(); }), "");

  p.clear();
  p.planFiles(chosen({pds}));
  // Without a runner the PDS choice gives an empty string and only the open dialog is recorded.
  EXPECT_EQ(getAddImageFile(settings, true), "");
  EXPECT_EQ(p.records().size(), 1);
}

}  // namespace
}  // namespace qx
