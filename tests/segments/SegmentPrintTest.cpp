// Printing a segment directly: pages at the image's own vertical scale, and the pages
// written into a PDF file.

#include "segments/SegmentPrint.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace qx;

TEST(SegmentPrint, PagesKeepTheVerticalScale) {
  Raster image(850, 2000, 1);
  image.setResolution(100, 100);
  // Exactly two pages high at 10 in a page: three pages, the third one row at the bottom.
  const QList<SegmentPrintPage> pages = planSegmentPages(image, QSizeF(8, 10), 300, 300, 1);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_EQ(pages[0].top, 1);
  EXPECT_EQ(pages[0].rows, 1000);
  EXPECT_EQ(pages[0].target, QRect(0, 0, 2550, 3000));  // 8.5 in at 300 dpi, 10 in high
  EXPECT_EQ(pages[1].top, 1001);
  EXPECT_EQ(pages[2].top, 1999);
  EXPECT_EQ(pages[2].rows, 1);
  EXPECT_EQ(pages[2].target.height(), 3);
  EXPECT_NEAR(excessWidthInches(image, 8), 0.5, 1e-9);
  // Scaled to the printable width: only the width shrinks.
  const QList<SegmentPrintPage> fitted = planSegmentPages(image, QSizeF(8, 10), 300, 300, 8 / 8.5);
  EXPECT_EQ(fitted[0].target.width(), 2400);
  EXPECT_EQ(fitted[0].target.height(), 3000);
  EXPECT_TRUE(planSegmentPages(Raster(), QSizeF(8, 10), 300, 300, 1).isEmpty());
}

TEST(SegmentPrint, PagesReachAPdfFile) {
  test::TempFolder t;
  Raster image(300, 2500, 1);
  image.setResolution(100, 100);
  image.fill(qRgb(0, 0, 0));
  const QString pdf = t.file("segment.pdf");
  {
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const QRect paint = writer.pageLayout().paintRectPixels(300);
    const QList<SegmentPrintPage> pages =
        planSegmentPages(image, QSizeF(paint.width() / 300.0, paint.height() / 300.0), 300, 300, 1);
    ASSERT_EQ(pages.size(), 3);  // 25 in on 11 in pages
    paintSegmentPages(image, pages, painter, writer);
  }
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  QProcess p;
  p.start(pdfinfo, {pdf});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+3")));
}
