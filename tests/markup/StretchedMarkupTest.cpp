// Markup on a log whose depth scale changes along the image: a plot rendered by the
// converter from a LAS file, with one stretch of it scanned at twice the height, is
// registered with depth pairs; markup drawn at the plot's depth lines lands on those
// lines in every stretch, to the pixel, where the two-point index misses them.

#include "LasConversion.h"
#include "platform/imaging/DepthIndex.h"
#include "imagefiles/comments/StoredDepth.h"
#include "markup/LmuFile.h"
#include "markup/MarkupBatch.h"
#include "markup/MarkupRenderer.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::markup;

namespace {

// A LAS file from 1000 to 1300 ft with one wavy curve.
QString writeLas(const QString& path) {
  QByteArray text =
      "~VERSION INFORMATION\n VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n WRAP. NO : ONE LINE PER DEPTH STEP\n"
      "~WELL INFORMATION\n STRT.FT 1000.0 : START DEPTH\n STOP.FT 1300.0 : STOP DEPTH\n STEP.FT 0.5 : STEP\n"
      " NULL. -999.25 : NULL VALUE\n WELL. STRETCH TEST 1 : WELL\n"
      "~CURVE INFORMATION\n DEPT.FT : DEPTH\n GR.GAPI : GAMMA RAY\n~A\n";
  for (double d = 1000; d <= 1300; d += 0.5)
    text += QByteArray::number(d, 'f', 1) + ' ' + QByteArray::number(75 + 50 * std::sin(d / 7), 'f', 2) + '\n';
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}

int darkInRow(const Raster& r, int y) {
  int n = 0;
  for (int x = 0; x < r.width(); ++x) n += qGray(r.pixel(x, y)) < 128;
  return n;
}

// Rows [from, to) scanned twice as high: each row of that stretch appears twice.
Raster stretchRows(const Raster& src, int from, int to) {
  Raster out(src.width(), src.height() + (to - from), src.bits());
  out.setResolution(src.xRes(), src.yRes());
  out.setPalette(src.palette());
  int y = 0;
  for (int r = 0; r < src.height(); ++r)
    for (int k = 0; k < (r >= from && r < to ? 2 : 1); ++k, ++y)
      std::memcpy(out.scanLine(y), src.constScanLine(r), size_t(src.bytesPerLine()));
  return out;
}

TEST(StretchedMarkup, DepthLinesLandOnTheStretchedRenderingToThePixel) {
  test::TempFolder dir;
  LasConversion job;
  job.input = writeLas(dir.file("stretch.las"));
  job.output = dir.file("plot.tif");
  job.dpi = 100;
  job.scale = 240;  // 5 rows a foot at 100 dpi
  convertLas(job);
  const Raster plot = imageio::load(job.output);
  const DepthIndex index = depthIndexFromText(imageio::readComments(job.output)[1], plot.height());
  ASSERT_TRUE(index.bothSet());

  // Rows from 1100 ft to 1200 ft come twice: one piece of the log at double scale.
  const int from = int(std::lround(*index.rowOfDepth(1100))), to = int(std::lround(*index.rowOfDepth(1200)));
  const Raster scan = stretchRows(plot, from, to);
  // Pixel row r of the stretch shows at rows s and s + 1, s = from + 2 (r - from): row
  // coordinates y (pixel centres on whole numbers) move to from + 2 (y - from) + 0.5.
  const double a = from - 0.5, b = to - 0.5, grow = to - from;
  const DepthRegistration pairs({{index.topRow, index.topDepth},
                                 {a, *index.depthOfRow(a)},
                                 {a + 2 * (b - a), *index.depthOfRow(b)},
                                 {index.baseRow + grow, index.baseDepth}});
  ASSERT_TRUE(pairs.isUsable());
  // Stored with a copy of the scan and read back as the markup command line does.
  const QString scanPath = dir.file("scan.tif");
  imageio::SaveOptions options;
  options.comments[1] = pairs.twoPointIndex().toText();
  options.depthPairs = pairs.toText();
  imageio::save(scan, scanPath, FileFormat::TiffG4, 1, options);
  const StoredDepth stored = readStoredDepth(scanPath, scan.height());
  ASSERT_TRUE(stored.fromPairs);

  int missedByTwoPoints = 0;
  for (double depth = 1010; depth <= 1290; depth += 10) {
    SCOPED_TRACE(depth);
    // The plot's depth line, where the scan shows it (one or two rows).
    const int plotRow = int(std::lround(*index.rowOfDepth(depth)));
    ASSERT_GT(darkInRow(plot, plotRow), plot.width() / 2) << "a depth line of the plot";
    const int first = plotRow < from ? plotRow : plotRow < to ? from + 2 * (plotRow - from) : plotRow + (to - from);
    const int last = plotRow >= from && plotRow < to ? first + 1 : first;
    for (int y = first; y <= last; ++y) ASSERT_GT(darkInRow(scan, y), scan.width() / 2);

    // A thin Top line drawn at the depth on a blank copy of the scan.
    Raster blank(scan.width(), scan.height(), 1);
    blank.fill(qRgb(255, 255, 255));
    blank.setResolution(scan.xRes(), scan.yRes());
    MarkupItem top = MarkupItem::ofType("Top");
    top.shallowDepth = QString::number(depth, 'f', 2);
    top.lineThickness = "Thin";
    top.remark.clear();
    ASSERT_TRUE(MarkupRenderer().drawMarkup(blank, stored.index, {top}, nullptr, stored.registration).ok());
    // Only the first 40 columns are looked at: the line starts at the left edge.
    int drawn = -1;
    for (int y = 0; y < blank.height() && drawn < 0; ++y)
      for (int x = 0; x < 40 && drawn < 0; ++x)
        if (blank.pixelIndex(x, y) == 0) drawn = y;
    EXPECT_GE(drawn, first);
    EXPECT_LE(drawn, last);
    const double twoPoint = *stored.index.rowOfDepth(depth);
    if (std::fabs(twoPoint - drawn) > 3) ++missedByTwoPoints;
  }
  EXPECT_GT(missedByTwoPoints, 15) << "the two-point index alone misses most lines of the stretched scan";
}

// The markup command line reads the pairs as the workspace does (a TIFF's tag, a JPEG's
// side file without any stored index) and its copy keeps them.
TEST(StretchedMarkup, CommandLineDrawsByThePairsAndKeepsThem) {
  test::TempFolder dir;
  const DepthRegistration pairs({{100, 1000}, {600, 1100}, {1600, 1200}});
  MarkupItem top = MarkupItem::ofType("Top");
  top.shallowDepth = "1150";
  top.lineThickness = "Thin";
  top.remark.clear();
  const QString lmu = dir.file("log.lmu");
  writeLmuFile(lmu, {top});
  Raster white(300, 1800, 8);
  white.fill(qRgb(255, 255, 255));
  white.setResolution(100, 100);
  for (const auto& [name, format] : {std::pair{"log.tif", int(FileFormat::TiffPackBits)},
                                     std::pair{"log.jpg", int(FileFormat::JpegGrey)}}) {
    SCOPED_TRACE(name);
    const QString in = dir.file(name), out = dir.file(QString("out-") + name);
    const bool tiff = format != FileFormat::JpegGrey;
    imageio::SaveOptions options;
    if (tiff) options.comments[1] = pairs.twoPointIndex().toText();
    imageio::save(white, in, format, 8, options);
    imageio::writeDepthPairsText(in, tiff, pairs.toText());
    const MarkupBatchResult r = drawMarkupIntoFile(lmu, in, out);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const Raster drawn = imageio::load(out);
    EXPECT_GT(darkInRow(drawn, 1100), 100) << "1150 ft lies half way between rows 600 and 1600";
    EXPECT_EQ(imageio::readDepthPairsText(out, tiff), pairs.toText());
  }
}

}  // namespace
