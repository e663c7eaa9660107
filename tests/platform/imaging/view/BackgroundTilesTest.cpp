// Tiles made off the user-interface thread: the quick stand-in, the worker's queue (newest
// request wins, results of an older image thrown away) and the control's paint path.

#include "platform/imaging/view/ImagingControl.h"
#include "platform/imaging/view/ScaledTileCache.h"
#include "platform/imaging/view/TileScaler.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QPainter>
#include <gtest/gtest.h>

namespace qx {
namespace {

int countDifferences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

// The quick scaling reads only some of the pixels under a zoomed pixel, so it equals the
// exact one wherever those pixels all look alike: inside flat blocks, and for 1-bit images
// (whose columns are always counted whole) wherever the rows repeat.
TEST(TileScaler, QuickScalingAgreesWhereSamplingCannotMatter) {
  struct Case {
    int bits;
    bool verticalLines;  // 1 px lines every 7 columns, every row the same; else 24 px blocks
  };
  const Case cases[] = {{1, true}, {1, false}, {4, false}, {8, false}, {12, false}, {24, false}};
  for (const Case& c : cases) {
    const int w = 300, h = 260;
    const Raster pattern = test::patternRaster(w, h, c.bits);
    Raster r(w, h, c.bits);
    if (c.bits <= 8) r.setPalette(pattern.palette());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (c.verticalLines)
          r.setPixelIndex(x, y, x % 7 == 3 ? 0u : 1u);
        else
          r.setPixelIndex(x, y, pattern.pixelIndex(x / 24 * 24, y / 24 * 24));
      }
    for (double percent : {50.0, 33.3, 12.5, 7.0}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits " << (c.verticalLines ? "lines" : "blocks") << " at "
                                      << percent << "%");
      const int zw = TileScaler::zoomedLength(w, percent), zh = TileScaler::zoomedLength(h, percent);
      const QRect rect(1, 2, zw - 1, zh - 2);  // not from the origin: spans start mid-image
      const QImage exact = TileScaler::scaleDown(r, percent, rect);
      const QImage quick = TileScaler::scaleQuick(r, percent, rect);
      ASSERT_EQ(quick.size(), rect.size());
      for (int v = 0; v < rect.height(); ++v) {
        const int y0 = TileScaler::sourceStart(rect.top() + v, percent, h, zh);
        const int y1 = TileScaler::sourceStart(rect.top() + v + 1, percent, h, zh) - 1;
        for (int u = 0; u < rect.width(); ++u) {
          const int x0 = TileScaler::sourceStart(rect.left() + u, percent, w, zw);
          const int x1 = TileScaler::sourceStart(rect.left() + u + 1, percent, w, zw) - 1;
          const bool flat = c.verticalLines || (x0 / 24 == x1 / 24 && y0 / 24 == y1 / 24);
          if (!flat) continue;
          ASSERT_EQ(quick.pixel(u, v), exact.pixel(u, v)) << u << "," << v;
        }
      }
    }
  }
}

// A painter target and a context object for a cache with a worker.
struct Background {
  QObject context;
  int arrivals = 0;
  ScaledTileCache cache;
  Background() {
    cache.enableBackground(&context, [this] { ++arrivals; });
  }
  QImage paintQuick(const Raster& image, double percent, const QRect& view, bool* exact = nullptr) {
    QImage out(view.size(), QImage::Format_RGB32);
    out.fill(Qt::green);
    QPainter p(&out);
    const bool all = cache.paintQuick(p, image, percent, -view.topLeft(), out.rect(), out.rect());
    if (exact) *exact = all;
    return out;
  }
};

QImage paintExact(const Raster& image, double percent, const QRect& view) {
  ScaledTileCache cache;
  QImage out(view.size(), QImage::Format_RGB32);
  out.fill(Qt::green);
  QPainter p(&out);
  cache.paint(p, image, percent, -view.topLeft(), out.rect());
  return out;
}

TEST(ScaledTileCache, MissingTilesComeFromTheWorker) {
  const Raster r = test::patternRaster(1500, 2600, 1);
  const QRect view(100, 300, 400, 300);  // 2 x 2 tiles at 50 %
  const QImage want = paintExact(r, 50, view);
  Background bg;
  bool exact = true;
  const QImage first = bg.paintQuick(r, 50, view, &exact);
  EXPECT_FALSE(exact);
  QImage unpainted(view.size(), QImage::Format_RGB32);
  unpainted.fill(Qt::green);
  EXPECT_EQ(countDifferences(first, unpainted), view.width() * view.height());  // the stand-in covers the view
  EXPECT_TRUE(bg.cache.hasPendingTiles());
  EXPECT_EQ(bg.cache.tileCount(), 0);

  bg.cache.flush();
  EXPECT_FALSE(bg.cache.hasPendingTiles());
  EXPECT_EQ(bg.cache.tileCount(), 4);
  EXPECT_EQ(bg.arrivals, 0);  // reported through the event loop, not from the worker
  QApplication::processEvents();
  EXPECT_EQ(bg.arrivals, 1);  // one report for tiles that came in together

  const QImage second = bg.paintQuick(r, 50, view, &exact);
  EXPECT_TRUE(exact);
  EXPECT_EQ(countDifferences(second, want), 0);
  EXPECT_EQ(bg.cache.tilesComputed(), 4);
  EXPECT_FALSE(bg.cache.hasPendingTiles());  // nothing asked for again
}

TEST(ScaledTileCache, NewestRequestWinsAndOlderImagesAreForgotten) {
  const Raster r = test::patternRaster(1500, 6000, 1);
  const QRect top(0, 0, 300, 200), lower(0, 2100, 300, 200);  // 2 x 1 tiles each at 50 %
  {
    SCOPED_TRACE("a later view replaces the queue");
    Background bg;
    bg.paintQuick(r, 50, top);
    bg.paintQuick(r, 50, lower);
    bg.cache.flush();
    EXPECT_EQ(bg.cache.tilesComputed(), 2);  // none of the first view
    bool exact = false;
    bg.paintQuick(r, 50, lower, &exact);
    EXPECT_TRUE(exact);
  }
  {
    SCOPED_TRACE("a part painted still asks for the whole view");
    Background bg;
    QImage out(top.size(), QImage::Format_RGB32);
    QPainter p(&out);
    bg.cache.paintQuick(p, r, 50, QPoint(0, 0), QRect(0, 0, 10, 10), out.rect());
    bg.cache.flush();
    EXPECT_EQ(bg.cache.tileCount(), 2);
  }
  {
    SCOPED_TRACE("tiles of the image before a change are thrown away");
    // Tiles at 1 % read 25600 rows each: long enough to change the image while one is made.
    Raster tall(2000, 60000, 1);
    Background bg;
    bg.paintQuick(tall, 1, QRect(0, 0, 20, 600));
    QApplication::processEvents();  // the worker starts
    QElapsedTimer waited;
    waited.start();
    while (!bg.cache.makingTile() && bg.cache.hasPendingTiles() && waited.elapsed() < 5000) QThread::yieldCurrentThread();
    bg.cache.clear();
    bg.cache.flush();
    EXPECT_EQ(bg.cache.tileCount(), 0);
    Raster white(1500, 6000, 1);
    white.fill(qRgb(255, 255, 255));
    bg.paintQuick(white, 50, top);
    bg.cache.flush();
    const QImage out = bg.paintQuick(white, 50, top);
    EXPECT_EQ(countDifferences(out, paintExact(white, 50, top)), 0);
  }
  {
    SCOPED_TRACE("a view needing more tiles than the limit holds is made at once");
    Background bg;
    bg.cache.setMaxBytes(qint64(ScaledTileCache::kTileSize) * ScaledTileCache::kTileSize * 4);
    bool exact = false;
    const QImage out = bg.paintQuick(r, 50, top, &exact);
    EXPECT_TRUE(exact);
    EXPECT_FALSE(bg.cache.hasPendingTiles());
    EXPECT_EQ(countDifferences(out, paintExact(r, 50, top)), 0);
  }
}

class QuickPaintTest : public testing::Test {
 protected:
  void SetUp() override {
    control.setFrameShape(QFrame::NoFrame);
    control.setAutoScroll(false);
    control.resize(300, 200);
    control.show();
    QApplication::processEvents();
  }
  QImage renderView(ImagingControl::RenderQuality quality) {
    QImage out(control.scaleWidth(), control.scaleHeight(), QImage::Format_RGB32);
    out.fill(Qt::green);
    QPainter p(&out);
    control.render(p, out.rect(), quality);
    return out;
  }
  ImagingControl control;
};

TEST_F(QuickPaintTest, WaitingForTilesGivesTheExactView) {
  for (int bits : {1, 8, 24}) {
    SCOPED_TRACE(bits);
    control.setBitmap(test::patternRaster(900, 3000, bits));
    control.setPaintZoomFactor(33.3);
    control.setDstTop(-400);
    const QImage exact = renderView(ImagingControl::RenderQuality::Exact);
    control.bitmapChanged();  // no tiles held
    renderView(ImagingControl::RenderQuality::Quick);
    EXPECT_TRUE(control.tilesPending());
    control.waitForTiles();
    EXPECT_FALSE(control.tilesPending());
    EXPECT_EQ(countDifferences(renderView(ImagingControl::RenderQuality::Quick), exact), 0);
  }
}

// The worker shares the pixels only while it has tiles to make: a write after a quick
// paint neither copies the image nor lets older tiles show.
TEST_F(QuickPaintTest, WritingAfterQuickPaintKeepsThePixelsAndDropsOldTiles) {
  control.setBitmap(Raster(1200, 4000, 1));  // black; the control holds the only handle
  control.setPaintZoomFactor(25);
  const uchar* pixels = control.bitmap().constScanLine(0);
  for (bool started : {false, true}) {
    SCOPED_TRACE(started ? "worker started" : "worker not started");
    renderView(ImagingControl::RenderQuality::Quick);
    if (started) QApplication::processEvents();
    Raster& image = control.mutableBitmap();
    EXPECT_EQ(image.scanLine(0), pixels);  // written in place, not copied
    renderView(ImagingControl::RenderQuality::Quick);  // a paint while writing asks for nothing
    EXPECT_FALSE(control.tilesPending());
    image.fill(started ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    control.bitmapChanged();
    EXPECT_EQ(control.bitmap().constScanLine(0), pixels);
    renderView(ImagingControl::RenderQuality::Quick);
    control.waitForTiles();
    const QImage out = renderView(ImagingControl::RenderQuality::Quick);
    EXPECT_EQ(out.pixel(150, 100) & 0xFFFFFF, started ? 0u : 0xFFFFFFu);
  }
  // A new image while tiles of the old one are being made.
  renderView(ImagingControl::RenderQuality::Quick);
  QApplication::processEvents();
  Raster white(1200, 4000, 1);
  white.fill(qRgb(255, 255, 255));
  control.setBitmap(white);
  control.waitForTiles();
  renderView(ImagingControl::RenderQuality::Quick);
  control.waitForTiles();
  const QImage out = renderView(ImagingControl::RenderQuality::Quick);
  EXPECT_EQ(out.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(out.pixel(290, 190) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace qx
