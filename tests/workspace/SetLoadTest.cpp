// Loading a set without waiting: the panes show before their pixels are decoded, the
// decoded images are exactly the files' images, failures and Esc end the set as a failed
// or cancelled load does, and closing while decoding is clean.

#include "WorkspaceFixture.h"

#include "platform/core/AppError.h"
#include "platform/settings/PathHelpers.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/codecs/LoadJob.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <tiffio.h>

namespace qx::test {

namespace {

// A 1-bit Deflate TIFF of many strips whose strips from `damagedFrom` on hold garbage: the
// header and the first strips are sound, so the damage shows only while decoding.
QString writeDamagedLog(const QString& path, int width, int height, int rowsPerStrip, int damagedFrom) {
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip));
  const tmsize_t scanline = TIFFScanlineSize(tif);
  std::vector<uchar> rows(size_t(scanline) * rowsPerStrip);
  const QByteArray garbage(64, '\xA5');
  for (int s = 0, top = 0; top < height; ++s, top += rowsPerStrip) {
    const int n = qMin(rowsPerStrip, height - top);
    for (int r = 0; r < n; ++r)
      for (tmsize_t x = 0; x < scanline; ++x) rows[size_t(r * scanline + x)] = uchar(((top + r) * 7 + x) & 0x11);
    if (top >= damagedFrom)
      TIFFWriteRawStrip(tif, uint32_t(s), const_cast<char*>(garbage.constData()), garbage.size());
    else
      TIFFWriteEncodedStrip(tif, uint32_t(s), rows.data(), tmsize_t(n) * scanline);
  }
  TIFFClose(tif);
  return path;
}

}  // namespace

TEST_F(WorkspaceFixture, ASetDecodedInTheBackgroundHoldsTheFilesImagesAtTheirDepth) {
  const struct {
    const char* name;
    int width, height, bits;
  } cases[] = {{"mono.tif", 700, 5000, 1}, {"grey.tif", 300, 900, 8}, {"colour.tif", 120, 400, 24}, {"tiny.tif", 3, 2, 1}};
  QStringList paths;
  for (const auto& c : cases) paths << makeImage(c.name, c.width, c.height, c.bits);
  loadSet(paths);
  ASSERT_EQ(ws->paneCount(), 4);
  EXPECT_TRUE(prompts->records().isEmpty());
  for (int i = 0; i < 4; ++i) {
    const Raster& shown = ws->pane(i)->bitmap();
    EXPECT_TRUE(sameImage(shown, imageio::load(paths[i]))) << cases[i].name;
    EXPECT_EQ(shown.bits(), cases[i].bits) << "held at the file's own depth";
    EXPECT_EQ(shown.byteSize(), Raster::memoryNeeded(cases[i].width, cases[i].height, cases[i].bits));
  }
  EXPECT_TRUE(host.imageCommands);
  EXPECT_FALSE(ws->inProgress());
}

TEST_F(WorkspaceFixture, PanesShowBeforeDecodingAndTheWholeImageIsWaitedFor) {
  const QString a = makeImage("a.tif", 1200, 9000, 1), b = makeImage("b.tif", 1200, 9000, 1);
  int ended = 0, result = 99;
  QObject::connect(ws.get(), &ImageWorkspace::setLoadEnded, ws.get(), [&](int r) { ++ended, result = r; });
  ws->fileList.reset();
  ws->fileList.setFolder(dir.path());
  ws->fileList.append(a);
  ws->fileList.append(b);
  EXPECT_EQ(ws->combineFiles(), -1);
  // Laid out and sized at once; commands wait meanwhile.
  ASSERT_EQ(ws->paneCount(), 2);
  EXPECT_TRUE(ws->setLoading());
  EXPECT_TRUE(ws->inProgress());
  EXPECT_FALSE(host.imageCommands);
  EXPECT_EQ(ws->pane(1)->bitmapHeight(), 9000);
  EXPECT_TRUE(ws->pane(1)->isVisible());
  // An operation on the whole image waits for that image.
  EXPECT_TRUE(sameImage(ws->pane(1)->bitmap(), imageio::load(b)));
  EXPECT_EQ(ws->waitForSetLoad(), -1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(sameImage(ws->pane(0)->bitmap(), imageio::load(a)));
  EXPECT_TRUE(host.imageCommands);
}

TEST_F(WorkspaceFixture, AFileDamagedPastItsHeaderEndsTheSetLikeAFailedLoad) {
  QStringList paths{makeImage("1.tif", 400, 3000), makeImage("2.tif", 400, 3000)};
  paths << writeDamagedLog(dir.file("3.tif"), 800, 20000, 64, 6000) << makeImage("4.tif", 400, 3000)
        << makeImage("5.tif", 400, 3000);
  loadSet(paths);
  EXPECT_EQ(shownNames().join(' ').toStdString(), "1.tif 2.tif - -");
  ASSERT_EQ(prompts->titles().join(' ').toStdString(), "File Opening Error");
  EXPECT_TRUE(prompts->records()[0].text.startsWith("Error opening image file. Error was :"));
  EXPECT_EQ(ws->fileList.size(), ws->paneCount() + 1);
  EXPECT_EQ(fileNameOf(ws->fileList.path(3)), "4.tif");
  EXPECT_TRUE(host.imageCommands) << "the images before it stay usable";
  EXPECT_TRUE(sameImage(ws->pane(1)->bitmap(), imageio::load(paths[1])));

  // Alone, the damaged file leaves an empty workspace that loads the next set.
  prompts->clear();
  loadSet({paths[2]});
  EXPECT_EQ(prompts->titles(), QStringList({"File Opening Error"}));
  EXPECT_EQ(ws->loadedImageCount(), 0);
  prompts->clear();
  loadSet({paths[0]});
  EXPECT_EQ(ws->loadedImageCount(), 1);
}

TEST_F(WorkspaceFixture, EscWhileASetDecodesAsksAndYesStopsAtTheFirstPaneStillDecoding) {
  QStringList paths;
  for (const char* n : {"a.tif", "b.tif", "c.tif"}) paths << makeImage(n, 1500, 12000, 1);
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    prompts->clear();
    prompts->planAnswer(answer);
    ws->fileList.reset();
    ws->fileList.setFolder(dir.path());
    for (const QString& p : paths) ws->fileList.append(p);
    ws->fillCrd();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(ws.get(), &esc);
    ASSERT_EQ(prompts->titles(), QStringList({"Please Confirm"}));
    EXPECT_EQ(prompts->records()[0].message.defaultAnswer, Answer::No);
    const int result = ws->waitForSetLoad();
    if (answer == Answer::No) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(ws->loadedImageCount(), 3);
    } else {
      EXPECT_EQ(result, 2);
      EXPECT_EQ(ws->loadedImageCount(), 0) << "every pane was still decoding";
      EXPECT_EQ(prompts->records().size(), 1) << "a cancel shows no message";
      EXPECT_EQ(ws->fileList.size(), ws->paneCount() + 1);
    }
  }
}

TEST_F(WorkspaceFixture, ClosingWhileASetDecodesStopsCleanly) {
  QStringList paths;
  for (const char* n : {"a.tif", "b.tif", "c.tif"}) paths << makeImage(n, 1500, 12000, 1);
  // A pane closed while decoding goes; the others load.
  ws->fileList.reset();
  ws->fileList.setFolder(dir.path());
  for (const QString& p : paths) ws->fileList.append(p);
  ws->fillCrd();
  ws->deleteImageFromList(1);
  EXPECT_EQ(ws->waitForSetLoad(), -1);
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "c.tif"}));
  EXPECT_TRUE(sameImage(ws->pane(1)->bitmap(), imageio::load(paths[2])));

  // The whole workspace closed while decoding.
  ws->fileList.reset();
  ws->fileList.setFolder(dir.path());
  for (const QString& p : paths) ws->fileList.append(p);
  ws->fillCrd();
  EXPECT_TRUE(ws->requestClose());
  EXPECT_FALSE(ws->setLoading());
  EXPECT_EQ(ws->loadedImageCount(), 0);
  QCoreApplication::processEvents();
  // The next set loads; and a workspace that goes while decoding takes its work with it.
  loadSet({paths[0]});
  EXPECT_EQ(ws->loadedImageCount(), 1);
  ws->fillCrd();
  ws.reset();
}

TEST(LoadJob, DecodesTheBandAskedForAndTheRestAndStopsWhenCancelled) {
  TempFolder dir;
  const QString path = dir.file("log.tif");
  imageio::save(patternRaster(900, 7000, 1), path, FileFormat::TiffG4, 1);
  auto job = imageio::LoadJob::open(path);
  ASSERT_TRUE(job);
  const Raster raster = job->raster();
  EXPECT_FALSE(job->started());
  job->start(5000, 5600);
  job->wait();
  EXPECT_TRUE(job->finished());
  EXPECT_EQ(job->errorNumber(), 0);
  EXPECT_TRUE(job->rowsReady(0, 7000));
  EXPECT_EQ(job->rowsDone(), 7000);
  EXPECT_TRUE(sameImage(raster, imageio::load(path)));

  auto cancelled = imageio::LoadJob::open(path);
  cancelled->cancel();
  cancelled->start(0, 100);
  cancelled->wait();
  EXPECT_EQ(cancelled->errorNumber(), ErrorCode::Cancelled);
  EXPECT_FALSE(cancelled->rowsReady(0, 7000));

  // Files not decoded strip by strip are left to the ordinary load.
  const QString jpeg = dir.file("log.jpg");
  imageio::save(patternRaster(90, 70, 8), jpeg, FileFormat::JpegGrey, 8);
  EXPECT_FALSE(imageio::LoadJob::open(jpeg));
}

}  // namespace qx::test
