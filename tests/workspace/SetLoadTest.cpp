// Loading a set without waiting: the panes show before their pixels are decoded, the
// decoded images are exactly the files' images, failures and Esc end the set as a failed
// or cancelled load does, and closing while decoding is clean.

#include "WorkspaceFixture.h"

#include "platform/core/AppError.h"
#include "platform/settings/PathHelpers.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/codecs/LoadJob.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTimer>
#include <optional>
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


// A 1-bit uncompressed TIFF written byte by byte, so that its strip table can say what no
// writer would: `offsets` and `counts` are the StripOffsets and StripByteCounts as stored,
// whatever the number of strips the rows make; `pixels` lie from byte 8 on.
QByteArray handMadeTiff(uint32_t width, uint32_t height, uint32_t rowsPerStrip, const std::vector<uint32_t>& offsets,
                        const std::vector<uint32_t>& counts, const QByteArray& pixels) {
  QByteArray out("II*\0\0\0\0\0", 8);
  out += pixels;
  auto put32 = [](QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [](QByteArray& b, uint16_t v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
  };
  auto array = [&](const std::vector<uint32_t>& values) {
    while (out.size() % 2) out += '\0';
    const uint32_t at = uint32_t(out.size());
    for (uint32_t v : values) put32(out, v);
    return at;
  };
  const uint32_t offsetsAt = offsets.size() == 1 ? offsets[0] : array(offsets);
  const uint32_t countsAt = counts.size() == 1 ? counts[0] : array(counts);
  const uint32_t resAt = array({200, 1});
  while (out.size() % 2) out += '\0';
  const uint32_t ifd = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = char((ifd >> (8 * i)) & 0xFF);
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  const Entry entries[] = {{256, 4, 1, width},       {257, 4, 1, height},
                           {258, 3, 1, 1},           {259, 3, 1, 1},
                           {262, 3, 1, 0},           {273, 4, uint32_t(offsets.size()), offsetsAt},
                           {277, 3, 1, 1},           {278, 4, 1, rowsPerStrip},
                           {279, 4, uint32_t(counts.size()), countsAt},
                           {282, 5, 1, resAt},       {283, 5, 1, resAt},
                           {296, 3, 1, 2}};
  put16(out, uint16_t(std::size(entries)));
  for (const Entry& e : entries) {
    put16(out, e.tag);
    put16(out, e.type);
    put32(out, e.count);
    if (e.type == 3 && e.count == 1) {
      put16(out, uint16_t(e.value));
      put16(out, 0);
    } else {
      put32(out, e.value);
    }
  }
  put32(out, 0);
  return out;
}

// Loads the files as the open command does, but gives up (failing the test) instead of
// waiting for ever; a load still running then is cancelled.
bool loadSetWithin(WorkspaceFixture& f, ImageWorkspace& ws, const QStringList& paths, int seconds) {
  ws.setFolder(QFileInfo(paths[0]).absolutePath());
  QDeadlineTimer deadline(seconds * 1000);
  QTimer::singleShot(0, &ws, [&ws, paths] { ws.fillCrd(paths); });
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!ws.setLoading() && !ws.inProgress() && ws.paneCount() > 0) return true;
  }
  Q_UNUSED(f);
  ws.cancelSetLoad();
  return false;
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
  int ended = 0;
  std::optional<LoadResult> result;
  QObject::connect(ws.get(), &ImageWorkspace::setLoadEnded, ws.get(), [&](LoadResult r) { ++ended, result = r; });
  ws->setFolder(dir.path());
  EXPECT_EQ(ws->combineFiles({a, b}), LoadResult::Loaded);
  // Laid out and sized at once; commands wait meanwhile.
  ASSERT_EQ(ws->paneCount(), 2);
  EXPECT_TRUE(ws->setLoading());
  EXPECT_TRUE(ws->inProgress());
  EXPECT_FALSE(host.imageCommands);
  EXPECT_EQ(ws->pane(1)->bitmapHeight(), 9000);
  EXPECT_TRUE(ws->pane(1)->isVisible());
  // An operation on the whole image waits for that image.
  EXPECT_TRUE(sameImage(ws->pane(1)->bitmap(), imageio::load(b)));
  EXPECT_EQ(ws->waitForSetLoad(), LoadResult::Loaded);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(result, LoadResult::Loaded);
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
  EXPECT_FALSE(ws->paneFiles().contains(paths[2])) << "the failed file's pane went";
  EXPECT_EQ(fileNameOf(ws->pane(2)->document()->path()), "4.tif");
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

// Strip tables that do not fit the file end the load with the damaged-file message, soon,
// with the status panel cleared and the commands of the images before it back.
TEST_F(WorkspaceFixture, AStripTableThatDoesNotFitTheFileEndsTheLoadWithTheDamagedFileMessage) {
  const uint32_t w = 64, h = 1000, rps = 10, strips = h / rps, stripBytes = rps * w / 8;
  const QByteArray pixels(int(h * w / 8), '\x0F');
  std::vector<uint32_t> offsets, counts;
  for (uint32_t s = 0; s < strips; ++s) offsets.push_back(8 + s * stripBytes), counts.push_back(stripBytes);
  std::vector<uint32_t> zeroCounts(strips, 0);
  std::vector<uint32_t> oneZero = counts;
  oneZero[57] = 0;
  const std::vector<uint32_t> fewOffsets(offsets.begin(), offsets.begin() + 10), fewCounts(counts.begin(), counts.begin() + 10);
  const uint32_t million = 1000000;
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"sound.tif", handMadeTiff(w, h, rps, offsets, counts, pixels)},
      {"zero-counts.tif", handMadeTiff(w, h, rps, offsets, zeroCounts, pixels)},
      {"one-zero-count.tif", handMadeTiff(w, h, rps, offsets, oneZero, pixels)},
      {"few-offsets.tif", handMadeTiff(w, h, rps, fewOffsets, fewCounts, pixels)},
      {"one-place.tif", handMadeTiff(8, million, 1, std::vector<uint32_t>(million, 8), std::vector<uint32_t>(million, 1),
                                     QByteArray(1, '\x0F'))},
  };
  const QString before = makeImage("before.tif", 60, 90);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.file(c.name);
    writeBytes(path, c.bytes);
    prompts->clear();
    const bool sound = QByteArray(c.name) == "sound.tif";
    ASSERT_TRUE(loadSetWithin(*this, *ws, {before, path}, 60)) << "the load never ended";
    if (sound) {
      EXPECT_TRUE(prompts->records().isEmpty());
      EXPECT_EQ(ws->loadedImageCount(), 2);
      continue;
    }
    ASSERT_EQ(prompts->titles(), QStringList({"File Opening Error"}));
    EXPECT_TRUE(prompts->records()[0].text.startsWith("Error opening image file. Error was :"));
    EXPECT_TRUE(prompts->records()[0].text.contains("damaged")) << prompts->records()[0].text.toStdString();
    EXPECT_EQ(shownNames(), QStringList({"before.tif"}));
    EXPECT_TRUE(host.imageCommands);
    EXPECT_FALSE(host.statusCaption.contains("ESC")) << host.statusCaption.toStdString();
    EXPECT_FALSE(ws->inProgress());
  }
}

TEST_F(WorkspaceFixture, EscWhileASetDecodesAsksAndYesStopsAtTheFirstPaneStillDecoding) {
  QStringList paths;
  for (const char* n : {"a.tif", "b.tif", "c.tif"}) paths << makeImage(n, 1500, 12000, 1);
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    prompts->clear();
    prompts->planAnswer(answer);
    ws->setFolder(dir.path());
    ws->fillCrd(paths);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(ws.get(), &esc);
    ASSERT_EQ(prompts->titles(), QStringList({"Please Confirm"}));
    EXPECT_EQ(prompts->records()[0].message.defaultAnswer, Answer::No);
    const LoadResult result = ws->waitForSetLoad();
    if (answer == Answer::No) {
      EXPECT_EQ(result, LoadResult::Loaded);
      EXPECT_EQ(ws->loadedImageCount(), 3);
    } else {
      EXPECT_EQ(result, LoadResult::Cancelled);
      EXPECT_EQ(ws->loadedImageCount(), 0) << "every pane was still decoding";
      EXPECT_EQ(prompts->records().size(), 1) << "a cancel shows no message";
      EXPECT_EQ(ws->paneFiles(), paths) << "the panes left without images keep their files";
    }
  }
}

TEST_F(WorkspaceFixture, ClosingWhileASetDecodesStopsCleanly) {
  QStringList paths;
  for (const char* n : {"a.tif", "b.tif", "c.tif"}) paths << makeImage(n, 1500, 12000, 1);
  // A pane closed while decoding goes; the others load.
  ws->setFolder(dir.path());
  ws->fillCrd(paths);
  ws->deleteImageFromList(1);
  EXPECT_EQ(ws->waitForSetLoad(), LoadResult::Loaded);
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "c.tif"}));
  EXPECT_TRUE(sameImage(ws->pane(1)->bitmap(), imageio::load(paths[2])));

  // The whole workspace closed while decoding.
  ws->setFolder(dir.path());
  ws->fillCrd(paths);
  EXPECT_TRUE(ws->requestClose());
  EXPECT_FALSE(ws->setLoading());
  EXPECT_EQ(ws->loadedImageCount(), 0);
  QCoreApplication::processEvents();
  // The next set loads; and a workspace that goes while decoding takes its work with it.
  loadSet({paths[0]});
  EXPECT_EQ(ws->loadedImageCount(), 1);
  ws->fillCrd({paths[0]});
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
