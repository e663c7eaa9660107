/*
 * Drives the workspace through WorkspaceFixture. Each test writes image files into the fixture's
 * folder and loads them as a set with loadSet. It then checks the panes' order and contents, the
 * current pane, the host's caption, status text and command states, and the prompts that were
 * raised. Prompts are recorded in prompts, and planAnswer sets the reply the next question gets,
 * so a test can take either branch of a question. The two helpers below write TIFFs by hand or
 * through libtiff, to reach the loader's refusal paths with files the normal image maker would not
 * produce.
 */
#include "WorkspaceFixture.h"

#include "platform/imaging/annotations/AnnContainer.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QtEndian>
#include <tiffio.h>

using namespace qx;
using namespace qx::test;

namespace {

// A TIFF whose header claims an image of the given size, with no pixel data behind it.
QByteArray claimedTiff(quint32 width, quint32 height) {
  // The explicit length 4 is needed because the constructor would otherwise stop at the embedded
  // NUL; these four bytes are the little-endian TIFF header mark.
  QByteArray b("II*\0", 4);
  // Both writers append least significant byte first, matching the "II" byte order just declared.
  auto u16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto u32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
  // The first directory starts at offset 8, right after the eight-byte header.
  u32(8);
  // Each entry is tag, type, count and value, in ascending tag order; the strip offset of 200 is
  // chosen to lie past the end of the file written below.
  const struct { quint16 tag, type; quint32 count, value; } entries[] = {
      {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 2},
      {273, 4, 1, 200}, {277, 3, 1, 3}, {278, 4, 1, height}, {279, 4, 1, width * 3},
  };
  u16(quint16(std::size(entries)));
  for (const auto& e : entries) {
    u16(e.tag), u16(e.type), u32(e.count);
    // Type 3 values take two bytes and are padded with two zero bytes to fill the four-byte value
    // field; other entries write their 32-bit value whole.
    if (e.type == 3) u16(quint16(e.value)), u16(0); else u32(e.value);
  }
  // A next-directory offset of 0 ends the chain after one image.
  u32(0);
  // The file ends here at 8 + 2 + 9 * 12 + 4 + 64 = 186 bytes, so nothing is ever found at the
  // strip offset 200.
  b.append(QByteArray(64, '\0'));
  return b;
}

// Writes a complete 16 x 4 8-bit grey image compressed with LZW, so loading it reaches the LZW
// refusal rather than failing earlier on a broken file.
void writeLzwTiff(const QString& path) {
  TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
  unsigned char row[16] = {};
  // Zero rows are enough; the pixel values play no part in what the load reports.
  for (int y = 0; y < 4; ++y) TIFFWriteScanline(t, row, y, 0);
  TIFFClose(t);
}

}  // namespace

TEST_F(WorkspaceFixture, LoadsASetSideBySideAndMakesTheFirstCurrent) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif"), c = makeImage("c.tif", 80, 50, 8);
  // loadSet reports 3 for the three files.
  EXPECT_EQ(loadSet({a, b, c}), 3);
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "b.tif", "c.tif"}));
  EXPECT_EQ(ws->currentIndex(), 0);
  // The caption names the current pane's file, a, not the last file loaded.
  EXPECT_EQ(host.caption, "Tarvek Quorlex : " + a);
  EXPECT_EQ(settings->get("tifFile"), c) << "every file opened is remembered";
  EXPECT_TRUE(host.imageCommands);
  EXPECT_TRUE(host.saveAllVisible);
  EXPECT_TRUE(ws->folder().endsWith('/'));
  // c was made with 8 bits per pixel; a uses makeImage's default, which pane 0 shows as 1 bit.
  EXPECT_EQ(ws->pane(2)->bitmapBits(), 8);
  EXPECT_EQ(ws->pane(0)->bitmapBits(), 1);
  // Side by side, left to right, none overlapping.
  EXPECT_LT(ws->pane(0)->geometry().right(), ws->pane(1)->geometry().left());
  EXPECT_LT(ws->pane(1)->geometry().right(), ws->pane(2)->geometry().left());
  // makeImage's default image shows here as 60 x 90 dots at 200 DPI, so 60 / 200 = 0.30 in and 90
  // / 200 = 0.45 in.
  EXPECT_TRUE(host.statusCaption.startsWith(" Image Properties :  0.30 W x 0.45 H (in) :  60 W x 90 H (dots)  : 200 DPI : 1 bit color"))
      << host.statusCaption.toStdString();
  // A plain load of matching images raises no prompt at all.
  EXPECT_TRUE(prompts->records().isEmpty());
}

TEST_F(WorkspaceFixture, AddingPutsTheNewImageRightOfTheCurrentOne) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif"), c = makeImage("c.tif"), n = makeImage("new.tif");
  loadSet({a, b, c});
  // Pane 1 (b.tif) is made current first, so the new pane goes in at index 2.
  ws->setCurrentIndex(1);
  ws->makeMeCurrent();
  // With 1 the file gets a new pane right of the current one; that pane becomes current and names
  // the caption.
  ws->DoAddImageToList(n, 1);
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "b.tif", "new.tif", "c.tif"}));
  EXPECT_EQ(ws->currentIndex(), 2);
  EXPECT_EQ(ws->paneFiles(), QStringList({a, b, n, c}));
  EXPECT_EQ(host.caption, "Tarvek Quorlex : " + n);

  // Replacing puts the file into the current pane.
  ws->DoAddImageToList(a, 0);
  // The same file may show in two panes; the pane count and the current index are unchanged.
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "b.tif", "a.tif", "c.tif"}));
  EXPECT_EQ(ws->currentIndex(), 2);
}

TEST_F(WorkspaceFixture, ClosingPanesChoosesTheNextCurrentPane) {
  QStringList paths;
  for (const char* n : {"A.tif", "B.tif", "C.tif", "D.tif"}) paths << makeImage(n);
  // Pane 0 is current after each load; closing pane 1 leaves index 2 current, closing the last
  // pane leaves the new last pane (2) current, and closing pane 0 leaves 0 current.
  const struct { int close; QStringList left; int current; } cases[] = {
      {1, {"A.tif", "C.tif", "D.tif"}, 2},
      {3, {"A.tif", "B.tif", "C.tif"}, 2},
      {0, {"B.tif", "C.tif", "D.tif"}, 0},
  };
  for (const auto& c : cases) {
    // Reloading all four files before each case keeps the cases independent of one another.
    loadSet(paths);
    ws->deleteImageFromList(c.close);
    EXPECT_EQ(shownNames(), c.left) << c.close;
    EXPECT_EQ(ws->currentIndex(), c.current) << c.close;
    // The closed path must leave the pane list as well as the shown names.
    EXPECT_FALSE(ws->paneFiles().contains(paths[c.close])) << c.close;
  }
}

TEST_F(WorkspaceFixture, ClosingTheOnlyImageLeavesAnEmptyHiddenPane) {
  loadSet({makeImage("a.tif")});
  ws->deleteImageFromList(0);
  // Closing the last image keeps one pane, emptied and hidden, rather than none; the caption loses
  // its ": path" part and the image commands go off.
  EXPECT_EQ(ws->paneCount(), 1);
  EXPECT_FALSE(ws->pane(0)->hasImage());
  EXPECT_FALSE(ws->pane(0)->isVisible());
  EXPECT_EQ(host.caption, "Tarvek Quorlex");
  EXPECT_EQ(host.statusCaption, "");
  EXPECT_TRUE(ws->currentPath().isEmpty());
  EXPECT_FALSE(host.imageCommands);
}

TEST_F(WorkspaceFixture, MovingSwapsNeighboursWithEverythingThatBelongsToThem) {
  // At 400 pixels high the images let a pane scroll, so a non-zero top offset can be set and then
  // followed through the move.
  const QString a = makeImage("a.tif", 60, 400), b = makeImage("b.tif", 60, 400), c = makeImage("c.tif", 60, 400);
  loadSet({a, b, c});
  AnnObject note;
  note.kind = AnnKind::Rectangle;
  note.points = QPolygonF(QRectF(1, 1, 5, 5));
  // Pane 1 gets an annotation, a changed flag and a scroll offset, and each of these must travel
  // with b.tif when it moves.
  ws->pane(1)->annotations().append(note);
  ws->pane(1)->document()->setChanged(true);
  ws->pane(1)->setDstTop(-50);
  // The top is read back, so the final check compares with whatever the pane holds after
  // setDstTop.
  const int top = ws->pane(1)->dstTop();

  ws->setCurrentIndex(0);
  ws->moveImageOver(1);  // first pane left: nothing happens
  ws->setCurrentIndex(2);
  ws->moveImageOver(2);  // last pane right: nothing happens
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "b.tif", "c.tif"}));

  ws->setCurrentIndex(1);
  // Argument 1 moves the current image one place left and 2 one place right; the current index
  // follows the moved image.
  ws->moveImageOver(1);
  EXPECT_EQ(shownNames(), QStringList({"b.tif", "a.tif", "c.tif"}));
  EXPECT_EQ(ws->currentIndex(), 0);
  EXPECT_EQ(ws->pane(0)->annotations().count(), 1);
  EXPECT_TRUE(ws->pane(1)->annotations().isEmpty());
  EXPECT_TRUE(ws->pane(0)->document()->changed());
  EXPECT_FALSE(ws->pane(1)->document()->changed());
  EXPECT_EQ(ws->pane(0)->dstTop(), top);

  // Pane 0, b.tif, is still current, so this moves it back right and restores the first order.
  ws->moveImageOver(2);
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "b.tif", "c.tif"}));
  EXPECT_EQ(ws->currentIndex(), 1);
}

TEST_F(WorkspaceFixture, ASetStopsAtTheFirstFileThatFails) {
  QStringList paths;
  for (const char* n : {"1.tif", "2.tif"}) paths << makeImage(n);
  const QString broken = dir.file("3.tif");
  // Only the TIFF header mark is valid; the bytes after it cannot be read as a directory.
  writeBytes(broken, "II*\0garbage");
  paths << broken << makeImage("4.tif") << makeImage("5.tif");
  loadSet(paths);
  // "-" marks a pane with no image: the panes for 4.tif and 5.tif stay but are not loaded once
  // 3.tif fails.
  EXPECT_EQ(shownNames(), QStringList({"1.tif", "2.tif", "-", "-"}));
  EXPECT_TRUE(prompts->titles().contains("File Opening Error"));
  EXPECT_EQ(ws->paneFiles(), QStringList({paths[0], paths[1], paths[3], paths[4]})) << "the failed file's pane went";
  EXPECT_TRUE(host.imageCommands) << "the images shown stay usable";
}

TEST_F(WorkspaceFixture, BadFilesEndInTheirMessageAndAUsableWorkspace) {
  const QString zero = dir.file("zero.tif");
  writeBytes(zero, {});
  const QString folder = dir.file("folder.tif");
  // A folder with a TIFF name, so the open fails on something that is not a file.
  QDir().mkpath(folder);
  const QString truncated = dir.file("truncated.tif");
  const QString good = makeImage("good.tif", 200, 400, 8);
  // The first 300 bytes of a valid 200 x 400 8-bit TIFF.
  writeBytes(truncated, readBytes(good).left(300));
  const QString huge = dir.file("huge.tif");
  // 200000 x 200000 pixels at three bytes each is 1.2e11 bytes, far past 32 bits; the next test
  // checks that it is reported as ~120000 Mbytes.
  writeBytes(huge, claimedTiff(200000, 200000));
  const QString lzw = dir.file("lzw.tif");
  writeLzwTiff(lzw);
  const QString jpeg = dir.file("bad.jpg");
  // A JPEG start followed by filler bytes, so the file looks like a JPEG but holds no image.
  writeBytes(jpeg, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(20, 'x'));

  const struct { QString path; QString title; } cases[] = {
      {zero, "File Opening Error"},
      {folder, "File Opening Error"},
      {truncated, "File Opening Error"},
      {jpeg, "File Opening Error"},
      {huge, "Insufficient Memory To Load Image!"},
      {lzw, "LZW/GIF Loading Not Available"},
  };
  for (const auto& c : cases) {
    // Clearing before each load means titles() holds only that load's prompts.
    prompts->clear();
    loadSet({c.path});
    // Exactly one prompt with the expected title; ASSERT stops the test at the first case that
    // differs.
    ASSERT_EQ(prompts->titles(), QStringList({c.title})) << c.path.toStdString();
    EXPECT_FALSE(ws->pane(0)->hasImage());
    // The workspace still loads the next set.
    prompts->clear();
    // Loading a good file next shows that the failure left nothing behind that blocks a later
    // load.
    loadSet({good});
    EXPECT_TRUE(ws->pane(0)->hasImage()) << c.path.toStdString();
    EXPECT_TRUE(prompts->records().isEmpty());
  }
}

TEST_F(WorkspaceFixture, InsufficientMemoryTextNamesTheSizeIn64Bits) {
  const QString huge = dir.file("huge.tif");
  writeBytes(huge, claimedTiff(200000, 200000));
  loadSet({huge});
  ASSERT_EQ(prompts->records().size(), 1);
  // 120000 = 200000 * 200000 * 3 / 1000000, a product that needs 64 bits.
  EXPECT_TRUE(prompts->records()[0].text.startsWith("huge.tif requires ~120000")) << prompts->records()[0].text.toStdString();
}

// Image data that does not decode to the image it claims is refused with the file opening
// message, which says what is wrong; it is never shown as an image a later save would keep.
TEST_F(WorkspaceFixture, DamagedImageDataIsRefusedNotShown) {
  // An 800 x 600 1-bit image from makeImage, whose strips are damaged in place below.
  const QString g4 = makeImage("damaged.tif", 800, 600, 1);
  {
    QByteArray bytes = readBytes(g4);
    // libtiff is used here only to find each strip's offset and byte count in the file.
    TIFF* t = TIFFOpen(g4.toLocal8Bit().constData(), "r");
    ASSERT_NE(t, nullptr);
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
      const qint64 offset = qint64(TIFFGetStrileOffset(t, s)), count = qint64(TIFFGetStrileByteCount(t, s));
      // Every third byte in the second half of each strip is XORed with 0xA5, so the data starts
      // cleanly and goes wrong partway through.
      for (qint64 i = offset + count / 2; i < offset + count; i += 3) bytes[i] = char(bytes[i] ^ 0xA5);
    }
    TIFFClose(t);
    writeBytes(g4, bytes);
  }
  const QString cut = dir.file("cut.tif");
  writeBytes(cut, claimedTiff(64, 8));  // its strip lies past the end of the file
  const QString bmp = dir.file("header.bmp");
  // A valid 40 x 20 24-bit BMP is written first, so the offset patched below is the only thing
  // wrong with it.
  imageio::save(patternRaster(40, 20, 24, 200), bmp, FileFormat::BmpWindows, 24);
  QByteArray bmpBytes = readBytes(bmp);
  qToLittleEndian<quint32>(14, bmpBytes.data() + 10);  // the pixels said to start at the info header
  writeBytes(bmp, bmpBytes);
  const QString wide = dir.file("wide.tif");
  // 0x80000000 is 2147483648, one past the largest signed 32-bit value; the case below expects
  // that figure in the message.
  writeBytes(wide, claimedTiff(0x80000000u, 1));

  const struct { QString path; QString says; } cases[] = {
      {g4, "damaged.tif is damaged or truncated: "},
      {cut, "cut.tif is truncated: "},
      {bmp, "header.bmp is damaged: its pixel data would start inside its header"},
      {wide, "wide.tif has an invalid image size: 2147483648 x 1 pixels"},
  };
  for (const auto& c : cases) {
    prompts->clear();
    loadSet({c.path});
    ASSERT_EQ(prompts->titles(), QStringList({"File Opening Error"})) << c.path.toStdString();
    EXPECT_TRUE(prompts->records()[0].text.startsWith("Error opening image file. Error was :" + c.says))
        << prompts->records()[0].text.toStdString();
    EXPECT_FALSE(ws->pane(0)->hasImage());
  }
}

// Preference values far beyond any sensible number neither overflow nor stop the work.
TEST_F(WorkspaceFixture, HugePreferenceValuesAreHeldInRange) {
  // a is at 200 DPI and b at 100 DPI, so the resolution question is raised.
  const QString a = makeImage("a.tif", 100, 100, 8, 200), b = makeImage("b.tif", 100, 100, 8, 100);
  // Numbers beyond 64-bit range are stored as text; the load must still finish with them in place.
  settings->save("warnimageSize", "99999999999999999999999");
  settings->save("DEF_DPIX", "99999999999999999999");
  settings->save("DEF_DPIY", "99999999999999999999");
  // Yes agrees to the resize question, the only prompt expected.
  prompts->planAnswer(Answer::Yes);
  loadSet({a, b});
  ASSERT_EQ(prompts->titles(), QStringList({"Different Resolution! Must Resize"})) << "no large-file question";
  EXPECT_TRUE(ws->pane(0)->hasImage());
  EXPECT_EQ(ws->pane(0)->bitmapWidth(), 100) << "a size no image can have is not made";
  EXPECT_EQ(ws->pane(1)->bitmapXRes(), 100);
}

TEST_F(WorkspaceFixture, LargeFileQuestion) {
  const QString big = makeImage("big.tif", 1000, 2000, 8);  // 2 MB in memory
  // No limit set: no question whatever the size.
  loadSet({big});
  EXPECT_TRUE(prompts->records().isEmpty());

  settings->save("warnimageSize", "1");
  // A limit of 1 lies below this image's size, so the question comes up; No refuses the load.
  prompts->planAnswer(Answer::No);
  loadSet({big});
  ASSERT_EQ(prompts->titles(), QStringList({"Please Confirm"}));
  EXPECT_EQ(prompts->records()[0].message.helpTopic, 1111);
  EXPECT_TRUE(prompts->records()[0].text.contains("is a 'Large' file, requiring 2 Mbytes of memory."));
  // No leaves the pane empty; the same file loads below once the answer is Yes.
  EXPECT_FALSE(ws->pane(0)->hasImage());

  prompts->clear();
  prompts->planAnswer(Answer::Yes);
  loadSet({big});
  EXPECT_TRUE(ws->pane(0)->hasImage());
}

TEST_F(WorkspaceFixture, DifferentResolutionsAreResizedOnlyWhenTheUserAgrees) {
  const QString a = makeImage("a.tif", 100, 100, 8, 200), b = makeImage("b.tif", 100, 100, 8, 100);
  // The target for a resize is 50 DPI in both directions.
  settings->save("DEF_DPIX", "50");
  settings->save("DEF_DPIY", "50");
  prompts->planAnswer(Answer::No);
  loadSet({a, b});
  ASSERT_EQ(prompts->titles(), QStringList({"Different Resolution! Must Resize"}));
  // No leaves both images as they were loaded: a stays at 200 DPI and b stays 100 pixels wide.
  EXPECT_EQ(ws->pane(0)->bitmapXRes(), 200);
  EXPECT_EQ(ws->pane(1)->bitmapWidth(), 100);

  prompts->clear();
  prompts->planAnswer(Answer::Yes);
  loadSet({a, b});
  // Yes rescales each image to 50 DPI: a becomes 100 * 50 / 200 = 25 pixels wide and b becomes 100
  // * 50 / 100 = 50.
  EXPECT_EQ(ws->pane(0)->bitmapWidth(), 25);
  EXPECT_EQ(ws->pane(1)->bitmapWidth(), 50);
  EXPECT_EQ(ws->pane(1)->bitmapXRes(), 50);
}

TEST_F(WorkspaceFixture, EscDuringALoadAsksAndYesCancels) {
  const QString big = makeImage("big.tif", 2000, 6000, 1);
  auto doc = std::make_shared<Document>();
  doc->setPath(big);
  // The document is placed in pane 0 directly, and openThisFile loads it without going through
  // loadSet.
  ws->pane(0)->setDocument(doc);
  // Pending events run during a load while progress is on, so the posted Escape reaches the
  // workspace while openThisFile is still running.
  ws->beginProgress();
  bool posted = false;
  QObject::connect(ws->pane(0), &ImagingControl::progress, ws.get(), [&](int percent) {
    // posted makes sure only one Escape is sent, at the first report of 5 percent or more.
    if (percent >= 5 && !posted) {
      posted = true;
      QCoreApplication::postEvent(ws.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
  });
  prompts->planAnswer(Answer::Yes);
  // The planned Yes answers the question that Escape raises, and the load ends as cancelled.
  EXPECT_EQ(ws->openThisFile(0), LoadResult::Cancelled);
  ws->endProgress();
  ASSERT_EQ(prompts->titles(), QStringList({"Please Confirm"}));
  // The question's default answer is No, so cancelling takes an explicit Yes.
  EXPECT_EQ(prompts->records()[0].message.defaultAnswer, Answer::No);
  EXPECT_FALSE(ws->pane(0)->hasImage());
}

TEST_F(WorkspaceFixture, CloseRequestIsRefusedWhileBusy) {
  loadSet({makeImage("a.tif"), makeImage("b.tif")});
  // While busy, the request is refused and both images stay loaded.
  ws->beginBusy();
  EXPECT_FALSE(ws->requestClose());
  EXPECT_EQ(ws->loadedImageCount(), 2);
  ws->endBusy();
  // Nor while a load lets pending events run.
  ws->beginProgress();
  EXPECT_FALSE(ws->requestClose());
  ws->endProgress();
  // Once the workspace is neither busy nor loading, the close goes through and unloads every
  // image.
  EXPECT_TRUE(ws->requestClose());
  EXPECT_EQ(ws->loadedImageCount(), 0);
}

TEST_F(WorkspaceFixture, FitToWidthScalesEachPaneToItsWidth) {
  ws->setFitToWidth(true);
  loadSet({makeImage("a.tif", 2550, 300)});
  // The zoom is the pane width less 19, as a percentage of the image width: a pane 1000 wide gives
  // 100 * 981 / 2550 ≈ 38.47.
  const double expected = 100.0 * (ws->pane(0)->width() - 19) / 2550.0;
  EXPECT_NEAR(ws->pane(0)->paintZoomFactor(), expected, 0.01);
}
