// The "Segment Handling" window on a real workspace: the list of the segments of all
// loaded images, its order file, deleting and moving, and splicing with "Keep Splice".

#include "../workspace/WorkspaceFixture.h"
#include "imagefiles/ui/PropertiesWindow.h"
#include "platform/grid/GridControl.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/Printers.h"
#include "platform/tools/ToolCatalogue.h"
#include "segments/OrderFile.h"
#include "segments/ui/SegmentPrinting.h"
#include "segments/ui/SegmentWindow.h"
#include "workspace/ui/ImagePane.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

using namespace qx;

namespace {

class SegmentWindowTest : public test::WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    well = makeImage("well.tif", 40, 60, 1, 100);
    ASSERT_EQ(loadSet({well}), 1);
    seg = dir.path() + "/segment/";
    QDir().mkpath(seg);
  }
  QString segment(const QString& name, int w, int h, int bits = 1, double dpi = 100) {
    Raster r(w, h, bits);
    r.setResolution(dpi, dpi);
    r.fill(qRgb(0, 0, 0));
    imageio::save(r, seg + name, bits == 1 ? 29 : 87, 0);
    return seg + name;
  }
  QStringList listed(const SegmentWindow& w) const {
    QStringList out;
    for (const SegmentRow& r : w.rows()) out << r.fileName;
    return out;
  }
  QString well, seg;
};

}  // namespace

TEST_F(SegmentWindowTest, ListsOrdersAndKeepsTheOrder) {
  segment("well_segment_001.tif", 10, 10);
  segment("well_segment_002.tif", 10, 20);
  segment("well_segment_003.tif", 10, 30);
  test::writeBytes(dir.file("order.lst"), (seg + "well_segment_003.tif\r\n").toUtf8());
  {
    SegmentWindow w(*ws, *settings, state);
    EXPECT_EQ(w.windowTitle(), "Segment of :well.tif");
    EXPECT_EQ(listed(w), QStringList({"well_segment_003.tif", "well_segment_002.tif", "well_segment_001.tif"}));
    EXPECT_EQ(w.grid().text(1, 0), "1");
    EXPECT_EQ(w.grid().text(3, 4), "10");  // height of the last row
    EXPECT_TRUE(w.grid().grid().isColHidden(4));
    // A row dragged to the top: renumbered, selected, shown, and the order file written.
    w.rowMoved(2, 0);
    EXPECT_EQ(listed(w).first(), "well_segment_001.tif");
    EXPECT_TRUE(w.image().hasImage());
    EXPECT_EQ(getTable(dir.file("order.lst")),
              QStringList({seg + "well_segment_001.tif", seg + "well_segment_003.tif", seg + "well_segment_002.tif"}));
    w.reject();
  }
  // Without segments: the label says so and the order file goes.
  for (const QString& f : QDir(seg).entryList(QDir::Files)) QFile::remove(seg + f);
  state.captureFromAllPanes = true;  // the last capture took its band from every image
  SegmentWindow empty(*ws, *settings, state);
  EXPECT_EQ(empty.windowTitle(), "Segment of all loaded images:");
  EXPECT_EQ(empty.tools().caption("ID_propLab"), "No Segments Available");
  EXPECT_FALSE(empty.tools().isEnabled("ID_ShowThumb"));
  EXPECT_FALSE(QFileInfo::exists(dir.file("order.lst")));
  EXPECT_FALSE(QFileInfo::exists(seg));
}

namespace {
QByteArray sha256Of(const QString& path) {
  return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256).toHex();
}
}  // namespace

// The order file is the user's: opening and closing the window never changes it; only a
// row dragged to a new place rewrites it, keeping every line it does not understand and
// the entry of a segment that could not be read.
TEST_F(SegmentWindowTest, OpeningAndClosingLeavesTheOrderFileAsItIs) {
  const QString order = dir.file("order.lst");
  // No segment folder: a file of that name holding anything else stays.
  QDir(seg).removeRecursively();
  QByteArray notOrder = "notes of the well\r\nnothing for the segment list\r\n";
  test::writeBytes(order, notOrder);
  const QByteArray before = sha256Of(order);
  {
    SegmentWindow w(*ws, *settings, state);
    EXPECT_EQ(w.tools().caption("ID_propLab"), "No Segments Available");
    w.reject();
  }
  EXPECT_EQ(sha256Of(order), before);

  // With segments, a large file of unrecognised lines and the entry of a damaged segment.
  QDir().mkpath(seg);
  segment("well_segment_001.tif", 10, 10);
  segment("well_segment_002.tif", 10, 20);
  segment("well_segment_003.tif", 10, 30);
  test::writeBytes(seg + "well_segment_004.tif", QByteArray("II*\0", 4) + QByteArray(30, '\x02'));
  QByteArray text = (seg + "well_segment_002.tif\r\n").toUtf8();
  text += (seg + "well_segment_004.tif\r\n").toUtf8();
  for (int i = 0; i < 40000; ++i) text += "unrecognised line " + QByteArray::number(i) + " of the user's own\r\n";
  text += QByteArray(20000, 'j') + "\n";
  text += "last line without an end";
  test::writeBytes(order, text);
  const QByteArray big = sha256Of(order);
  {
    SegmentWindow w(*ws, *settings, state);
    EXPECT_EQ(listed(w), QStringList({"well_segment_002.tif", "well_segment_001.tif", "well_segment_003.tif"}));
    w.selectRows({1});
    w.listClicked();
    w.reject();
  }
  EXPECT_EQ(sha256Of(order), big);
  {
    SegmentWindow w(*ws, *settings, state);
    w.rowMoved(2, 0);  // well_segment_003 to the top
    w.reject();
  }
  QByteArray expected = (seg + "well_segment_003.tif\r\n" + seg + "well_segment_002.tif\r\n" + seg +
                         "well_segment_001.tif\r\n" + seg + "well_segment_004.tif\r\n")
                            .toUtf8();
  expected += text.mid(text.indexOf("unrecognised line 0 ")) + "\r\n";
  EXPECT_EQ(test::readBytes(order), expected);
  SegmentWindow again(*ws, *settings, state);
  EXPECT_EQ(listed(again), QStringList({"well_segment_003.tif", "well_segment_002.tif", "well_segment_001.tif"}));
  // A segment renamed keeps its place under its new name; the other lines stay.
  again.selectRows({0});
  prompts->planFiles(test::chosenFile(seg + "top.tif"));
  again.renameSelected();
  const QByteArray renamed = test::readBytes(order);
  EXPECT_TRUE(renamed.startsWith((seg + "top.tif\r\n" + seg + "well_segment_002.tif\r\n").toUtf8()));
  EXPECT_FALSE(renamed.contains("well_segment_003"));
  EXPECT_TRUE(renamed.endsWith("last line without an end\r\n"));
}

// "Properties" from the pop-up menu, wired as the frame wires it: the edits go into the
// segment shown, which keeps its own image; the workspace's file, image and changed flag
// stay as they were.
TEST_F(SegmentWindowTest, PropertiesOfASegmentChangeThatFileAlone) {
  const QString tif = segment("well_segment_001.tif", 10, 20);
  Raster jpegImage(12, 16, 8);
  jpegImage.setResolution(100, 100);
  jpegImage.fill(qRgb(90, 90, 90));
  imageio::SaveOptions o;
  o.comments[3] = "North 1|cored||0.12^0.16";
  imageio::save(jpegImage, seg + "core_segment_001.jpg", 10, 0, o);
  const QString jpg = seg + "core_segment_001.jpg";
  const QByteArray wellBefore = sha256Of(well);
  const Raster paneBefore = ws->pane(0)->bitmap().copy(QRect(0, 0, 40, 60));
  const Raster tifBefore = imageio::load(tif);

  SegmentWindow w(*ws, *settings, state);
  using Edit = std::function<void(PropertiesWindow&)>;
  Edit editNow;
  QString opened;
  w.showProperties = [&](const QString& file) {
    opened = file;
    PropertiesWindow window(ws->currentPane(), *settings, nullptr, file);
    editNow(window);
    window.applyButton()->click();
  };
  const auto edit = [](PropertiesWindow& p, int row, const QString& text) {
    p.prd().setText(row, 1, text);
    p.table().afterEdit(row);
  };
  struct Case {
    QString file;
    Edit change;
  };
  const QList<Case> cases{
      {tif, [&](PropertiesWindow& p) {
         EXPECT_EQ(p.shownFile(), tif);
         EXPECT_EQ(p.prd().text(PropRow::Height, 3), "20");  // the segment's own image
         edit(p, PropRow::DpiX, "150");
         edit(p, PropRow::DpiY, "150");
         edit(p, PropRow::WellName, "North 2");
       }},
      {jpg, [&](PropertiesWindow& p) { edit(p, PropRow::WellName, "North 2"); }},
  };
  for (const Case& c : cases) {
    int row = -1;
    for (int i = 0; i < w.rows().size(); ++i)
      if (w.rows()[i].path() == c.file) row = i;
    ASSERT_GE(row, 0);
    w.selectRows({row});
    w.listClicked();
    editNow = c.change;
    w.doSenderPopUp(5);
    EXPECT_EQ(opened, c.file);
    EXPECT_EQ(w.viewFile, c.file);  // shown again after the list is rebuilt
  }
  const FileInfo tifInfo = imageio::queryFileInfo(tif);
  EXPECT_DOUBLE_EQ(tifInfo.xRes, 150);
  EXPECT_EQ(tifInfo.height, 20);
  EXPECT_EQ(imageio::readComments(tif)[3], "North 2");
  Raster tifAfter = imageio::load(tif);
  tifAfter.setResolution(tifBefore.xRes(), tifBefore.yRes());
  EXPECT_TRUE(test::sameImage(tifAfter, tifBefore));
  const FileInfo jpgInfo = imageio::queryFileInfo(jpg);
  EXPECT_EQ(QSize(jpgInfo.width, jpgInfo.height), QSize(12, 16));
  EXPECT_EQ(imageio::readComments(jpg)[3], "North 2|cored||0.12^0.16");
  // The workspace: its file byte for byte, its image and its changed flag.
  EXPECT_EQ(sha256Of(well), wellBefore);
  EXPECT_TRUE(test::sameImage(ws->pane(0)->bitmap(), paneBefore));
  EXPECT_FALSE(ws->pane(0)->document()->changed());

  // Nothing shown: the window is on the workspace's current file, as the frame's tool is.
  w.selectRows({});
  w.listClicked();
  editNow = [&](PropertiesWindow& p) { EXPECT_FALSE(p.actsOnOwnFile()); };
  w.doSenderPopUp(5);
  EXPECT_TRUE(opened.isEmpty());
}

// "Open Image As Segment" takes files as opening them would: images that pass the format
// check are copied byte for byte, GIF gets its refusal and no copy, a file that is no image
// drops out, and a plot goes through the converter into the segment folder as TIFF.
TEST_F(SegmentWindowTest, OpenImageAsSegmentChecksAndConvertsAsOpeningDoes) {
  const QString good = makeImage("core.tif", 16, 24, 1, 100);
  const QString gif = dir.file("photo.gif");
  static const unsigned char gifBytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                           0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                                           0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01,
                                           0x00, 0x3B};
  test::writeBytes(gif, QByteArray(reinterpret_cast<const char*>(gifBytes), sizeof gifBytes));
  const QString text = dir.file("notes.tif");
  test::writeBytes(text, "just some notes, no image");
  const QString las = dir.file("gamma.las");
  test::writeBytes(las, "~Version\nVERS. 2.0\n");
  SegmentWindow w(*ws, *settings, state);
  QList<ConversionRow> asked;
  w.runConversions = [&](ConversionList& list) {
    asked = list.rows;
    for (const ConversionRow& row : list.rows) imageio::save(test::patternRaster(8, 40, 1, 100), row.target, 29, 0);
  };
  FileDialogResult chosen;
  chosen.accepted = true;
  chosen.paths = {good, gif, text, las};
  prompts->clear();
  prompts->planFiles(chosen);
  w.openImageAsSegment();
  ASSERT_FALSE(prompts->records().isEmpty());
  EXPECT_TRUE(prompts->records().first().file.filter.startsWith("TIFF Files and Tarvek PDS Files|*.tif;*.tiff;*.pds"));
  EXPECT_EQ(QDir(seg).entryList(QDir::Files, QDir::Name),
            QStringList({"core_segment_001.tif", "gamma_segment_001.tif"}));
  EXPECT_EQ(sha256Of(seg + "core_segment_001.tif"), sha256Of(good));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].source, las);
  EXPECT_EQ(asked[0].target, seg + "gamma_segment_001.tif");
  // The GIF and the file of no known kind are refused with the open command's messages.
  EXPECT_TRUE(prompts->titles().contains("LZW/GIF Loading Not Available")) << prompts->titles().join(", ").toStdString();
  EXPECT_TRUE(prompts->titles().contains("File Opening Error")) << prompts->titles().join(", ").toStdString();
  EXPECT_EQ(listed(w), QStringList({"core_segment_001.tif", "gamma_segment_001.tif"}));
  EXPECT_EQ(w.selectedRows(), QList<int>({1}));
}

TEST_F(SegmentWindowTest, SpliceWithAGapAndKeepIt) {
  segment("well_segment_001.tif", 30, 100);
  segment("well_segment_002.tif", 20, 60);
  settings->save("splicegap", "0.5");
  SegmentWindow w(*ws, *settings, state);
  EXPECT_EQ(w.tools().text("ID_SegmentGap"), "0.5");
  w.selectRows({0, 1});
  w.listClicked();
  EXPECT_TRUE(w.tools().isEnabled("ID_Splice"));
  w.doSpliceBut();
  ASSERT_TRUE(w.image().hasImage());
  const Raster& r = w.image().bitmap();
  EXPECT_EQ(r.bits(), 1);
  EXPECT_EQ(r.width(), 30);
  EXPECT_EQ(r.height(), 100 + 50 + 60 + 50);
  EXPECT_EQ(w.splicePath, dir.file("file_splice_001.tif"));
  EXPECT_EQ(w.windowTitle(), "file_splice_001.tif");
  EXPECT_TRUE(w.tools().isEnabled("ID_KeepSplice"));
  EXPECT_TRUE(w.selectedRows().isEmpty());
  // Keep Splice: the save dialog proposes the splice path; the kept file opens as a pane.
  prompts->planFiles(test::chosenFile(dir.file("file_splice_001.tif")));
  const QString kept = w.keepSplice();
  EXPECT_EQ(kept, dir.file("file_splice_001.tif"));
  EXPECT_EQ(imageio::queryFileInfo(kept).height, 260);
  EXPECT_EQ(ws->paneCount(), 2);
}

TEST_F(SegmentWindowTest, DifferentDepthsAskAndAFailureIsAMontageError) {
  segment("well_segment_001.tif", 10, 10, 1);
  const QString second = segment("well_segment_002.tif", 10, 10, 8);
  SegmentWindow w(*ws, *settings, state);
  w.selectRows({0, 1});
  prompts->planAnswer(Answer::No);
  w.doSpliceBut();
  EXPECT_FALSE(w.image().hasImage());
  EXPECT_EQ(prompts->records().last().title, "Different Color Depths!");
  EXPECT_TRUE(prompts->records().last().text.contains("Preference (8 bit color)"));
  w.selectRows({0, 1});
  prompts->planAnswer(Answer::Yes);
  w.doSpliceBut();
  ASSERT_TRUE(w.image().hasImage());
  EXPECT_EQ(w.image().bitmap().bits(), 8);
  // A segment damaged behind the window's back.
  test::writeBytes(second, QByteArray("II*\0", 4) + QByteArray(30, '\x02'));
  w.selectRows({0, 1});
  prompts->planAnswer(Answer::Yes);
  w.doSpliceBut();
  EXPECT_FALSE(w.image().hasImage());
  EXPECT_EQ(prompts->records().last().title, "Montage Error");
  EXPECT_TRUE(prompts->records().last().text.contains("last image file was :" + second + ")"));
}

TEST_F(SegmentWindowTest, DeleteAndMoveIntoTheImageFolder) {
  segment("well_segment_001.tif", 10, 10);
  segment("well_segment_002.tif", 10, 10);
  test::writeBytes(dir.file("well_segment_002.tif"), "ALREADY HERE");
  SegmentWindow w(*ws, *settings, state);
  // Delete with nothing selected: asked, nothing deleted.
  prompts->planAnswer(Answer::Yes);
  w.doSenderPopUp(2);
  EXPECT_EQ(w.rows().size(), 2);
  EXPECT_EQ(prompts->records().last().text, "Delete selected segment files now?");
  w.selectRows({1});
  w.doSenderPopUp(8);
  EXPECT_EQ(test::readBytes(dir.file("well_segment_002.tif")), "ALREADY HERE");
  EXPECT_TRUE(QFileInfo::exists(dir.file("well_segment_002_001.tif")));
  EXPECT_EQ(ws->paneCount(), 2);
}

TEST_F(SegmentWindowTest, FiveHundredSegmentsOpenQuicklyAndThumbnailsFollow) {
  for (int i = 1; i <= 500; ++i) segment(QString("well_segment_%1.tif").arg(i, 3, 10, QChar('0')), 16, 16);
  QElapsedTimer t;
  t.start();
  SegmentWindow w(*ws, *settings, state);
  const qint64 ms = t.elapsed();
  EXPECT_EQ(w.rows().size(), 500);
  RecordProperty("open_ms", int(ms));
  w.tools().setState("ID_ShowThumb", 1);
  w.fillGrids();
  while (w.thumbnailsPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(w.grid().grid().picture(500, 2).isNull());
  EXPECT_EQ(w.grid().text(0, 2), "Image");
}

TEST(SegmentPrinting, PagesOfTheLogReachThePdfPrinter) {
  test::TempFolder t;
  ScopedScriptedPrompts prompts;
  Raster log(1000, 2500, 1);  // 10 in wide, 25 in high at 100 dpi
  log.setResolution(100, 100);
  log.fill(qRgb(0, 0, 0));
  QPrinter printer(QPrinter::HighResolution);
  const QString pdf = t.file("segment.pdf");
  Printers::select(printer, Printers::pdfPrinterName(), pdf);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  // Wider than the printable width: Cancel prints nothing; Yes shrinks the width.
  prompts.planAnswer(Answer::Cancel);
  EXPECT_FALSE(printSegment(log, printer));
  EXPECT_EQ(prompts.records().last().title, "Segment Printing");
  EXPECT_TRUE(prompts.records().last().text.startsWith("The image is wider than the current printable width by "));
  prompts.planAnswer(Answer::Yes);
  ASSERT_TRUE(printSegment(log, printer));
  const PageFigures page = PageFigures::of(printer);
  const int expected = int(std::ceil(25.0 / page.printableHeightIn() - 1e-9));
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  QProcess p;
  p.start(pdfinfo, {pdf});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(expected)))) << info.toStdString();
  EXPECT_TRUE(info.contains("612 x 792 pts")) << info.toStdString();
}

TEST_F(SegmentWindowTest, EscConfirmedStopsTheSpliceQuietly) {
  for (const char* n : {"well_segment_001.tif", "well_segment_002.tif", "well_segment_003.tif"}) segment(n, 10, 10);
  SegmentWindow w(*ws, *settings, state);
  w.selectRows({0, 1, 2});
  // Esc arrives while the splice lets pending events run; No goes on, Yes stops.
  QTimer::singleShot(0, &w, [&w] { w.requestAbort(); });
  prompts->planAnswer(Answer::No);
  w.doSpliceBut();
  ASSERT_TRUE(w.image().hasImage());
  EXPECT_EQ(prompts->records().last().text, "Esc pressed by user. Please confirm abort request. (Click No to continue)");
  w.selectRows({0, 1, 2});
  QTimer::singleShot(0, &w, [&w] { w.requestAbort(); });
  prompts->planAnswer(Answer::Yes);
  w.doSpliceBut();
  EXPECT_FALSE(w.image().hasImage());
  EXPECT_EQ(prompts->records().last().title, "Please Confirm");
  EXPECT_TRUE(w.tools().isEnabled("ID_KeepSplice"));
}
