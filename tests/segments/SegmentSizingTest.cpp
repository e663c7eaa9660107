// Sizing a capture into segments, and writing segment files beside their source image.

#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "segments/SegmentFiles.h"
#include "segments/SegmentSizing.h"
#include "support/TestSupport.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qx;
using qx::test::TempFolder;

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

// A capture of w x h at 100 dpi, every pixel black.
Raster blackCapture(int w, int h, int bits = 8) {
  Raster r(w, h, bits);
  r.setResolution(100, 100);
  r.fill(qRgb(0, 0, 0));
  return r;
}

bool isWhite(const Raster& r, int x, int y) { return (r.pixel(x, y) & 0xFFFFFF) == (kWhite & 0xFFFFFF); }

}  // namespace

TEST(SegmentSizing, ListOptionsAndBoxes) {
  const QStringList texts = segmentSizingTexts();
  ASSERT_EQ(texts.size(), 15);
  EXPECT_EQ(texts[4], "Multi-Image (Fit to Width)");
  EXPECT_EQ(texts[6], "Centered ");
  const struct { int pos; bool w, h; } boxes[] = {{0, false, false}, {1, true, true}, {2, true, false},
                                                  {3, false, true}, {4, true, true},  {14, true, true}};
  for (const auto& b : boxes) {
    EXPECT_EQ(sizeBoxesShown(b.pos).width, b.w) << b.pos;
    EXPECT_EQ(sizeBoxesShown(b.pos).height, b.h) << b.pos;
  }
  EXPECT_EQ(parseSizingOption("20|8|10").position, 0);
  EXPECT_EQ(parseSizingOption("junk").position, 0);
  const SizingOption o = parseSizingOption("4| 2.5 |3");
  EXPECT_EQ(o.position, 4);
  EXPECT_EQ(o.width, "2.5");
  EXPECT_EQ(o.height, "3");
  EXPECT_EQ(parseSizingOption("").width, "8");
  EXPECT_EQ(sizingOptionText(2, "1", "0"), "2|1|0");
  EXPECT_DOUBLE_EQ(targetInches("0", 250, 100), 2.5);  // "0" stands for the own size
  EXPECT_DOUBLE_EQ(targetInches("1.5", 250, 100), 1.5);
  const Raster r = blackCapture(250, 80);
  EXPECT_EQ(correctedSizeBox("0", &r, true), "2.50");
  EXPECT_EQ(correctedSizeBox("101", &r, false), "0.80");
  EXPECT_EQ(correctedSizeBox("0", nullptr, false), "10");
  EXPECT_EQ(correctedSizeBox("3", &r, true), "");
}

TEST(SegmentSizing, ResizesAndPlacesOnACanvas) {
  const Raster cap = blackCapture(200, 100);
  const struct { int pos; double w, h; int outW, outH; } cases[] = {
      {0, 5, 5, 200, 100}, {1, 1, 0.5, 100, 50}, {2, 1, 9, 100, 100}, {3, 9, 3, 200, 300},
      {2, 0, 9, 200, 100},  // width box 0: the own width
      {5, 1, 2, 100, 200}, {14, 1, 0.5, 100, 50},
  };
  for (const auto& c : cases) {
    const QList<Raster> out = applySegmentSizing(cap, c.pos, targetInches(QString::number(c.w), 200, 100),
                                                 targetInches(QString::number(c.h), 100, 100));
    ASSERT_EQ(out.size(), 1) << c.pos;
    EXPECT_EQ(out[0].width(), c.outW) << c.pos;
    EXPECT_EQ(out[0].height(), c.outH) << c.pos;
    EXPECT_EQ(out[0].bits(), 8);
    EXPECT_DOUBLE_EQ(out[0].xRes(), 100);
  }
  // Anchors on a larger canvas: the image sits where the anchor says, white elsewhere.
  const Raster small = blackCapture(10, 10);
  const struct { int pos; QPoint black, white; } anchors[] = {
      {6, {15, 15}, {0, 0}},  {7, {0, 0}, {39, 39}},  {9, {39, 0}, {0, 0}},   {11, {39, 15}, {0, 15}},
      {12, {0, 39}, {0, 0}},  {13, {15, 39}, {15, 0}}, {14, {39, 39}, {0, 0}}, {5, {0, 0}, {39, 39}},
  };
  for (const auto& a : anchors) {
    const Raster out = applySegmentSizing(small, a.pos, 0.4, 0.4).first();
    EXPECT_FALSE(isWhite(out, a.black.x(), a.black.y())) << a.pos;
    EXPECT_TRUE(isWhite(out, a.white.x(), a.white.y())) << a.pos;
  }
  // Bottom Right with a canvas smaller than the capture: its bottom right part.
  Raster marked = blackCapture(20, 20);
  marked.fill(kWhite);
  marked.setPixelIndex(19, 19, 0);
  marked.setPixelIndex(0, 0, 0);
  const Raster br = applySegmentSizing(marked, 14, 0.05, 0.05).first();
  EXPECT_EQ(br.width(), 5);
  EXPECT_FALSE(isWhite(br, 4, 4));
  EXPECT_TRUE(isWhite(br, 0, 0));
}

TEST(SegmentSizing, MultiImageTiles) {
  const Raster cap = blackCapture(100, 250);
  // Target height larger than the image: one segment, resized to the width.
  QList<Raster> one = applySegmentSizing(cap, Sizing::MultiImage, 0.5, 3);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].width(), 50);
  EXPECT_EQ(one[0].height(), 250);
  // h' = 2.5 T: three tiles from row 0 on, the third white below the last 50 rows.
  Raster marked = blackCapture(100, 250, 24);
  for (int y = 1; y < 250; ++y) std::fill_n(marked.scanLine(y), 3, uchar(255));  // column 0 black in row 0 only
  QList<Raster> tiles = applySegmentSizing(marked, Sizing::MultiImage, 1, 1);
  ASSERT_EQ(tiles.size(), 3);
  for (const Raster& t : tiles) EXPECT_EQ(t.height(), 100);
  EXPECT_FALSE(isWhite(tiles[0], 0, 0));  // row 0 of the image is in the first tile
  EXPECT_FALSE(isWhite(tiles[1], 1, 0));  // row 100
  EXPECT_FALSE(isWhite(tiles[2], 1, 49));  // row 249, the last
  EXPECT_TRUE(isWhite(tiles[2], 1, 50));
  // An exact multiple: two full tiles, none left blank.
  tiles = applySegmentSizing(blackCapture(100, 200), Sizing::MultiImage, 1, 1);
  ASSERT_EQ(tiles.size(), 2);
  EXPECT_FALSE(isWhite(tiles[1], 0, 99));  // row 199
  // Exactly one tile high: one segment.
  EXPECT_EQ(applySegmentSizing(blackCapture(100, 100), Sizing::MultiImage, 1, 1).size(), 1);
  // A target height of a fraction of a pixel would give thousands of tiles: refused.
  EXPECT_THROW(applySegmentSizing(blackCapture(10, 5000), Sizing::MultiImage, 0.1, 0.001), AppError);
  EXPECT_TRUE(applySegmentSizing(Raster(), 1, 1, 1).isEmpty());
}

// The annotations of a capture land where its pixels land, on every image made of it.
TEST(SegmentSizing, AnnotationsFollowThePixels) {
  AnnContainer notes;
  AnnObject box;
  box.kind = AnnKind::Rectangle;
  box.points = QPolygonF(QRectF(10, 20, 30, 40));
  notes.append(box);
  AnnObject low = box;
  low.points = QPolygonF(QRectF(5, 210, 10, 10));
  notes.append(low);
  const QSize capture(100, 250);
  struct Case {
    int position;
    double w, h;
    QList<QList<QRectF>> expected;  // per image, the bounds of its objects
  };
  const QList<Case> cases{
      {Sizing::None, 0, 0, {{QRectF(10, 20, 30, 40), QRectF(5, 210, 10, 10)}}},
      {Sizing::Fit, 0.5, 5, {{QRectF(5, 40, 15, 80), QRectF(2.5, 420, 5, 20)}}},
      {Sizing::MultiImage, 1, 1, {{QRectF(10, 20, 30, 40)}, {}, {QRectF(5, 10, 10, 10)}}},
      {Sizing::BottomRight, 2, 3, {{QRectF(110, 70, 30, 40), QRectF(105, 260, 10, 10)}}},
  };
  for (const Case& c : cases) {
    const QList<AnnContainer> sized =
        sizeSegmentAnnotations(notes, segmentPieces(capture, 100, 100, c.position, c.w, c.h));
    ASSERT_EQ(sized.size(), c.expected.size()) << c.position;
    for (int i = 0; i < sized.size(); ++i) {
      QList<QRectF> got;
      for (const AnnObject& o : sized[i].objects()) got << o.bounds();
      EXPECT_EQ(got, c.expected[i]) << c.position << " image " << i;
    }
  }
}

TEST(SegmentFiles, TiffDataWhateverTheExtensionWithTheSourcesCommentsAndNoDepthIndex) {
  TempFolder t;
  const QString well = t.file("well.jpg");
  imageio::SaveOptions withComments;
  ImageComments values;
  values.wellName = "Good Hope 1";
  values.depthIndex = "100|1000|900|1500";
  imageio::CommentFields packed;
  fillCommentFields(packed, values, FormatClass::Jpeg);
  withComments.comments = packed;
  imageio::save(blackCapture(20, 20), well, 21, 24, withComments);

  const QString first = writeSegmentFile(blackCapture(10, 5, 1), well);
  EXPECT_EQ(first, t.path() + "/segment/well_segment_001.jpg");
  const FileInfo info = imageio::queryFileInfo(first);
  EXPECT_EQ(info.format, 87);
  EXPECT_EQ(info.bits, 1);
  const imageio::CommentFields c = imageio::readComments(first);
  EXPECT_EQ(c[3], "Good Hope 1");
  EXPECT_TRUE(c[1].isEmpty());
  EXPECT_EQ(writeSegmentFile(blackCapture(10, 5, 1), well), t.path() + "/segment/well_segment_002.jpg");

  // Beside the source: a file of the proposed name there is kept.
  test::writeBytes(t.file("well_segment_003.jpg"), "MINE");
  const QString beside = writeSegmentBesideSource(blackCapture(4, 4), well);
  EXPECT_EQ(beside, t.path() + "/well_segment_001.jpg");
  EXPECT_EQ(writeSegmentBesideSource(blackCapture(4, 4), well), t.path() + "/well_segment_002.jpg");
  EXPECT_EQ(test::readBytes(t.file("well_segment_003.jpg")), "MINE");

  // No extension: nothing can be named.
  EXPECT_THROW(writeSegmentFile(blackCapture(4, 4), t.file("noext")), AppError);
  EXPECT_THROW(writeSegmentFile(Raster(), well), AppError);
}

TEST(SegmentFiles, AllNumbersTakenIsRefusedNotOverwritten) {
  TempFolder t;
  const QString seg = t.path() + "/segment/";
  QDir().mkpath(seg);
  for (int n = 1; n <= 999; ++n) test::writeBytes(seg + QString("w_segment_%1.tif").arg(n, 3, 10, QChar('0')), "x");
  test::writeBytes(seg + "w_segment.tif", "UNNUMBERED");
  EXPECT_THROW(writeSegmentFile(blackCapture(4, 4), t.file("w.tif")), AppError);
  EXPECT_EQ(test::readBytes(seg + "w_segment.tif"), "UNNUMBERED");
}
