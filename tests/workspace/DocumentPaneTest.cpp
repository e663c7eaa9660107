// One open log is one document: what a pane shows moves with it, the questions and saves
// are about the log meant, and a save through the document keeps what could not be read.

#include "imagefiles/SaveImage.h"
#include "imagefiles/comments/StoredDepth.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"
#include "workspace/SaveChanges.h"
#include "workspace/WorkspaceFixture.h"

namespace qx::test {
namespace {

class DocumentPaneTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    a = makeImage("a.tif");
    b = makeImage("b.tif");
    c = makeImage("c.tif");
    ASSERT_EQ(loadSet({a, b, c}), 3);
    // The question about unsaved changes, as the frame supplies it.
    ws->confirmSaveChangesFn = [this](int i) { return confirmSaveChanges(*ws, i, *settings); };
    prompts->clear();
  }
  std::shared_ptr<Document> doc(int pane) const { return ws->pane(pane)->document(); }

  QString a, b, c;
};

TEST_F(DocumentPaneTest, EachPaneShowsTheDocumentOfItsFileFilledByTheBackgroundLoad) {
  EXPECT_EQ(ws->paneFiles(), QStringList({a, b, c}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(doc(i)->changed()) << i;
    EXPECT_TRUE(sameImage(doc(i)->raster(), imageio::load(ws->paneFiles()[i]))) << i;
  }
  EXPECT_NE(doc(0), doc(1));
}

TEST_F(DocumentPaneTest, AMovedPaneKeepsItsDocumentsFileAndChangedFlag) {
  const std::shared_ptr<Document> first = doc(0);
  first->setChanged(true);
  ws->setCurrentIndex(0);
  ws->moveImageOver(2);  // right
  ws->moveImageOver(2);
  EXPECT_EQ(ws->currentIndex(), 2);
  EXPECT_EQ(doc(2), first);
  EXPECT_EQ(doc(2)->path(), a);
  EXPECT_TRUE(doc(2)->changed());
  EXPECT_EQ(ws->paneFiles(), QStringList({b, c, a}));
  EXPECT_FALSE(doc(0)->changed());
  EXPECT_EQ(host.caption, "Tarvek Quorlex : " + a);

  ws->moveImageOver(1);  // left
  EXPECT_EQ(doc(1), first);
  EXPECT_TRUE(doc(1)->changed());
  EXPECT_EQ(ws->paneFiles(), QStringList({b, a, c}));
}

TEST_F(DocumentPaneTest, ClosingAMovedPaneAsksAboutItsOwnDocument) {
  doc(0)->setChanged(true);
  ws->setCurrentIndex(0);
  ws->moveImageOver(2);
  ws->moveImageOver(2);
  // The pane now at the place where c was is a's: the question names a, not c.
  prompts->planAnswer(Answer::No);
  ws->deleteImageFromList(2);
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_EQ(prompts->records()[0].text, "a.tif's image or data has been altered. Do you want to save the changes?");
  EXPECT_EQ(ws->paneFiles(), QStringList({b, c}));

  // An unchanged pane closes without a question, whatever its place.
  prompts->clear();
  ws->deleteImageFromList(0);
  EXPECT_TRUE(prompts->records().isEmpty());
  EXPECT_EQ(ws->paneFiles(), QStringList({c}));
}

TEST_F(DocumentPaneTest, SavingAPaneSavesItsDocumentWhereverThePaneStands) {
  doc(2)->setChanged(true);
  ws->pane(2)->mutableBitmap().setPixelIndex(3, 3, 0);
  ws->pane(2)->bitmapChanged();
  ws->setCurrentIndex(2);
  ws->moveImageOver(1);  // c's pane now stands second
  const SaveResult r = savePane(*ws, 1, paneSaveRequest(*ws, 1, false), *settings);
  EXPECT_EQ(r.path, c);
  EXPECT_FALSE(doc(1)->changed());
  EXPECT_TRUE(sameImage(imageio::load(c), ws->pane(1)->bitmap()));
  EXPECT_EQ(ws->paneFiles(), QStringList({a, c, b}));
}

// Text stored with a file that cannot be read: annotations of a newer version, depth pairs
// with a bad line.
const QByteArray kUnreadAnn = R"({"format":"quorlex-annotations","version":3,"objects":[]})";
const QByteArray kUnreadPairs = "QXDEPTH 1\n0 1000\n89 deep\n";

TEST_F(DocumentPaneTest, ASaveThroughTheDocumentKeepsWhatCouldNotBeReadAndClearsChanged) {
  Document d;
  d.setRaster(patternRaster(60, 90, 8));
  d.setUnreadAnnotations({a, true, kUnreadAnn, "newer"});
  d.setUnreadDepthPairs({a, true, kUnreadPairs, "bad line"});
  d.setChanged(true);
  const QString target = dir.file("saved.tif");
  SaveRequest request;
  request.saveFilName = target;
  request.frmat = FileFormat::TiffPackBits;
  request.Fbits = 8;
  request.saveAnn = true;
  const SaveResult r = saveDocument(d, request, *settings);
  ASSERT_EQ(r.path, target);
  EXPECT_TRUE(prompts->records().isEmpty());
  EXPECT_FALSE(d.changed());
  EXPECT_EQ(d.path(), target);
  EXPECT_TRUE(sameImage(imageio::load(target), d.raster()));
  // Written back as stored, and still held for the next save.
  EXPECT_EQ(readAnnotationsFor(target, true).unread.text, kUnreadAnn);
  EXPECT_EQ(readPairsOnOpen(target, true).unread.text, kUnreadPairs);
  EXPECT_EQ(d.unreadAnnotations().text, kUnreadAnn);
  EXPECT_EQ(d.unreadDepthPairs().text, kUnreadPairs);

  // A save that writes nothing leaves the document as it was.
  d.setChanged(true);
  prompts->planFiles(FileDialogResult{});  // the dialog cancelled
  request.saveAs = true;
  EXPECT_TRUE(saveDocument(d, request, *settings).cancelled());
  EXPECT_TRUE(d.changed());
  EXPECT_EQ(d.path(), target);
}

}  // namespace
}  // namespace qx::test
