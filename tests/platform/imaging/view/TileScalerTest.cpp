/*
 * Checks how rasters are scaled down for the zoomed view, both through TileScaler directly and
 * through ScaledTileCache, which paints the zoomed image from cached tiles. The scaled pixels are
 * compared with box-filter averages. Other tests look for rows or columns lost or repeated at tile
 * edges, check a clipped rectangle conversion, and follow the cache's byte limit and its key of
 * image and zoom. referenceAverage recomputes each zoomed pixel one source pixel at a time from
 * TileScaler::sourceStart, which gives a check that does not depend on the tiling.
 */
#include "platform/imaging/view/ScaledTileCache.h"
#include "platform/imaging/view/TileScaler.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace qx {
namespace {

// The whole zoomed image, assembled from the cache's tiles.
QImage paintZoomed(ScaledTileCache& cache, const Raster& image, double percent) {
  const int w = TileScaler::zoomedLength(image.width(), percent);
  const int h = TileScaler::zoomedLength(image.height(), percent);
  // The output is exactly the zoomed size and is filled green first, so any zoomed pixel the cache
  // leaves unpainted still shows as green.
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(Qt::green);
  QPainter p(&out);
  cache.paint(p, image, percent, QPoint(0, 0), out.rect());
  return out;
}

Raster checkerboard(int w, int h) {
  Raster r(w, h, 1);
  // The index alternates with x + y, so every 2 x 2 block, and any even-sized square block, holds
  // as many 0s as 1s.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.setPixelIndex(x, y, uint((x + y) & 1));
  return r;
}

struct MonoCase {
  const char* name;
  double percent;
  QVector<QRgb> palette;
  bool checker;  // otherwise all black (index 0)
  QRgb expected;
};

TEST(TileScaler, MonoBoxFilterGivesShareOfSetBits) {
  const QVector<QRgb> bw{qRgb(0, 0, 0), qRgb(255, 255, 255)};
  const QVector<QRgb> redBlue{qRgb(255, 0, 0), qRgb(0, 0, 255)};
  // Each zoomed pixel averages a square block of indices. A black and white checkerboard is half
  // white, 127.5, which rounds to 128. With red and blue, the red and blue channels each get half
  // of 255 and green stays 0, which gives (128, 0, 128).
  const MonoCase cases[] = {
      {"checker 50%", 50, bw, true, qRgb(128, 128, 128)},
      {"checker 25%", 25, bw, true, qRgb(128, 128, 128)},
      {"checker 10%", 10, bw, true, qRgb(128, 128, 128)},
      {"checker colours", 50, redBlue, true, qRgb(128, 0, 128)},
      {"black block 50%", 50, bw, false, qRgb(0, 0, 0)},
      {"black block 12.5%", 12.5, bw, false, qRgb(0, 0, 0)},
  };
  for (const MonoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Raster r = c.checker ? checkerboard(80, 80) : Raster(80, 80, 1);
    r.setPalette(c.palette);
    // The rectangle covers the whole zoomed image; the check below compares only the low 24 bits,
    // so alpha is ignored.
    const QImage out = TileScaler::scaleDown(r, c.percent, QRect(0, 0, TileScaler::zoomedLength(80, c.percent),
                                                                 TileScaler::zoomedLength(80, c.percent)));
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) ASSERT_EQ(out.pixel(x, y) & 0xFFFFFF, c.expected & 0xFFFFFF) << x << "," << y;
  }
}

// One black pixel anywhere, in particular on both sides of tile edges, shows in exactly
// one zoomed pixel: no image row or column is dropped or counted twice.
TEST(TileScaler, TileEdgesKeepEveryPixelOnce) {
  const int w = 530, h = 1100;  // tile edges at zoomed 256 and 512 fall inside at 50 %
  for (double percent : {50.0, 25.0, 33.3, 75.0}) {
    // edge is the first source row or column at or past zoomed 256: 512 at 50 %, 1024 at 25 %, 769
    // at 33.3 % and 342 at 75 %. The spots sit just before, on and after it, and at twice it.
    const int edge = int(std::ceil(256 * 100 / percent));
    const QPoint spots[] = {{0, 0}, {w - 1, h - 1}, {edge - 1, edge - 1}, {edge, edge}, {edge + 1, 3}, {3, 2 * edge - 1},
                            {3, 2 * edge}, {w - 1, 2 * edge + 1}};
    for (QPoint spot : spots) {
      // At 25 % the edge positions lie outside the 530 x 1100 image, so the spots are clamped to
      // the last column and row.
      spot = QPoint(qMin(spot.x(), w - 1), qMin(spot.y(), h - 1));
      SCOPED_TRACE(testing::Message() << percent << "% at " << spot.x() << "," << spot.y());
      Raster r(w, h, 1);
      r.fill(qRgb(255, 255, 255));
      r.setPixelIndex(spot.x(), spot.y(), 0);
      ScaledTileCache cache;
      const QImage out = paintZoomed(cache, r, percent);
      int marked = 0;
      for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
          const QRgb c = out.pixel(x, y);
          ASSERT_NE(c & 0xFFFFFF, 0x00FF00u) << "unpainted zoomed pixel " << x << "," << y;
          // White keeps red at 255, and any zoomed pixel that averages in the black source pixel
          // drops below 255. A count of one therefore means the spot fell in exactly one span.
          if (qRed(c) != 255) ++marked;
        }
      EXPECT_EQ(marked, 1);
    }
  }
}

// Reference: the average colour of the image pixels under zoomed pixel (vx, vy), computed
// one pixel at a time with the pixel spans of the zoom.
QRgb referenceAverage(const Raster& r, double percent, int vx, int vy) {
  const int zw = TileScaler::zoomedLength(r.width(), percent), zh = TileScaler::zoomedLength(r.height(), percent);
  const int x0 = TileScaler::sourceStart(vx, percent, r.width(), zw);
  // The span of vx ends where the span of vx + 1 starts, so together the spans cover every source
  // column and row once.
  const int x1 = TileScaler::sourceStart(vx + 1, percent, r.width(), zw);
  const int y0 = TileScaler::sourceStart(vy, percent, r.height(), zh);
  const int y1 = TileScaler::sourceStart(vy + 1, percent, r.height(), zh);
  double sr = 0, sg = 0, sb = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (r.bits() == 12) {
        // 12-bit rasters are taken as grey and scaled from 0..4095 to 0..255, so index 4095 gives
        // 255 in each channel.
        const double g = r.pixelIndex(x, y) * 255.0 / 4095.0;
        sr += g, sg += g, sb += g;
      } else {
        const QRgb c = r.pixel(x, y);
        sr += qRed(c), sg += qGreen(c), sb += qBlue(c);
      }
    }
  const double n = double(x1 - x0) * (y1 - y0);
  // Rounding happens once, on the mean over the span's area, so the tiled result may differ by one
  // per channel, which the test allows.
  return qRgb(int(std::lround(sr / n)), int(std::lround(sg / n)), int(std::lround(sb / n)));
}

TEST(TileScaler, EveryDepthAveragesThroughTiles) {
  for (int bits : {1, 4, 8, 12, 24}) {
    const Raster r = test::patternRaster(560, 540, bits);  // tile edge inside at 50 %
    for (double percent : {50.0, 33.3, 12.5}) {
      SCOPED_TRACE(testing::Message() << bits << " bits at " << percent << "%");
      ScaledTileCache cache;
      cache.setMaxBytes(0);  // one tile at a time: every tile is computed afresh
      const QImage out = paintZoomed(cache, r, percent);
      for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
          const QRgb got = out.pixel(x, y), want = referenceAverage(r, percent, x, y);
          ASSERT_LE(std::abs(qRed(got) - qRed(want)), 1) << x << "," << y;
          ASSERT_LE(std::abs(qGreen(got) - qGreen(want)), 1) << x << "," << y;
          ASSERT_LE(std::abs(qBlue(got) - qBlue(want)), 1) << x << "," << y;
        }
    }
  }
}

TEST(TileScaler, ConvertRectIsThePixelsOfTheRectangle) {
  for (int bits : {1, 4, 8, 12, 24}) {
    SCOPED_TRACE(bits);
    const Raster r = test::patternRaster(37, 21, bits);
    // The rectangle reaches column 44, but the raster is 37 wide, so 32 columns (5 to 36) remain;
    // rows 3 to 12 fit, keeping 10.
    const QImage out = TileScaler::convertRect(r, QRect(5, 3, 40, 10));  // clipped at the right
    ASSERT_EQ(out.size(), QSize(32, 10));
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) ASSERT_EQ(out.pixel(x, y), r.pixel(x + 5, y + 3) | 0xFF000000u);
  }
}

TEST(ScaledTileCache, KeepsRecentTilesWithinItsLimit) {
  const Raster r = test::patternRaster(2100, 1200, 1);  // 1050 x 600 at 50 %
  // Each tile counts as kTileSize squared pixels of 4 bytes, so the limit holds three tiles.
  const qint64 tileBytes = qint64(ScaledTileCache::kTileSize) * ScaledTileCache::kTileSize * 4;
  ScaledTileCache cache(3 * tileBytes);
  for (int tx = 0; tx < 4; ++tx) cache.tile(r, 50, tx, 0);
  cache.tile(r, 50, 0, 1);
  EXPECT_EQ(cache.tileCount(), 3);
  EXPECT_LE(cache.bytesUsed(), cache.maxBytes());
  const qint64 computed = cache.tilesComputed();
  // Of the five tiles requested, this expects (3,0) still held and (0,0), the first requested, to
  // be computed again.
  cache.tile(r, 50, 3, 0);  // still held
  EXPECT_EQ(cache.tilesComputed(), computed);
  cache.tile(r, 50, 0, 0);  // dropped first
  EXPECT_EQ(cache.tilesComputed(), computed + 1);
  cache.tile(r, 25, 1, 0);  // another zoom is another tile
  EXPECT_EQ(cache.tilesComputed(), computed + 2);
  EXPECT_TRUE(cache.tile(r, 50, 9, 9).isNull());  // past the zoomed image

  // other has the same size and pattern as r, yet the cache treats it as a different image: it
  // starts over and holds only the new tile.
  const Raster other = test::patternRaster(2100, 1200, 1);
  cache.tile(other, 50, 3, 0);  // a different image empties the cache
  EXPECT_EQ(cache.tileCount(), 1);
  EXPECT_EQ(cache.tilesComputed(), computed + 3);
}

}  // namespace
}  // namespace qx
