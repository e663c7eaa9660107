// Copy and Paste of the workspace: annotation objects between panes, an image through a
// saved file into a new pane or an empty workspace, and the Edit menu's rules.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "workspace/ClipboardExchange.h"
#include "imagefiles/SaveDialog.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/annotations/AnnotationClipboard.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"
#include "workspace/WorkspaceFixture.h"

namespace qx::test {
namespace {

// A rectangle 8 wide and 6 high at (x, 2); distinct x values let a pasted object be matched to its
// source.
AnnObject rectAt(double x) {
  AnnObject o;
  o.kind = AnnKind::Rectangle;
  o.points = QPolygonF(QRectF(x, 2, 8, 6));
  return o;
}

class ClipboardTest : public WorkspaceFixture {
 protected:
  // The clipboard is seeded with plain text so a test can tell whether Copy replaced it, and the
  // printer resolution is fixed at 600 dpi so a pasted image's resolution is known.
  void SetUp() override {
    WorkspaceFixture::SetUp();
    QGuiApplication::clipboard()->setText("before");
    hooks.printerResolution = [] { return QSizeF(600, 600); };
  }
  const QMimeData* clip() const { return QGuiApplication::clipboard()->mimeData(); }
  // Untouched means the seeded text is still there and no image was added.
  bool clipboardUntouched() const { return clip()->hasText() && clip()->text() == "before" && !clip()->hasImage(); }

  PasteHooks hooks;
};

TEST_F(ClipboardTest, SelectedObjectsGoToAnotherPaneAndMarkItChanged) {
  ASSERT_EQ(loadSet({makeImage("a.tif"), makeImage("b.tif")}), 2);
  ImagePane* source = ws->pane(0);
  // Three rectangles with the first and third selected; with annotation mode 1, Copy works on the
  // selection.
  for (double x : {1.0, 11.0, 21.0}) source->annotations().append(rectAt(x));
  source->annotations().objects()[0].selected = true;
  source->annotations().objects()[2].selected = true;
  source->setAnnUserMode(1);
  ws->setCurrentIndex(0);
  Clip_Copy(*ws);
  ASSERT_TRUE(hasAnnotations(clip()));
  // Only the two selected objects reach the clipboard.
  EXPECT_EQ(annotationsFromMimeData(clip()).count(), 2);

  ws->setCurrentIndex(1);
  EXPECT_TRUE(canPaste(ws->pane(1), false, clip()));
  clip_paste(*ws, *settings, hooks);
  const AnnContainer& pasted = ws->pane(1)->annotations();
  ASSERT_EQ(pasted.count(), 2);
  // Order and geometry survive the round trip; the unselected rectangle at 11 is absent.
  EXPECT_EQ(pasted.objects()[0], rectAt(1));
  EXPECT_EQ(pasted.objects()[1], rectAt(21));
  // Pasting marks only the receiving pane's document changed, not the source's.
  EXPECT_TRUE(ws->pane(1)->document()->changed());
  EXPECT_FALSE(ws->pane(0)->document()->changed());
  EXPECT_EQ(ws->paneCount(), 2);
  EXPECT_TRUE(prompts->records().isEmpty());
}

TEST_F(ClipboardTest, NothingIsCopiedWithoutSelectionOrImage) {
  Clip_Copy(*ws);  // empty workspace
  EXPECT_TRUE(clipboardUntouched());

  ASSERT_EQ(loadSet({makeImage("a.tif")}), 1);
  ws->pane(0)->annotations().append(rectAt(1));
  ws->pane(0)->setAnnUserMode(1);
  // In annotation mode with nothing selected, Copy does not fall back to copying the image.
  Clip_Copy(*ws);  // editing annotations, none selected
  EXPECT_TRUE(clipboardUntouched());
  EXPECT_TRUE(prompts->records().isEmpty());
}

TEST_F(ClipboardTest, ImageIsPastedAsANewPaneRightOfTheCurrentOne) {
  const QString a = makeImage("a.tif", 60, 90, 1);
  const QString b = makeImage("b.tif", 30, 20, 8);
  ASSERT_EQ(loadSet({a, b}), 2);
  ws->setCurrentIndex(0);
  ws->pane(0)->document()->setChanged(true);
  Clip_Copy(*ws);
  ASSERT_TRUE(clip()->hasImage());
  // The proposal is read from the tifFile setting before the paste, which overwrites it.
  const QString proposal = settings->get("tifFile");

  const QString pasted = dir.file("pasted.tif");
  prompts->planAnswer(Answer::Cancel);  // "Changes to Save!" for the current pane
  // The dialog is answered with the target path and the type entry preselectedChoice gives for
  // TIFF and 1.
  prompts->planFiles(chosenFile(pasted, preselectedChoice(FileFormat::Tiff, 1)));
  clip_paste(*ws, *settings, hooks);

  // Two prompts in order: the unsaved-changes question for pane 0, cancelled, then the save
  // dialog, which starts from the proposal.
  ASSERT_EQ(prompts->records().size(), 2);
  EXPECT_EQ(prompts->records()[0].title, "Changes to Save!");
  EXPECT_EQ(prompts->records()[1].file.initialName, proposal);
  EXPECT_EQ(ws->paneCount(), 3);
  // The new pane is inserted right of current pane 0 and becomes current, pushing b to index 2.
  EXPECT_EQ(shownNames(), QStringList({"a.tif", "pasted.tif", "b.tif"}));
  EXPECT_EQ(ws->currentIndex(), 1);
  EXPECT_TRUE(ws->pane(0)->document()->changed());  // pane 0 keeps its file and flag
  EXPECT_EQ(ws->pane(0)->document()->path(), a);
  EXPECT_TRUE(sameImage(ws->pane(1)->bitmap(), imageio::load(a)));
  const FileInfo info = imageio::queryFileInfo(pasted);
  EXPECT_EQ(info.bits, 1);
  // The saved file takes its resolution from the hooks' printer resolution, 600 dpi.
  EXPECT_DOUBLE_EQ(info.xRes, 600);
  EXPECT_DOUBLE_EQ(info.yRes, 600);
  EXPECT_FALSE(ws->lead2().hasImage());
  // A successful paste stores the saved path as the next proposal.
  EXPECT_EQ(settings->get("tifFile"), pasted);
}

TEST_F(ClipboardTest, ImagePastedIntoAnEmptyWorkspaceIsTheOnlyImage) {
  QImage image(30, 20, QImage::Format_RGB888);
  image.fill(qRgb(10, 200, 30));
  QGuiApplication::clipboard()->setImage(image);
  const QString sub = dir.file("set");
  QDir().mkpath(sub);
  const QString pasted = sub + "/p.tif";
  prompts->planFiles(chosenFile(pasted, preselectedChoice(FileFormat::TiffPackBits, 24)));
  clip_paste(*ws, *settings, hooks);
  ASSERT_EQ(ws->paneCount(), 1);
  EXPECT_TRUE(ws->pane(0)->hasImage());
  EXPECT_EQ(ws->pane(0)->document()->path(), pasted);
  // Pasting into an empty workspace makes the saved file's folder the workspace folder.
  EXPECT_EQ(ws->folder(), folderOf(pasted));
  EXPECT_EQ(ws->pane(0)->bitmapBits(), 24);
  EXPECT_EQ(ws->pane(0)->bitmap().pixel(3, 3), qRgb(10, 200, 30));
}

TEST_F(ClipboardTest, CancelledSaveAddsNoPane) {
  ASSERT_EQ(loadSet({makeImage("a.tif")}), 1);
  QImage image(8, 8, QImage::Format_Grayscale8);
  image.fill(100);
  QGuiApplication::clipboard()->setImage(image);
  // No file answer is planned for the save dialog; the paste must add no pane and leave the open
  // file list as it was.
  clip_paste(*ws, *settings, hooks);
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_EQ(prompts->records()[0].kind, "save");
  EXPECT_EQ(ws->paneCount(), 1);
  EXPECT_EQ(ws->paneFiles(), QStringList({dir.file("a.tif")}));
  EXPECT_FALSE(ws->lead2().hasImage());
}

TEST_F(ClipboardTest, ClipboardWithNeitherPastesNothing) {
  ASSERT_EQ(loadSet({makeImage("a.tif")}), 1);
  // Plain text is neither annotations nor an image, so Paste is disabled.
  EXPECT_FALSE(canPaste(ws->pane(0), false, clip()));
  clip_paste(*ws, *settings, hooks);
  EXPECT_TRUE(prompts->records().isEmpty());
  EXPECT_EQ(ws->paneCount(), 1);
  EXPECT_TRUE(ws->pane(0)->annotations().isEmpty());
  EXPECT_FALSE(ws->pane(0)->document()->changed());
}

TEST_F(ClipboardTest, HugeImageIsRefusedWithAMessage) {
  ASSERT_EQ(loadSet({makeImage("a.tif")}), 1);
  ws->pane(0)->setBitmap(Raster(2550, 30000, 1));  // 76 million pixels, 9.6 MB at 1 bit
  Clip_Copy(*ws);
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_EQ(prompts->records()[0].title, "Image Too Large To Copy");
  // The refusal text quotes the dimensions, and the clipboard keeps its seeded text.
  EXPECT_TRUE(prompts->records()[0].text.contains("2550 x 30000 pixels"));
  EXPECT_TRUE(clipboardUntouched());
}

TEST_F(ClipboardTest, EditMenuRules) {
  ASSERT_EQ(loadSet({makeImage("a.tif")}), 1);
  // A default ImagingControl holds no image, so it can neither copy nor receive pasted objects,
  // only a pasted image.
  ImagingControl empty;
  EXPECT_TRUE(canCopy(ws->pane(0)));
  EXPECT_FALSE(canCopy(&empty));
  EXPECT_FALSE(canCopy(nullptr));

  QMimeData annotations;
  AnnContainer one;
  one.append(rectAt(1));
  one.objects()[0].selected = true;
  // putSelectedAnnotations fills a standalone QMimeData with the selected object, giving a payload
  // without the system clipboard.
  ASSERT_TRUE(putSelectedAnnotations(annotations, one));
  QMimeData image;
  image.setImageData(QImage(4, 4, QImage::Format_Mono));
  QMimeData text;
  text.setText("x");

  EXPECT_TRUE(canPaste(ws->pane(0), false, &annotations));
  EXPECT_FALSE(canPaste(&empty, false, &annotations));  // no image to paste objects into
  EXPECT_TRUE(canPaste(&empty, false, &image));
  EXPECT_FALSE(canPaste(ws->pane(0), true, &image));  // the segment window is active
  EXPECT_FALSE(canPaste(ws->pane(0), false, &text));
  // Null mime data is refused rather than dereferenced.
  EXPECT_FALSE(canPaste(ws->pane(0), false, nullptr));
}

TEST_F(ClipboardTest, FirstPasteProposesTheProgramFoldersName) {
  // Without a tifFile setting the proposal is paste_quorlex.tif in the program folder; once a path
  // is saved, that path is proposed.
  EXPECT_EQ(pasteProposal(*settings), programFile("paste_quorlex.tif"));
  settings->save("tifFile", "/data/logs/x.tif");
  EXPECT_EQ(pasteProposal(*settings), "/data/logs/x.tif");
  // The default printer resolution must be positive and the same on both axes.
  const QSizeF dpi = defaultPrinterResolution();
  EXPECT_GT(dpi.width(), 0);
  EXPECT_EQ(dpi.width(), dpi.height());
}

}  // namespace
}  // namespace qx::test
