#include "platform/imaging/Document.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(Document, FileNameAndNewImageFollowEachOther) {
  Document d;
  EXPECT_FALSE(d.changed());
  EXPECT_FALSE(d.isNewImage());
  d.setPath("/logs/a.tif");
  EXPECT_EQ(d.shownName(), "/logs/a.tif");

  // A combination: a proposed name, changed, named for what it is.
  d.setNewImage("/logs/a_combined.tif", "Combined image");
  EXPECT_TRUE(d.isNewImage());
  EXPECT_TRUE(d.changed());
  EXPECT_EQ(d.path(), "/logs/a_combined.tif");
  EXPECT_EQ(d.shownName(), "Combined image (not saved)");

  // Saved under a name: the file is its own; the flag is the saver's to clear.
  d.setPath("/logs/joined.tif");
  EXPECT_FALSE(d.isNewImage());
  EXPECT_TRUE(d.changed());
  EXPECT_EQ(d.shownName(), "/logs/joined.tif");
}

TEST(Document, DepthPairsHoldForTheHeightTheyWereSetFor) {
  Document d;
  d.setDepthPairs("QXDEPTH 1\n0 1000\n89 1200\n", 90);
  EXPECT_EQ(d.depthPairsHeight(), 90);
  d.setDepthPairs({}, 90);
  EXPECT_EQ(d.depthPairsHeight(), 0) << "no pairs hold for no height";
  d.setComment(1, "index");
  d.setComment(8, "beyond the fields");
  EXPECT_EQ(d.comment(1), "index");
  EXPECT_EQ(d.comment(8), "");
}

TEST(Document, AControlShowsADocumentAndItsDataAreTheDocuments) {
  ImagingControl control;
  const std::shared_ptr<Document> first = control.document();
  ASSERT_TRUE(first);
  EXPECT_FALSE(control.hasImage());

  control.setBitmap(test::patternRaster(40, 30, 8));
  control.setComment(3, "Well 7");
  control.setDepthPairs("QXDEPTH 1\n0 1000\n29 1100\n", control.bitmapHeight());
  EXPECT_TRUE(first->hasImage());
  EXPECT_EQ(first->raster().height(), 30);
  EXPECT_EQ(first->comment(3), "Well 7");
  EXPECT_EQ(first->depthPairsHeight(), 30);

  // Another document: the control shows its image and data; the first keeps its own.
  auto second = std::make_shared<Document>();
  second->setRaster(test::patternRaster(20, 50, 1));
  second->setComment(3, "Well 9");
  control.setDocument(second);
  EXPECT_EQ(control.document(), second);
  EXPECT_EQ(control.bitmapHeight(), 50);
  EXPECT_EQ(control.comment(3), "Well 9");
  EXPECT_EQ(first->comment(3), "Well 7");
  EXPECT_EQ(first->raster().height(), 30);

  // Two controls showing one document see one set of annotations.
  ImagingControl other;
  other.setDocument(second);
  AnnObject o;
  o.kind = AnnKind::Rectangle;
  o.points = QPolygonF(QRectF(2, 2, 5, 5));
  other.annotations().append(o);
  EXPECT_EQ(control.annotations().objects().size(), 1);
  control.setDocument(nullptr);  // refused: a control always shows a document
  EXPECT_EQ(control.document(), second);
}

}  // namespace
}  // namespace qx
