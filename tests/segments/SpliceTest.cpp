// Splicing real segment files: the arithmetic of the canvas, depth and palette handling,
// stops and failures, and the batch form's file.

#include "platform/imaging/RasterOps.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "segments/Splice.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <climits>
#include <gtest/gtest.h>

using namespace qx;
using qx::test::TempFolder;

namespace {

// A segment whose every pixel is black, so that the white rows around it show.
QString blackSegment(const TempFolder& t, const QString& name, int width, int height, int bits, double dpi,
                     int format = 87) {
  Raster r(width, height, bits);
  r.setResolution(dpi, dpi);
  r.fill(qRgb(0, 0, 0));
  const QString path = t.file(name);
  imageio::save(r, path, format, 0);
  return path;
}

bool rowIs(const Raster& r, int y, QRgb colour, int from = 0, int to = -1) {
  if (to < 0) to = r.width();
  for (int x = from; x < to; ++x)
    if ((r.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) return false;
  return true;
}

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

}  // namespace

TEST(SplicePlan, GapsWidthAndRounding) {
  const struct {
    QList<SpliceSegment> segments;
    double gap;
    int width, height;
    QVector<int> tops;
  } cases[] = {
      {{{"a", 800, 1000, 1, 100, 100}, {"b", 1200, 600, 1, 100, 100}}, 0.5, 1200, 1700, {0, 1050}},
      {{{"a", 10, 1000, 1, 100, 100}, {"b", 10, 600, 1, 100, 100}}, 0, 10, 1600, {0, 1000}},
      // Each row's gap uses its own vertical resolution; the sum is rounded after each step.
      {{{"a", 10, 10, 8, 100, 100}, {"b", 10, 10, 8, 200, 33}}, 0.25, 10, 53, {0, 35}},
      {{{"a", 10, 10, 8, 100, 100}}, -3, 10, 10, {0}},
      // Gaps of a billion rows (1000 inches at a million dpi): tops and height past INT_MAX
      // stay INT_MAX, which no canvas can be.
      {{{"a", 10, 10, 1, 1e6, 1e6}, {"b", 10, 10, 1, 1e6, 1e6}, {"c", 10, 10, 1, 1e6, 1e6}}, 1000, 10, INT_MAX,
       {0, 1000000010, 2000000020}},
      {{{"a", 10, 10, 1, 1e6, 1e6}, {"b", 10, 10, 1, 1e6, 1e6}, {"c", 10, 10, 1, 1e6, 1e6}, {"d", 1, 1, 1, 1e6, 1e6}},
       1000, 10, INT_MAX, {0, 1000000010, 2000000020, INT_MAX}},
  };
  for (const auto& c : cases) {
    const SplicePlan p = planSplice(c.segments, c.gap);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.tops, c.tops);
  }
  const SplicePlan mixed = planSplice({{"a", 1, 1, 1, 100, 100}, {"b", 1, 1, 8, 200, 200}}, 0);
  EXPECT_TRUE(mixed.depthsDiffer);
  EXPECT_EQ(mixed.bits, 1);
  EXPECT_DOUBLE_EQ(mixed.dpiY, 100);
}

TEST(Splice, OneBitSegmentsStayOneBitWithTheGapsWhite) {
  TempFolder t;
  // G4 files are min-is-white; the other is black-first: both must come out black.
  const QString a = blackSegment(t, "a.tif", 21, 100, 1, 100, 29);
  const QString b = blackSegment(t, "b.tif", 13, 60, 1, 200, 87);
  const QList<SpliceSegment> segs = spliceSegmentsOf({a, b});
  const SplicePlan plan = planSplice(segs, 0.5);
  ASSERT_EQ(plan.height, 100 + 50 + 60 + 100);
  const Raster r = combineFilesEndToEnd(segs, plan, plan.bits, false);
  EXPECT_EQ(r.bits(), 1);
  EXPECT_EQ(r.width(), 21);
  EXPECT_DOUBLE_EQ(r.yRes(), 100);
  EXPECT_TRUE(rowIs(r, 0, kBlack));
  EXPECT_TRUE(rowIs(r, 99, kBlack));
  EXPECT_TRUE(rowIs(r, 100, kWhite));
  EXPECT_TRUE(rowIs(r, 149, kWhite));
  EXPECT_TRUE(rowIs(r, 150, kBlack, 0, 13));   // the second segment keeps its pixel size
  EXPECT_TRUE(rowIs(r, 150, kWhite, 13, 21));  // white right of the narrower one
  EXPECT_TRUE(rowIs(r, 209, kBlack, 0, 13));
  EXPECT_TRUE(rowIs(r, 210, kWhite));
  EXPECT_TRUE(rowIs(r, 309, kWhite));
}

TEST(Splice, DifferentDepthsUseTheGivenDepthAndKeepEveryPixel) {
  TempFolder t;
  const Raster pattern = test::patternRaster(17, 9, 8, 100);
  imageio::save(pattern, t.file("p.tif"), 87, 0);
  const QString one = blackSegment(t, "one.tif", 5, 4, 1, 100);
  const Raster colour = test::patternRaster(6, 3, 24, 100);
  imageio::save(colour, t.file("c.tif"), 87, 0);
  const QList<SpliceSegment> segs = spliceSegmentsOf({t.file("p.tif"), one, t.file("c.tif")});
  const SplicePlan plan = planSplice(segs, 0);
  ASSERT_TRUE(plan.depthsDiffer);
  const Raster r = combineFilesEndToEnd(segs, plan, 24, false);
  EXPECT_EQ(r.bits(), 24);
  EXPECT_EQ(r.height(), 16);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) ASSERT_EQ(r.pixel(x, y), pattern.pixel(x, y)) << x << "," << y;
  EXPECT_TRUE(rowIs(r, 9, kBlack, 0, 5));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(r.pixel(x, 13 + y), colour.pixel(x, y));
  // At 8 bits with the fixed palette, the grey pattern keeps its grey levels.
  const Raster grey = combineFilesEndToEnd(segs, plan, 8, true);
  EXPECT_EQ(grey.bits(), 8);
  EXPECT_EQ(grey.pixel(3, 2), pattern.pixel(3, 2));
}

TEST(Splice, StopsQuietlyOrFailsNamingTheSegment) {
  TempFolder t;
  const QString a = blackSegment(t, "a.tif", 8, 8, 1, 100);
  const QString b = blackSegment(t, "b.tif", 8, 8, 1, 100);
  const QString c = blackSegment(t, "c.tif", 8, 8, 1, 100);
  const QList<SpliceSegment> segs = spliceSegmentsOf({a, b, c});
  const SplicePlan plan = planSplice(segs, 0);
  // Esc confirmed while the second segment is copied: the third is never loaded.
  int placed = 0;
  SpliceHooks hooks;
  hooks.stopRequested = [&] { return ++placed == 3; };
  EXPECT_THROW(combineFilesEndToEnd(segs, plan, 1, false, hooks), SpliceStopped);
  EXPECT_EQ(placed, 3);
  SpliceHooks refuse;
  refuse.acceptFile = [&](const QString& p) { return p != b; };
  EXPECT_THROW(combineFilesEndToEnd(segs, plan, 1, false, refuse), SpliceStopped);
  // A segment damaged after the list was read: the failure names it.
  test::writeBytes(b, QByteArray("II*\0", 4) + QByteArray(40, '\x01'));
  try {
    combineFilesEndToEnd(segs, plan, 1, false);
    FAIL() << "a damaged segment was spliced";
  } catch (const SpliceFailure& f) {
    EXPECT_EQ(f.path, b);
    EXPECT_FALSE(f.text.isEmpty());
  }
}

TEST(Splice, BatchFormWritesPackBitsAndRefusesUnreadableFiles) {
  TempFolder t;
  const QString a = blackSegment(t, "a.tif", 30, 100, 1, 100, 29);
  const QString b = blackSegment(t, "b.tif", 40, 20, 8, 100);
  const QString out = t.file("out.tif");
  QString err;
  ASSERT_EQ(spliceFilesToTiff({a, b}, 0.1, out, 8, err), 0) << err.toStdString();
  const FileInfo info = imageio::queryFileInfo(out);
  EXPECT_EQ(info.format, 87);
  EXPECT_EQ(info.bits, 8);  // depths differ: DEF_BITS
  EXPECT_EQ(info.width, 40);
  EXPECT_EQ(info.height, 100 + 10 + 20 + 10);
  // A file that cannot be read: a message, non-zero, and the existing output untouched.
  const QByteArray before = test::readBytes(out);
  EXPECT_EQ(spliceFilesToTiff({a, t.file("missing.tif")}, 0, out, 8, err), 1);
  EXPECT_TRUE(err.contains("missing.tif"));
  test::writeBytes(t.file("junk.tif"), "not an image at all");
  EXPECT_EQ(spliceFilesToTiff({a, t.file("junk.tif")}, 0, out, 8, err), 1);
  EXPECT_EQ(test::readBytes(out), before);
  EXPECT_EQ(spliceFilesToTiff({a, b}, 0, out, 3, err), 1);  // a DEF_BITS no image can have
  // The output is a TIFF under a TIFF's name, and never one of the inputs.
  for (const char* name : {"out.jpg", "out.pdf", "out.txt"}) {
    EXPECT_EQ(spliceFilesToTiff({a, b}, 0, t.file(name), 8, err), 1) << name;
    EXPECT_TRUE(err.contains("must end in .tif or .tiff")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.file(name))) << name;
  }
  const QByteArray first = test::readBytes(a);
  EXPECT_EQ(spliceFilesToTiff({a, b}, 0, a, 8, err), 1);
  EXPECT_TRUE(err.contains("is one of the input files")) << err.toStdString();
  EXPECT_EQ(test::readBytes(a), first);
  // A canvas past any size is refused before a pixel is read, and the message says what.
  const QString fine = blackSegment(t, "fine.tif", 10, 10, 1, 1e6, 29);
  EXPECT_EQ(spliceFilesToTiff({fine, fine, fine}, 1000, t.file("tall.tif"), 8, err), 1);
  EXPECT_TRUE(err.startsWith("Not enough memory for the spliced image")) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(t.file("tall.tif")));
}
