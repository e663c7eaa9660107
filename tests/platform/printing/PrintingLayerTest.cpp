// The printing layer: the printer list, page figures, a raster printed in page-high strips
// to a PDF at its own depth, and the PDF written whole or not at all.

#include "platform/core/AppError.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/RowSource.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/PdfTarget.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/Printers.h"
#include "platform/printing/PdfTools.h"
#include "platform/printing/RasterPainting.h"
#include "platform/printing/RasterPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// A 1-bit log: white with a black bar across every 100th row, so that lost or repeated
// rows show in the printed pages.
// A bar every 100 rows; whiteIsZero stores white as index 0, as most G4 logs do.
Raster barredLog(int width, int height, double dpi, bool whiteIsZero = false) {
  Raster r(width, height, 1);
  r.setResolution(dpi, dpi);
  if (whiteIsZero) r.setPalette({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  r.fill(qRgb(255, 255, 255));
  for (int y = 0; y < height; y += 100)
    for (int x = 0; x < width; ++x) r.setPixelIndex(x, y, whiteIsZero ? 1 : 0);
  return r;
}

int darkRows(const QImage& page) {
  int n = 0;
  bool inBar = false;
  for (int y = 0; y < page.height(); ++y) {
    const uchar* line = page.constScanLine(y);
    int dark = 0;
    for (int x = 0; x < page.width(); ++x) dark += line[x] < 128;
    const bool bar = dark > page.width() / 4;
    if (bar && !inBar) ++n;
    inBar = bar;
  }
  return n;
}

}  // namespace

TEST(Printers, PdfPrinterAlwaysOfferedAndUsedWithoutSystemPrinter) {
  const QStringList names = Printers::names();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.last(), "Print to File (PDF)");
  if (Printers::systemDefault().isEmpty()) EXPECT_EQ(Printers::applicationPrinter(), "Print to File (PDF)");
  QPrinter printer(QPrinter::HighResolution);
  Printers::select(printer, Printers::pdfPrinterName(), "/tmp/x.pdf");
  EXPECT_EQ(Printers::nameOf(printer), "Print to File (PDF)");
  const PageFigures f = PageFigures::of(printer);
  EXPECT_TRUE(f.isValid());
  EXPECT_NEAR(f.paperWidthIn() - f.printableWidthIn(), 0.5, 0.01);  // a quarter inch each side
  EXPECT_NEAR(f.dpiX(), printer.resolution(), 1e-9);
  EXPECT_NEAR(f.printableHeightPx(), printer.pageLayout().paintRectPixels(printer.resolution()).height(), 1.5);
}

TEST(RasterPrinting, OneBitLogPrintsInPageHighStripsAsOneBitImages) {
  if (!test::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils missing";
  for (const bool whiteIsZero : {false, true}) {
    SCOPED_TRACE(whiteIsZero ? "white is zero" : "black is zero");
    test::TempFolder dir;
    const QString out = dir.file("log.pdf");
    // 100 dpi, 2500 rows: 25 inches, 25 bars.
    const Raster log = barredLog(400, 2500, 100, whiteIsZero);
    QPrinter printer(QPrinter::HighResolution);
    Printers::select(printer, Printers::pdfPrinterName(), out);
    const PageFigures page = PageFigures::of(printer);
    const int expected = RasterPrinting::pageCount(log, page);
    ASSERT_GE(expected, 3);
    PdfTarget target(printer, out);
    EXPECT_EQ(RasterPrinting::print(printer, log, 1.0), expected);
    target.commit();

    EXPECT_EQ(test::pdfPageCount(out), expected);
    const auto images = test::pdfImages(out);
    ASSERT_EQ(images.size(), expected);
    int rows = 0;
    for (const auto& im : images) {
      EXPECT_EQ(im.bpc, 1) << im.type.toStdString() << " " << im.color.toStdString();
      EXPECT_EQ(im.width, 400);
      rows += im.height;
    }
    EXPECT_EQ(rows, 2500);  // every row once, row 0 included
    int bars = 0;
    for (int p = 1; p <= expected; ++p) bars += darkRows(test::pdfPage(out, p, 50));
    EXPECT_EQ(bars, 25);
  }
}

TEST(RasterPrinting, ColourAndGreyStripsStayLossless) {
  if (!test::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils missing";
  test::TempFolder dir;
  for (int bits : {8, 24}) {
    const QString out = dir.file(QStringLiteral("c%1.pdf").arg(bits));
    QPrinter printer(QPrinter::HighResolution);
    PdfTarget target(printer, out);
    RasterPrinting::print(printer, test::patternRaster(300, 200, bits, 100), 1.0);
    target.commit();
    const auto images = test::pdfImages(out);
    ASSERT_EQ(images.size(), 1);
    EXPECT_NE(images[0].encoding, "jpeg") << bits;
  }
}

TEST(RasterPrinting, WidthScaledHeightKept) {
  const Raster log = barredLog(1000, 300, 100);  // 10 in wide, 3 in high
  QImage page(800, 1000, QImage::Format_RGB32);  // 100 dpi
  page.fill(Qt::white);
  QPainter p(&page);
  drawRasterRows(p, log, 0, 300, QRectF(0, 0, 10 * 100 * 0.8, 300));
  p.end();
  EXPECT_EQ(page.pixelColor(799, 0), Qt::black);  // the bar reaches the scaled width
  EXPECT_EQ(page.pixelColor(10, 200), Qt::black);
  EXPECT_EQ(page.pixelColor(10, 301), Qt::white);
}

TEST(PdfTarget, FailedDocumentLeavesOldFileWhole) {
  test::TempFolder dir;
  const QString out = dir.file("old.pdf");
  test::writeBytes(out, "old contents");
  {
    QPrinter printer(QPrinter::HighResolution);
    Printers::select(printer, Printers::pdfPrinterName(), out);
    PdfTarget target(printer, out);
    PrintDocument doc(printer);
    doc.painter().drawLine(0, 0, 100, 100);
    // Abandoned before finish() and commit().
  }
  EXPECT_EQ(test::readBytes(out), QByteArray("old contents"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(PdfTarget, UnwritableFolderIsRefused) {
  QPrinter printer(QPrinter::HighResolution);
  try {
    PdfTarget target(printer, "/nonexistent-folder/out.pdf");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::FileAccess);
  }
}

// The preview's grey picture of 1-bit rows: each grey pixel the share of white in its
// cell, the cells at the right and bottom edges only as large as the rows reach.
TEST(RasterPainting, ShrinkToGreyAveragesEachCell) {
  QImage band(5, 3, QImage::Format_Mono);
  band.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  band.fill(1);  // white
  band.setPixel(0, 0, 0);
  band.setPixel(1, 1, 0);
  band.setPixel(4, 2, 0);
  const QImage grey = shrinkToGrey(band, 2);
  ASSERT_EQ(grey.size(), QSize(3, 2));
  ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
  const int expected[2][3] = {{255 * 2 / 4, 255, 255}, {255, 255, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(qGray(grey.pixel(x, y)), expected[y][x]) << x << "," << y;
}

// Drawn for a preview, a 1-bit log lands on the page where the full rows would.
TEST(RasterPainting, ShrunkRowsDrawnInThePlaceOfTheFullRows) {
  Raster log(400, 400, 1);
  log.fill(qRgb(255, 255, 255));
  for (int y : {100, 101, 102, 103, 300, 301, 302, 303})
    for (int x = 0; x < 400; ++x) log.setPixelIndex(x, y, 0);
  QImage full(200, 200, QImage::Format_RGB32), shrunk(200, 200, QImage::Format_RGB32);
  for (QImage* page : {&full, &shrunk}) {
    page->fill(Qt::white);
    QPainter p(page);
    RasterRows rows(log);
    drawRasterRows(p, rows, 0, 400, QRectF(0, 0, 200, 200), page == &full ? 1 : 2);
  }
  for (int y = 0; y < 200; ++y) EXPECT_EQ(qGray(full.pixel(100, y)) < 128, qGray(shrunk.pixel(100, y)) < 128) << y;
}
