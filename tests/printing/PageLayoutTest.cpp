// The page layout of printed images: scale factors, alignment, page counts, strips that
// continue on the next page, the summary line, and pages painted onto an image.

#include "platform/core/AppError.h"
#include "printing/PageLayout.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// Letter paper with a quarter inch border: 8.0 x 10.5 in printable.
const PageFigures kLetter = PageFigures::make(8.5, 11.0, 8.0, 10.5, 300);

PrintedImage img(double widthIn, double heightIn, double dpi, int displayTop = 0, const QString& well = {}) {
  Raster r(int(std::lround(widthIn * dpi)), int(std::lround(heightIn * dpi)), 1);
  r.setResolution(dpi, dpi);
  r.fill(qRgb(255, 255, 255));
  return PrintedImage{r, well, displayTop, {}};
}

PrintOptions opts(int size, bool fit = false, double margin = 0, double percent = 100) {
  PrintOptions o;
  o.size = size;
  o.fitToWidth = fit;
  o.leftMargin = margin;
  o.percent = percent;
  return o;
}

}  // namespace

TEST(PageLayout, ScaleFactorsAndFigures) {
  struct Case {
    const char* name;
    QList<PrintedImage> images;
    PrintOptions options;
    double sfX, sfY, width;
    int height, rangePages, pages;
    QString tooWide;
  };
  const Case cases[] = {
      // The margin does not count towards the width.
      {"full 8in, margin 0.5", {img(8, 5, 100)}, opts(PrintOptions::FullSize, false, 0.5), 1, 1, 8.0, 5, 1, 1, " "},
      {"fit 4in + 6in to 8in", {img(4, 5, 100), img(6, 5, 200)}, opts(PrintOptions::FullSize, true), 0.8, 1, 8.0, 5, 1, 1, " "},
      {"half of a 60in log", {img(2, 60, 100)}, opts(PrintOptions::HalfSize), 0.5, 0.5, 1.0, 30, 3, 3, " "},
      {"scale 25%", {img(4, 40, 100)}, opts(PrintOptions::ScaleTo, false, 0, 25), 0.25, 0.25, 1.0, 10, 1, 1, " "},
      {"two too wide", {img(5, 5, 100), img(4.5, 5, 100)}, opts(PrintOptions::FullSize), 1, 1, 9.5, 5, 1, 1,
       "1.50 in. TOO WIDE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageLayout l(c.images, c.options, kLetter);
    EXPECT_DOUBLE_EQ(l.sfX(), c.sfX);
    EXPECT_DOUBLE_EQ(l.sfY(), c.sfY);
    EXPECT_NEAR(l.totalWidth(), c.width, 1e-9);
    EXPECT_EQ(l.maxImageHeight(), c.height);
    EXPECT_EQ(l.rangePageCount(), c.rangePages);
    EXPECT_EQ(l.pageCount(), c.pages);
    EXPECT_EQ(l.tooWideCaption(), c.tooWide);
  }
}

TEST(PageLayout, SummaryLine) {
  const PageLayout l({img(2, 60, 100)}, opts(PrintOptions::HalfSize), kLetter);
  EXPECT_EQ(l.summaryLine(), "(Page: 8.50Wx11.00H  Printable: 8.00x10.50   Image: 1.00x30.00 - 3 pgs)");
}

TEST(PageLayout, ImagesScrolledDifferentlyStayAligned) {
  // The second image is scrolled 200 rows less than the first (100 dpi): on paper it
  // starts 2 inches lower on page 1.
  const PageLayout l({img(2, 30, 100, -500), img(3, 30, 100, -300)}, opts(PrintOptions::FullSize), kLetter);
  EXPECT_EQ(l.offset(0), 0);
  EXPECT_EQ(l.offset(1), 200);
  const auto page1 = l.strips(1);
  ASSERT_EQ(page1.size(), 2);
  EXPECT_DOUBLE_EQ(page1[0].place.top(), 0.0);
  EXPECT_DOUBLE_EQ(page1[1].place.top(), 2.0);
  EXPECT_DOUBLE_EQ(page1[1].place.left(), 2.0);
  EXPECT_EQ(page1[1].rows, 1050 - 200);
  // On page 2 both continue from the page top with the rows that follow.
  const auto page2 = l.strips(2);
  ASSERT_EQ(page2.size(), 2);
  EXPECT_EQ(page2[0].top, 1050);
  EXPECT_EQ(page2[1].top, 850);
  EXPECT_DOUBLE_EQ(page2[1].place.top(), 0.0);
}

TEST(PageLayout, EveryRowPrintedOnceAcrossPages) {
  for (const PrintOptions& o : {opts(PrintOptions::FullSize), opts(PrintOptions::HalfSize),
                                opts(PrintOptions::ScaleTo, false, 0, 37), opts(PrintOptions::FullSize, true)}) {
    const PageLayout l({img(3, 41.7, 203, -37), img(2, 12.3, 300, 0), img(9, 20, 96, -1000)}, o, kLetter);
    for (int p = 0; p < l.imageCount(); ++p) {
      int next = 0;
      for (int page = 1; page <= l.pageCount(); ++page)
        for (const auto& s : l.strips(page))
          if (s.image == p) {
            EXPECT_EQ(s.top, next) << "image " << p << " page " << page;
            next = s.top + s.rows;
          }
      EXPECT_EQ(next, l.image(p).image.height()) << "image " << p;
    }
  }
}

TEST(PageLayout, ImageEndedEarlierGivesUpItsPlace) {
  // Three images; the middle one ends on page 2 of 4: on pages 3 and 4 the third image is
  // drawn where the middle one was, and the middle one's caption is written only on the
  // last page it would reach... which it does not, so it gets none.
  const PageLayout l({img(2, 40, 100), img(3, 15, 100), img(1, 40, 100)}, opts(PrintOptions::FullSize, false, 0.5),
                     kLetter);
  ASSERT_EQ(l.pageCount(), 4);
  const auto p2 = l.strips(2);
  ASSERT_EQ(p2.size(), 3);
  EXPECT_DOUBLE_EQ(p2[2].place.left(), 0.5 + 2 + 3);
  const auto p3 = l.strips(3);
  ASSERT_EQ(p3.size(), 2);
  EXPECT_EQ(p3[1].image, 2);
  EXPECT_DOUBLE_EQ(p3[1].place.left(), 0.5 + 2);
  const auto p4 = l.strips(4);
  ASSERT_EQ(p4.size(), 2);
  EXPECT_TRUE(p4[0].caption && p4[1].caption);
  for (int page = 1; page < 4; ++page)
    for (const auto& s : l.strips(page)) EXPECT_FALSE(s.caption);
}

TEST(PageLayout, PagesPaintedOntoAnImage) {
  // A 2 x 15 in log at 100 dpi, black from row 1000 on, printed at half size on 50 dpi
  // "paper": page 1 holds rows 0..2099 scaled to half, so black starts 5 in down.
  PrintedImage log = img(2, 15, 100, 0, "WELL A-1");
  for (int y = 1000; y < log.image.height(); ++y)
    for (int x = 0; x < log.image.width(); ++x) log.image.setPixelIndex(x, y, 0);
  const PageFigures page = PageFigures::make(8.5, 11, 8, 10.5, 50);
  const PageLayout l({log}, opts(PrintOptions::HalfSize, false, 1.0), page);
  ASSERT_EQ(l.pageCount(), 1);
  QImage paper(400, 525, QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  l.drawPage(painter, 1, 50, 50);
  painter.end();
  // Left margin 1 in, width 1 in at half size.
  EXPECT_EQ(paper.pixelColor(60, 100), Qt::white);
  EXPECT_EQ(paper.pixelColor(60, 260), Qt::black);
  EXPECT_EQ(paper.pixelColor(45, 300), Qt::white);
  EXPECT_EQ(paper.pixelColor(105, 300), Qt::white);
  EXPECT_EQ(paper.pixelColor(75, 374), Qt::black);  // the image ends at 7.5 in
  // The caption line below the image's last strip.
  int ink = 0;
  for (int y = 376; y < 390; ++y)
    for (int x = 50; x < 150; ++x) ink += paper.pixelColor(x, y) != Qt::white;
  EXPECT_GT(ink, 0);
}

TEST(PageLayout, NonPositiveScaleRefused) {
  EXPECT_THROW(PageLayout({img(2, 2, 100)}, opts(PrintOptions::ScaleTo, false, 0, 0), kLetter), AppError);
}
