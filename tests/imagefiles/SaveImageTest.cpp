// Saving one image: the save dialog's variants read back by other programs, the choice of
// name, format and bits, comments kept on overwrite, annotations in the TIFF tag or the
// side file, read-only and missing targets, an interrupted save, and "save all".

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/settings/SettingsStore.h"
#include "imagefiles/SaveDialog.h"
#include "imagefiles/SaveImage.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

namespace qx {
namespace {

using test::chosenFile;

// Waits up to 30 seconds and returns "timeout" if the program has not finished by then. Otherwise
// it returns standard output read as Latin-1, and the raw bytes as well when out is given.
// Standard error is kept apart, so it never mixes into the text the tests search.
QString run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(program, args);
  if (!p.waitForFinished(30000)) return QStringLiteral("timeout");
  const QByteArray bytes = p.readAllStandardOutput();
  if (out) *out = bytes;
  return QString::fromLatin1(bytes);
}

// Built anew on each call, so every comparison checks a saved or loaded container against a fresh,
// equal copy.
AnnContainer twoObjects() {
  AnnContainer c;
  AnnObject rect;
  rect.kind = AnnKind::Rectangle;
  rect.points = QPolygonF(QRectF(2, 3, 10, 8));
  rect.pen = Qt::blue;
  c.append(rect);
  AnnObject text;
  text.kind = AnnKind::Text;
  text.points = QPolygonF(QRectF(5, 5, 30, 12));
  text.text = QStringLiteral("perforations");
  c.append(text);
  return c;
}

class SaveImageTest : public ::testing::Test {
 protected:
  // The settings file lives in this test's temporary folder, so each test starts with an empty
  // store. resetAnnotationNote runs before each test, so the one note counted in the JPEG
  // annotation test does not depend on which tests ran before it.
  void SetUp() override {
    settings = std::make_unique<SettingsStore>(dir.file("q.ini"));
    resetAnnotationNote();
  }

  SaveResult save(const SaveRequest& r) { return save_Raster(ctl, r, *settings); }
  // Sets pFile and saveFilName to the same path. With saveAs true, the save goes through the
  // dialog.
  SaveRequest named(const QString& path, bool saveAs = false) {
    SaveRequest r;
    r.pFile = r.saveFilName = path;
    r.saveAs = saveAs;
    return r;
  }

  test::TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  // Records every prompt and plays back planned answers. When no file is planned, the save dialog
  // comes back cancelled, which CancelledDialogWritesNothing and SaveAllCancelledWritesNothing
  // rely on.
  ScopedScriptedPrompts prompts;
  ImagingControl ctl;
};

// Every variant of the dialog: the file written holds what the variant names.
TEST_F(SaveImageTest, EveryDialogVariantWritesItsFormatAndDepth) {
  // A 24-bit source, so every variant of lower depth has to convert it down.
  ctl.setBitmap(test::patternRaster(64, 40, 24));
  const QList<SaveChoice>& choices = saveChoices();
  for (int i = 0; i < choices.size(); ++i) {
    const SaveChoice& c = choices[i];
    SCOPED_TRACE(c.name.toStdString());
    // Filter indices count from 1, so choice i is picked as index i + 1. The name has no
    // extension, and the check below expects the variant's own extension to be added.
    prompts.planFiles(chosenFile(dir.file(QStringLiteral("v%1").arg(i)), i + 1));
    const SaveResult r = save(named(QString(), true));
    ASSERT_TRUE(r.written());
    EXPECT_TRUE(r.path.endsWith("." + c.extension));
    EXPECT_EQ(settings->get("save_Format"), QString::number(c.format));
    EXPECT_EQ(settings->get("save_bitperPixel"), QString::number(c.bits));
    const FileInfo info = imageio::queryFileInfo(r.path);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 40);

    // External tools read each file back. For TIFF, 24 bits means 3 samples of 8 bits, while 1, 4
    // or 8 bits means one sample of that size. For example, bits 24 expects "Bits/Sample: 8" and
    // "Samples/Pixel: 3".
    if (c.extension == "tif") {
      const QString report = run("tiffinfo", {r.path});
      static const QMap<int, QString> schemes = {
          {FileFormat::TiffG4, "CCITT Group 4"},     {FileFormat::Tiff, "None"},
          {FileFormat::TiffG3_2D, "CCITT Group 3"},  {FileFormat::TiffPackBits, "PackBits"},
          {FileFormat::TiffDeflate, "AdobeDeflate"}, {FileFormat::TiffJpeg, "JPEG"}};
      EXPECT_TRUE(report.contains("Compression Scheme: " + schemes.value(c.format))) << report.toStdString();
      const int samples = c.bits == 24 ? 3 : 1;
      EXPECT_TRUE(report.contains(QStringLiteral("Bits/Sample: %1").arg(c.bits == 24 ? 8 : c.bits)))
          << report.toStdString();
      EXPECT_TRUE(report.contains(QStringLiteral("Samples/Pixel: %1").arg(samples))) << report.toStdString();
    } else if (c.extension == "jpg") {
      QByteArray pnm;
      // djpeg writes a colour image as P6 and a grey one as P5.
      run("djpeg", {"-pnm", r.path}, &pnm);
      EXPECT_TRUE(pnm.startsWith(c.bits == 24 ? "P6" : "P5")) << pnm.left(2).toStdString();
    } else if (c.extension == "bmp") {
      const QByteArray bmp = test::readBytes(r.path);
      ASSERT_GT(bmp.size(), 30);
      EXPECT_TRUE(bmp.startsWith("BM"));
      const bool os2 = c.format == FileFormat::BmpOs2;
      // Offset 14 holds the info header size: 12 for the OS/2 header and 40 for the Windows one.
      // The bit count follows width, height and planes, at 14+4+2+2+2 = 24 in the 12-byte header
      // and at 14+4+4+4+2 = 28 in the 40-byte one.
      EXPECT_EQ(uchar(bmp[14]), os2 ? 12 : 40);  // header size
      EXPECT_EQ(uchar(bmp[os2 ? 24 : 28]), c.bits);
    } else {
      EXPECT_EQ(info.format, FileFormat::Wmf);
    }
  }
}

// The file exists and saveAs is false, so no prompt appears and the file keeps G4 at 1 bit. One
// changed pixel, found again by sameImage, proves the file was really rewritten.
TEST_F(SaveImageTest, KnownFileIsWrittenWithoutDialogInItsOwnFormatAndDepth) {
  const QString path = dir.file("log.tif");
  imageio::save(test::patternRaster(50, 30, 1), path, FileFormat::TiffG4, 1);
  ctl.setBitmap(test::patternRaster(50, 30, 1));
  ctl.mutableBitmap().setPixelIndex(0, 0, 0);
  const SaveResult r = save(named(path));
  EXPECT_EQ(r.path, path);
  EXPECT_FALSE(r.formatChanged);
  EXPECT_TRUE(prompts.records().isEmpty());
  const FileInfo info = imageio::queryFileInfo(path);
  EXPECT_EQ(info.format, FileFormat::TiffG4);
  EXPECT_EQ(info.bits, 1);
  EXPECT_TRUE(test::sameImage(imageio::load(path), ctl.bitmap()));
  EXPECT_EQ(settings->get("tifFile"), QString());  // only a save through the dialog sets it
}

// Saving a PackBits 8-bit file through the dialog fills in the title, the current path, help topic
// 1050 and that variant's index. Picking G4 at 1 bit then sets formatChanged, turns the file 1-bit
// and stores the path under tifFile.
TEST_F(SaveImageTest, DialogProposesNamePreselectsFormatAndReportsAChange) {
  const QString path = dir.file("grey.tif");
  imageio::save(test::patternRaster(20, 20, 8), path, FileFormat::TiffPackBits, 8);
  ctl.setBitmap(imageio::load(path));
  prompts.planFiles(chosenFile(path, preselectedChoice(FileFormat::TiffG4, 1)));
  const SaveResult r = save(named(path, true));
  ASSERT_EQ(prompts.records().size(), 1);
  const FileDialogRequest& req = prompts.records()[0].file;
  EXPECT_EQ(req.title, "Save Image File");
  EXPECT_EQ(req.initialName, path);
  EXPECT_EQ(req.helpTopic, 1050);
  EXPECT_EQ(req.filterIndex, preselectedChoice(FileFormat::TiffPackBits, 8));
  EXPECT_EQ(r.path, path);
  EXPECT_TRUE(r.formatChanged);
  EXPECT_EQ(imageio::queryFileInfo(path).bits, 1);
  EXPECT_EQ(settings->get("tifFile"), path);
}

TEST_F(SaveImageTest, CancelledDialogWritesNothing) {
  ctl.setBitmap(test::patternRaster(20, 20, 8));
  const SaveResult r = save(named(dir.file("x.tif"), true));
  // A cancel gives a single space, unlike the empty path of a failed save. The format setting
  // stays unwritten.
  EXPECT_EQ(r.path, " ");
  EXPECT_TRUE(r.cancelled());
  EXPECT_FALSE(QFile::exists(dir.file("x.tif")));
  EXPECT_EQ(settings->get("save_Format", "unset"), "unset");
}

// While the request names no format, the stored setting values decide format and bits. Once frmat
// and Fbits are set, they override the settings.
TEST_F(SaveImageTest, WithoutFileTheSettingsDecideFormatAndBits) {
  settings->save("save_Format", "10");
  settings->save("save_bitperPixel", "8");
  SaveRequest r = named(dir.file("none.jpg"));
  int format = 0, bits = 0;
  defaultSaveFormat(r, *settings, format, bits);
  EXPECT_EQ(format, FileFormat::JpegGrey);
  EXPECT_EQ(bits, 8);
  r.frmat = FileFormat::TiffG4;
  r.Fbits = 1;
  defaultSaveFormat(r, *settings, format, bits);
  EXPECT_EQ(format, FileFormat::TiffG4);
  EXPECT_EQ(bits, 1);
}

// The well name of the file that is overwritten survives, in TIFF tags and in the JPEG
// comment alike, although the control's image came from another file.
TEST_F(SaveImageTest, OverwrittenFileKeepsItsComments) {
  struct Case {
    int format;
    int bits;
    int field;
    QString text;
  };
  // The target file is written first with one comment field. The control then carries different
  // texts for fields 3 and 7. After the overwrite, the file's own text must survive, while width
  // 40 shows the pixels came from the control.
  const Case cases[] = {{FileFormat::TiffPackBits, 8, 3, "North 1"},
                        {FileFormat::TiffPackBits, 8, 7, "cored"},
                        {FileFormat::JpegGrey, 8, 3, "North 1|cored||8.25^11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString path = dir.file(c.format == FileFormat::JpegGrey ? "well.jpg" : "well.tif");
    imageio::SaveOptions options;
    options.comments[size_t(c.field)] = c.text;
    imageio::save(test::patternRaster(30, 20, 8), path, c.format, c.bits, options);
    ctl.setBitmap(test::patternRaster(40, 10, 8));
    imageio::CommentFields other;
    other[3] = "South 9";
    other[7] = "not cored";
    ctl.setComments(other);
    SaveRequest r = named(path);
    r.frmat = c.format;
    ASSERT_EQ(save(r).path, path);
    EXPECT_EQ(imageio::readComments(path)[size_t(c.field)], c.text);
    EXPECT_EQ(imageio::queryFileInfo(path).width, 40);
  }
}

// G4 TIFF with saveAnn: the annotations go into the file itself, with no side file and no note.
TEST_F(SaveImageTest, AnnotationsGoIntoTheTiffTagWithoutSideFile) {
  const QString path = dir.file("ann.tif");
  ctl.setBitmap(test::patternRaster(60, 40, 1));
  ctl.annotations() = twoObjects();
  SaveRequest r = named(path);
  r.frmat = FileFormat::TiffG4;
  r.saveAnn = true;
  ASSERT_EQ(save(r).path, path);
  EXPECT_EQ(loadAnnotationsFor(path, true), twoObjects());
  EXPECT_FALSE(QFile::exists(annotationSideFile(path)));
  EXPECT_TRUE(prompts.records().isEmpty());

  // Saved again without annotations, the tag is gone: the file holds the control's.
  ctl.annotations().clear();
  ASSERT_EQ(save(r).path, path);
  EXPECT_TRUE(loadAnnotationsFor(path, true).isEmpty());
}

// Each JPEG gets a side file named after it with .ann. Across two saves, the note appears only
// once and names the first side file.
TEST_F(SaveImageTest, AnnotationsOfAJpegGoToItsSideFileWithANoteOncePerRun) {
  ctl.setBitmap(test::patternRaster(60, 40, 24));
  ctl.annotations() = twoObjects();
  for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
    SaveRequest r = named(dir.file(name));
    r.frmat = FileFormat::JpegColor;
    r.saveAnn = true;
    ASSERT_EQ(save(r).path, dir.file(name));
    EXPECT_EQ(loadAnnotationsFor(dir.file(name), false), twoObjects());
  }
  EXPECT_TRUE(QFile::exists(dir.file("a.ann")));
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].title, "About Annotations and Non-TIFF Files...");
  EXPECT_EQ(
      prompts.records()[0].text,
      "Note: As this file type is not TIFF, annotations must be stored in a separate file called 'a.ann'. The saved "
      "image file and this .ann file MUST be kept together to retain the annotations.");
}

// A folder that does not exist gives an empty path and exactly one error box quoting the target.
TEST_F(SaveImageTest, MissingFolderGivesTheErrorBoxAndNoFile) {
  const QString path = dir.file("missing/x.tif");
  ctl.setBitmap(test::patternRaster(20, 20, 8));
  const SaveResult r = save(named(path));
  EXPECT_EQ(r.path, QString());
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].title, "Error Saving Raster");
  EXPECT_TRUE(prompts.records()[0].text.startsWith("Unexpected error saving " + path + ", error was :\n\n"));
  EXPECT_FALSE(QFile::exists(path));
}

// Root ignores permission bits, so the test cannot run as root. The file is set read-only and its
// folder non-writable, so neither overwriting nor replacing the file can work.
TEST_F(SaveImageTest, ReadOnlyTargetGivesTheWarningAndStaysWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder: a read-only target cannot be made";
  const QString sub = dir.file("ro");
  QDir().mkpath(sub);
  const QString path = sub + "/keep.tif";
  imageio::save(test::patternRaster(20, 20, 8), path, FileFormat::TiffPackBits, 8);
  const QByteArray before = test::readBytes(path);
  ::chmod(QFile::encodeName(path).constData(), 0444);
  ::chmod(QFile::encodeName(sub).constData(), 0555);
  ctl.setBitmap(test::patternRaster(30, 30, 8));
  // The folder's mode is restored straight after the save so the temporary folder can be removed.
  // The expected result is an empty path, a "Read Only File!" warning last, and unchanged bytes.
  const SaveResult r = save(named(path));
  ::chmod(QFile::encodeName(sub).constData(), 0755);
  EXPECT_EQ(r.path, QString());
  ASSERT_FALSE(prompts.records().isEmpty());
  EXPECT_EQ(prompts.records().last().title, "Read Only File!");
  EXPECT_EQ(test::readBytes(path), before);
}

TEST_F(SaveImageTest, SaveStoppedHalfwayLeavesTheOldFileAndItsSideFileWhole) {
  const QString folder = dir.file("w");
  QDir().mkpath(folder);
  for (int format : {FileFormat::TiffPackBits, FileFormat::JpegGrey}) {
    SCOPED_TRACE(format);
    const QString path = folder + (format == FileFormat::JpegGrey ? "/big.jpg" : "/big.tif");
    // The old image, 3000 rows, and its side file are what must survive. The new image, 6000 rows,
    // is written with annotations until the progress callback refuses.
    imageio::save(test::patternRaster(300, 3000, 8), path, format, 8);
    saveAnnotationSideFile(annotationSideFile(path), twoObjects());
    const QByteArray before = test::readBytes(path);
    const QByteArray sideBefore = test::readBytes(annotationSideFile(path));
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

    ctl.setBitmap(test::patternRaster(300, 6000, 8));
    ctl.annotations().clear();
    AnnObject line;
    line.points = QPolygonF({QPointF(0, 0), QPointF(9, 9)});
    ctl.annotations().append(line);
    SaveRequest r = named(path);
    r.frmat = format;
    r.saveAnn = true;
    int calls = 0;
    // The comma operator counts the call, then answers. A report of 50 percent or more returns
    // false and stops the save.
    r.progress = [&](int percent) { return ++calls, percent < 50; };
    const SaveResult result = save(r);
    // A stopped save gives the same single space as a cancel. The image, its side file and the
    // folder listing must all match the state before the save.
    EXPECT_EQ(result.path, " ");
    EXPECT_GT(calls, 1);
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_EQ(test::readBytes(annotationSideFile(path)), sideBefore);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore);  // no temporary file left
  }
  // A stopped save must never surface as an "Error Saving Raster" box.
  for (const auto& record : prompts.records()) EXPECT_NE(record.title, "Error Saving Raster");
}

// Another window's scratch control keeps its depth index only when its height matches
// the workspace's scratch image.
TEST_F(SaveImageTest, ForeignScratchImageOfOtherHeightLosesItsDepthIndex) {
  // The workspace scratch image is 50 rows high. The control named LEAD2 keeps comment field 1 at
  // height 50 and loses it at height 70.
  ImagingControl workspaceScratch;
  workspaceScratch.setBitmap(test::patternRaster(10, 50, 8));
  ctl.setObjectName("LEAD2");
  for (int height : {50, 70}) {
    SCOPED_TRACE(height);
    const QString path = dir.file(QStringLiteral("seg%1.tif").arg(height));
    ctl.setBitmap(test::patternRaster(10, height, 8));
    ctl.setComment(1, "10.00^1000.00^40.00^1030.00");
    SaveRequest r = named(path);
    r.frmat = FileFormat::TiffPackBits;
    r.workspaceScratch = &workspaceScratch;
    ASSERT_EQ(save(r).path, path);
    EXPECT_EQ(imageio::readComments(path)[1].isEmpty(), height != 50);
  }
}

// The dialog is offered only the file name. Picking JPEG colour sends every item into out as
// name.jpg, ignoring the .tif targets. The one existing target, b.jpg, gets a single confirmation,
// answered No, so it keeps "old".
TEST_F(SaveImageTest, SaveAllWritesEachImageAndAsksOnceForAnExistingTarget) {
  const Raster a = test::patternRaster(20, 10, 8), b = test::patternRaster(21, 10, 8),
               c = test::patternRaster(22, 10, 8);
  const QString out = dir.file("out");
  QDir().mkpath(out);
  test::writeBytes(out + "/b.jpg", "old");
  const QList<SaveAllItem> items = {{&a, dir.file("a.tif")}, {&b, dir.file("b.tif")}, {&c, dir.file("c.tif")}};
  const int jpegColour = preselectedChoice(FileFormat::JpegColor, 24);
  prompts.planFiles(chosenFile(out + "/new format file", jpegColour));
  prompts.planAnswer(Answer::No);
  SaveRequest r;
  r.frmat = FileFormat::TiffPackBits;
  r.Fbits = 8;
  // The request's PackBits at 8 bits is replaced by the chosen JPEG colour. A completed run
  // returns an empty string.
  EXPECT_EQ(save_RasterAll(items, r, *settings), QString());

  ASSERT_EQ(prompts.records().size(), 2);
  EXPECT_EQ(prompts.records()[0].file.title, "Save All Image Files As New Format");
  EXPECT_EQ(prompts.records()[0].file.initialName, "new format file");
  EXPECT_EQ(prompts.records()[1].text, "b.jpg already exists. Overwrite?");
  EXPECT_EQ(prompts.records()[1].title, "Please Confirm");
  EXPECT_EQ(test::readBytes(out + "/b.jpg"), QByteArray("old"));
  EXPECT_EQ(imageio::queryFileInfo(out + "/a.jpg").format, FileFormat::JpegColor);
  EXPECT_EQ(imageio::queryFileInfo(out + "/c.jpg").width, 22);
}

TEST_F(SaveImageTest, SaveAllCancelledWritesNothing) {
  const Raster a = test::patternRaster(20, 10, 8);
  // With no planned file the dialog cancels and the call returns a single space. q.ini, the
  // settings file, is left out of the listing, and nothing else may be there.
  EXPECT_EQ(save_RasterAll({{&a, dir.file("a.tif")}}, SaveRequest{}, *settings), " ");
  QStringList files = QDir(dir.path()).entryList(QDir::Files);
  files.removeAll("q.ini");
  EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
}

}  // namespace
}  // namespace qx
