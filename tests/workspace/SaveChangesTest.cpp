// Saving panes of the workspace and the "Changes to Save!" question.

#include "platform/settings/PathHelpers.h"
#include "workspace/SaveChanges.h"
#include "imagefiles/SaveDialog.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"
#include "workspace/WorkspaceFixture.h"

#include <QDir>

namespace qx::test {
namespace {

// The exact question shown for a changed pane, given the file name without its folder.
QString question(const QString& name) {
  return name + "'s image or data has been altered. Do you want to save the changes?";
}

// Three images are loaded in every test. Prompts raised while loading are cleared so the records
// start empty.
class SaveChangesTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    a = makeImage("a.tif");
    b = makeImage("b.tif");
    c = makeImage("c.tif");
    ASSERT_EQ(loadSet({a, b, c}), 3);
    prompts->clear();
  }
  bool changed(int pane) const { return ws->pane(pane)->document()->changed(); }
  // Keeps only the "Changes to Save!" questions, leaving file dialogs and other messages out.
  QStringList questions() const {
    QStringList out;
    for (const auto& r : prompts->records())
      if (r.title == "Changes to Save!") out << r.text;
    return out;
  }

  QString a, b, c;
};

// Answers are used in order, one per question. result is what confirmSaveChanges returns, and
// asked is how many questions it raised.
struct AnswerCase {
  const char* name;
  int pane;  // -1: every pane
  QList<Answer> answers;
  bool result;
  QList<bool> changedAfter;  // panes 0, 1, 2 (0 and 2 start changed)
  int asked;
};

class ConfirmAnswers : public SaveChangesTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmAnswers, FlagsAndResultFollowTheAnswers) {
  const AnswerCase& t = GetParam();
  ws->pane(0)->document()->setChanged(true);
  ws->pane(2)->document()->setChanged(true);
  for (Answer ans : t.answers) prompts->planAnswer(ans);
  // Pane 0 is asked before pane 2. Cancel on pane 0 returns false and stops before pane 2. No
  // clears a pane's flag. With one pane chosen, Cancel still returns true but keeps that pane's
  // flag. An unchanged pane raises no question.
  EXPECT_EQ(confirmSaveChanges(*ws, t.pane, *settings), t.result);
  EXPECT_EQ(QList<bool>({changed(0), changed(1), changed(2)}), t.changedAfter);
  EXPECT_EQ(questions().size(), t.asked);
  // None of the answers is Yes, so no save request is recorded.
  for (const auto& r : prompts->records()) EXPECT_NE(r.kind, "save");  // no answer was Yes
}

INSTANTIATE_TEST_SUITE_P(
    SaveChanges, ConfirmAnswers,
    ::testing::Values(AnswerCase{"AllNo", -1, {Answer::No, Answer::No}, true, {false, false, false}, 2},
                      AnswerCase{"AllCancelStops", -1, {Answer::Cancel}, false, {true, false, true}, 1},
                      AnswerCase{"AllNoThenCancel", -1, {Answer::No, Answer::Cancel}, false, {false, false, true}, 2},
                      AnswerCase{"OneCancelKeepsFlag", 0, {Answer::Cancel}, true, {true, false, true}, 1},
                      AnswerCase{"OneNo", 2, {Answer::No}, true, {true, false, false}, 1},
                      AnswerCase{"OneUnchanged", 1, {}, true, {true, false, true}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveChangesTest, QuestionNamesTheFile) {
  ws->pane(1)->document()->setChanged(true);
  prompts->planAnswer(Answer::No);
  confirmSaveChanges(*ws, -1, *settings);
  ASSERT_EQ(prompts->records().size(), 1);
  const MessageRequest& m = prompts->records()[0].message;
  EXPECT_EQ(m.text, question("b.tif"));
  EXPECT_EQ(m.buttons, Buttons::YesNoCancel);
  EXPECT_EQ(m.icon, Icon::Question);
}

// Two pixels are edited so the rewritten file must differ from what was loaded.
TEST_F(SaveChangesTest, YesSavesThroughTheDialogWithTheFilesOwnName) {
  ws->pane(1)->document()->setChanged(true);
  ws->pane(1)->mutableBitmap().setPixelIndex(0, 0, 0);
  ws->pane(1)->mutableBitmap().setPixelIndex(1, 0, 0);
  ws->pane(1)->bitmapChanged();
  const Raster edited = ws->pane(1)->bitmap();
  prompts->planAnswer(Answer::Yes);
  prompts->planFiles(chosenFile(b, preselectedChoice(FileFormat::TiffG4, 1)));
  EXPECT_TRUE(confirmSaveChanges(*ws, -1, *settings));
  // Two records: the question, then the save dialog, which starts at the pane's own file with G4
  // at one bit preselected.
  ASSERT_EQ(prompts->records().size(), 2);
  const FileDialogRequest& req = prompts->records()[1].file;
  EXPECT_EQ(req.title, "Save Image File");
  EXPECT_EQ(req.initialName, b);
  EXPECT_EQ(req.filterIndex, preselectedChoice(FileFormat::TiffG4, 1));
  EXPECT_FALSE(changed(1));
  EXPECT_TRUE(sameImage(imageio::load(b), edited));
  EXPECT_EQ(ws->pane(1)->document()->path(), b);
}

TEST_F(SaveChangesTest, YesThenCancelledDialogKeepsTheFlag) {
  ws->pane(1)->document()->setChanged(true);
  const QByteArray before = readBytes(b);
  // No file is planned for the save dialog, so it is cancelled. The call still returns true, while
  // the flag and the file's bytes stay as they were.
  prompts->planAnswer(Answer::Yes);
  EXPECT_TRUE(confirmSaveChanges(*ws, 1, *settings));
  EXPECT_TRUE(changed(1));
  EXPECT_EQ(readBytes(b), before);
}

TEST_F(SaveChangesTest, SaveWritesThePanesFileWithoutDialogAndClearsItsFlag) {
  ws->setCurrentIndex(2);
  ws->pane(2)->document()->setChanged(true);
  ws->pane(2)->mutableBitmap().setPixelIndex(5, 5, 0);
  // The request without save-as writes to the pane's own path in its current format, with no
  // dialog.
  const SaveResult r = savePane(*ws, 2, paneSaveRequest(*ws, 2, false), *settings);
  EXPECT_EQ(r.path, c);
  EXPECT_TRUE(prompts->records().isEmpty());
  EXPECT_FALSE(changed(2));
  EXPECT_EQ(imageio::queryFileInfo(c).format, FileFormat::TiffG4);
  EXPECT_TRUE(sameImage(imageio::load(c), ws->pane(2)->bitmap()));
}

TEST_F(SaveChangesTest, SaveAsInAnotherDepthReopensThePaneFromTheFile) {
  const QString grey = makeImage("grey.tif", 40, 50, 8);
  ws->setCurrentIndex(1);
  // Pane 1 is current, and after this call it holds the 8-bit grey image while the pane count
  // stays at three.
  ws->DoAddImageToList(grey, 0);
  ASSERT_EQ(ws->pane(1)->bitmapBits(), 8);
  ws->pane(1)->document()->setChanged(true);
  prompts->clear();
  const QString bw = dir.file("bw.tif");
  prompts->planFiles(chosenFile(bw, preselectedChoice(FileFormat::TiffG4, 1)));
  int released = 0;
  // Saving the grey pane as one-bit G4 changes its format. The pane is reopened from the new file
  // at one bit, the release callback runs once, and the tifFile setting records the new path.
  const SaveResult r = savePane(*ws, 1, paneSaveRequest(*ws, 1, true), *settings, {[&] { ++released; }});
  EXPECT_EQ(r.path, bw);
  EXPECT_TRUE(r.formatChanged);
  EXPECT_EQ(ws->pane(1)->document()->path(), bw);
  EXPECT_EQ(ws->pane(1)->bitmapBits(), 1);
  EXPECT_EQ(ws->currentIndex(), 1);
  EXPECT_EQ(ws->paneCount(), 3);
  EXPECT_FALSE(changed(1));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(settings->get("tifFile"), bw);
}

TEST_F(SaveChangesTest, SaveAllUsesEveryPanesFileName) {
  const QString out = dir.file("out");
  QDir().mkpath(out);
  // One dialog choice serves every pane. Its folder and BMP format apply to each, and each pane
  // keeps its own base name.
  prompts->planFiles(chosenFile(out + "/x.bmp", preselectedChoice(FileFormat::BmpWindows, 8)));
  // An empty result means every file was written.
  EXPECT_EQ(save_RasterAll(*ws, *settings), QString());
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
  EXPECT_EQ(ws->pane(0)->document()->path(), a);  // the workspace keeps its files
}

// Save after Combine: the combination is a new image, so Save asks for its name,
// proposing one beside the first file; the first file stays whole unless the user picks
// it and agrees to replace it; what is written carries the combination's own size.
TEST_F(SaveChangesTest, SavingACombinationAsksForItsNameAndLeavesTheFirstFileAlone) {
  ws->resetLeads();
  // Both images are 300 rows at 100 dpi, so the combination is 350 by 300 pixels.
  const QString left = makeImage("left.tif", 200, 300, 1, 100), right = makeImage("right.tif", 150, 300, 1, 100);
  ASSERT_EQ(loadSet({left, right}), 2);
  const QByteArray before = readBytes(left);
  ws->combineFilesSbS();
  ASSERT_EQ(ws->paneCount(), 1);
  // The proposed name for a combination is the first file's base name with _combined, in the same
  // folder.
  const QString proposal = dir.file("left_combined.tif");
  prompts->clear();

  // The first file picked in the dialog: replacing it is asked, and No writes nothing.
  prompts->planFiles(chosenFile(left, preselectedChoice(FileFormat::TiffG4, 1)));
  prompts->planAnswer(Answer::No);
  // Picking the first file makes replacing it a question. Answering No writes nothing, and the
  // pane stays new and changed.
  EXPECT_FALSE(savePane(*ws, 0, paneSaveRequest(*ws, 0, false), *settings).written());
  ASSERT_EQ(prompts->records().size(), 2);
  EXPECT_EQ(prompts->records()[0].file.initialName, proposal);
  EXPECT_EQ(readBytes(left), before);
  EXPECT_TRUE(ws->pane(0)->document()->isNewImage());
  EXPECT_TRUE(changed(0));

  // Closing asks; Yes saves through the dialog under the name chosen.
  prompts->clear();
  prompts->planAnswer(Answer::Yes);
  prompts->planFiles(chosenFile(proposal, preselectedChoice(FileFormat::TiffG4, 1)));
  EXPECT_TRUE(confirmSaveChanges(*ws, 0, *settings));
  EXPECT_EQ(questions(), QStringList({question("left_combined.tif")}));
  EXPECT_EQ(readBytes(left), before);
  EXPECT_EQ(imageio::load(proposal).width(), 350);
  // 350 and 300 pixels at 100 dpi are stored as 3.50 by 3.00.
  EXPECT_EQ(imageio::readComments(proposal)[0], "3.50^3.00");
  EXPECT_EQ(ws->pane(0)->document()->path(), proposal);
  EXPECT_FALSE(ws->pane(0)->document()->isNewImage());
  EXPECT_FALSE(changed(0));
  // The frame caption now ends with the chosen path.
  EXPECT_EQ(host.caption, "Tarvek Quorlex : " + proposal);

  // Saved once, Save writes its own file without the dialog.
  prompts->clear();
  // Once the combination has a file of its own, a plain Save writes there without asking.
  EXPECT_EQ(savePane(*ws, 0, paneSaveRequest(*ws, 0, false), *settings).path, proposal);
  EXPECT_TRUE(prompts->records().isEmpty());
}

}  // namespace
}  // namespace qx::test
