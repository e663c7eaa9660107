// Opening a log through the workspace reads its file once before the pixels (the header,
// the comments and the annotations and depth pairs stored in it, in one pass) and then
// once per decoding thread; the pane takes from that pass what reading each part from the
// file on its own gives.

#include "WorkspaceFixture.h"

#include "imagefiles/comments/StoredDepth.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/FileOpenCounter.h"

#include <QThread>

namespace qx::test {

TEST_F(WorkspaceFixture, OpeningALogReadsItsFileOnceAndOncePerDecodingThread) {
  AnnObject mark;
  mark.kind = AnnKind::Rectangle;
  mark.points = QPolygonF(QRectF(5, 4, 12, 9));
  mark.pen = Qt::red;
  AnnContainer annotations;
  annotations.append(mark);
  imageio::SaveOptions stored;
  stored.comments[1] = QStringLiteral("10.00^100.00^80.00^900.00");
  stored.comments[3] = QStringLiteral("North 1");
  stored.annotations = annotations.toText();
  stored.depthPairs = "QXDEPTH 1\n10 100\n40 500\n80 900\n";
  const int threads = qMax(1, QThread::idealThreadCount());
  // A short log is decoded in one batch (one decoding handle), a long one in many.
  const struct {
    const char* name;
    int width, height;
    int fewest, most;
  } cases[] = {{"short.tif", 60, 90, 2, 2}, {"long.tif", 800, 30000, 2, 1 + threads}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.file(c.name);
    imageio::save(patternRaster(c.width, c.height, 1), path, FileFormat::TiffG4, 0, stored);
    FileOpenCounter counter(path);
    ASSERT_TRUE(counter.watching());
    prompts->clear();
    ASSERT_EQ(loadSet({path}), 1);
    ASSERT_TRUE(ws->pane(0)->hasImage());
    const int opens = counter.opens();
    EXPECT_GE(opens, c.fewest);
    EXPECT_LE(opens, c.most) << "the header once, then one handle per decoding thread";

    EXPECT_TRUE(prompts->records().isEmpty());
    const Document& doc = *ws->pane(0)->document();
    EXPECT_EQ(doc.fileHeader().comments, imageio::readComments(path));
    EXPECT_EQ(doc.info().height, c.height);
    EXPECT_EQ(doc.annotations().toText(), readAnnotationsFor(path, true).objects.toText());
    EXPECT_EQ(doc.annotations().count(), 1);
    EXPECT_EQ(doc.depthPairs(), readPairsOnOpen(path, true).current);
    EXPECT_EQ(doc.depthPairs(), stored.depthPairs);
    EXPECT_TRUE(doc.unreadAnnotations().isEmpty());
    EXPECT_TRUE(doc.unreadDepthPairs().isEmpty());
  }
}

}  // namespace qx::test
