// The text-to-image window on a real workspace: Apply saves the text image beside the
// current image in that image's format and depth and opens it as a new pane; OK keeps
// only the text; Cancel puts the font of the opening back; opened files are cut.

#include "platform/imaging/codecs/TextFile.h"
#include "convert/ui/TextImageRender.h"
#include "convert/ui/TextToImageWindow.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "workspace/WorkspaceFixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QClipboard>
#include <QPlainTextEdit>

namespace qx::test {
namespace {

class TextToImageWindowTest : public WorkspaceFixture {
 protected:
  // The saved text file is deleted before each test, so each file read sees only what that test
  // wrote.
  void SetUp() override {
    WorkspaceFixture::SetUp();
    QFile::remove(programFile(kTextToTiffFile));
  }
  // The text is kept in a file under the program folder, not in the workspace folder.
  QString textFile() const { return programFile(kTextToTiffFile); }
};

TEST_F(TextToImageWindowTest, ApplyOpensTheTextImageRightOfTheCurrentPaneInItsFormat) {
  ASSERT_EQ(loadSet({makeImage("a.tif", 300, 90, 1, 200), makeImage("b.tif", 80, 60, 8, 200)}), 2);
  ws->setCurrentIndex(0);
  settings->save("textToTiffFont", "DejaVu Sans, 10 pt, Regular");
  ws->lead2().setBitmap(patternRaster(10, 12, 1));  // another window's undo copy
  TextToImageWindow window(*ws, *settings);
  EXPECT_EQ(window.windowTitle(), "Text to Image Conversion");
  EXPECT_EQ(window.widthText(), "1.50");
  window.setText("Top 1200 m\nBase 1350 m\nremark");
  window.setWidthText("1");
  window.apply();

  const QString out = dir.file("text_to_tiff.tif");
  EXPECT_EQ(window.madePath(), out);
  ASSERT_EQ(ws->paneCount(), 3);
  // The current pane is index 0, so the new pane is inserted at index 1, to its right.
  EXPECT_EQ(ws->pane(1)->document()->path(), out);
  const FileInfo info = imageio::queryFileInfo(out);
  // a.tif is TiffG4, and the text image is saved in that same variant.
  EXPECT_EQ(info.format, FileFormat::TiffG4);  // the current image's own variant
  EXPECT_EQ(info.bits, 1);
  EXPECT_EQ(info.width, 200);
  EXPECT_EQ(info.xRes, 200);
  const Raster made = imageio::load(out);
  // Three lines and one blank line make a height that is a multiple of four line heights.
  EXPECT_EQ(made.height() % 4, 0);  // three lines and one more
  // The text is saved with CRLF after every line, the last one included.
  EXPECT_EQ(readBytes(textFile()), QByteArray("Top 1200 m\r\nBase 1350 m\r\nremark\r\n"));
  EXPECT_EQ(settings->get("textToTiffFont"), "DejaVu Sans, 10 pt, Regular");
  EXPECT_TRUE(prompts->records().isEmpty());
  ASSERT_TRUE(ws->lead2().hasImage());
  EXPECT_EQ(ws->lead2().bitmapHeight(), 12);

  // The next opening shows the text with the line break the file added.
  TextToImageWindow again(*ws, *settings);
  // The CRLF written after the last line comes back as a trailing newline.
  EXPECT_EQ(again.text(), "Top 1200 m\nBase 1350 m\nremark\n");
}

TEST_F(TextToImageWindowTest, AnEmptyWidthTakesTheCurrentImagesWidthAndDepth) {
  ASSERT_EQ(loadSet({makeImage("grey.tif", 120, 60, 8, 100)}), 1);
  TextToImageWindow window(*ws, *settings);
  window.setText("x");
  window.setWidthText("");
  window.apply();
  const FileInfo info = imageio::queryFileInfo(dir.file("text_to_tiff.tif"));
  EXPECT_EQ(info.width, 120);
  EXPECT_EQ(info.bits, 8);
  // An 8-bit TIFF source gives a PackBits TIFF, and exactly one pane is added.
  EXPECT_EQ(info.format, FileFormat::TiffPackBits);
  EXPECT_EQ(ws->paneCount(), 2);
}

TEST_F(TextToImageWindowTest, OkKeepsOnlyTheTextAndCancelPutsTheOpeningFontBack) {
  ASSERT_EQ(loadSet({makeImage("a.tif")}), 1);
  settings->save("textToTiffFont", "Arial, 10pt, Normal");
  {
    // The window is destroyed at the end of the block, after OK has written the text file.
    TextToImageWindow window(*ws, *settings);
    window.setText("kept");
    window.ok();
  }
  EXPECT_EQ(readBytes(textFile()), QByteArray("kept\r\n"));
  // OK makes no image and opens no pane.
  EXPECT_FALSE(QFile::exists(dir.file("text_to_tiff.tif")));
  EXPECT_EQ(ws->paneCount(), 1);

  TextToImageWindow window(*ws, *settings);
  QFont chosen("DejaVu Serif");
  chosen.setPointSize(14);
  chosen.setBold(true);
  // planFont scripts the font dialog's answer. The choice is saved to settings at once and applied
  // to the text box.
  prompts->planFont(chosen);
  window.chooseFont();
  EXPECT_EQ(window.fontText(), "DejaVu Serif, 14 pt, Bold");
  EXPECT_EQ(settings->get("textToTiffFont"), "DejaVu Serif, 14 pt, Bold");
  EXPECT_EQ(window.textBox()->font().pointSize(), 14);
  window.cancel();
  // Cancel restores the font setting the window opened with, and leaves the saved text as it was.
  EXPECT_EQ(settings->get("textToTiffFont"), "Arial, 10pt, Normal");
  EXPECT_EQ(readBytes(textFile()), QByteArray("kept\r\n"));
}

TEST_F(TextToImageWindowTest, AnOpenedTextFileIsCutAndACancelledDialogChangesNothing) {
  TextToImageWindow window(*ws, *settings);
  window.setText("before");
  // With no file planned the dialog counts as cancelled: the text is unchanged and one prompt is
  // recorded.
  window.openTextFile();  // nothing planned: the dialog is cancelled
  EXPECT_EQ(window.text(), "before");
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_EQ(prompts->records()[0].file.title, "Open Text File");
  EXPECT_EQ(prompts->records()[0].file.filter, "Text Files|*.txt");

  const QString path = dir.file("long.txt");
  writeBytes(path, QByteArray(40000, 'a') + "\r\n");
  prompts->planFiles(chosenFile(path));
  window.openTextFile();
  // 40000 characters are cut to 32767.
  EXPECT_EQ(window.text().size(), 32767);

  writeBytes(path, "caf\xe9\r\nline\rend");
  prompts->planFiles(chosenFile(path));
  window.openTextFile();
  // The byte 0xE9, not valid UTF-8, is read as é, and both CRLF and a lone CR become "\n".
  EXPECT_EQ(window.text(), QString::fromUtf8("caf\xc3\xa9\nline\nend"));
}

TEST_F(TextToImageWindowTest, CopyAndPasteTakeTheWholeText) {
  TextToImageWindow window(*ws, *settings);
  window.setText("one\ntwo");
  window.copyText();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\ntwo");
  QGuiApplication::clipboard()->setText("pasted\r\ntext");
  EXPECT_TRUE(window.pasteEnabled());
  window.pasteText();
  // A CRLF in the clipboard becomes "\n" when pasted.
  EXPECT_EQ(window.text(), "pasted\ntext");
  QGuiApplication::clipboard()->clear();
  // Paste is enabled only while the clipboard holds text.
  EXPECT_FALSE(window.pasteEnabled());
}

TEST_F(TextToImageWindowTest, WithoutAnImageApplyTellsWhyAndWritesNoImage) {
  // No image is loaded here, so the pane count taken now must not change.
  const int panes = ws->paneCount();
  TextToImageWindow window(*ws, *settings);
  window.setText("text");
  window.apply();
  EXPECT_TRUE(window.madePath().isEmpty());
  EXPECT_EQ(ws->paneCount(), panes);
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_TRUE(prompts->records()[0].text.startsWith("The text image was not made"));
  // Apply stops with a message when there is no image, yet still saves the text.
  EXPECT_EQ(readBytes(textFile()), QByteArray("text\r\n"));  // the text is kept all the same
}

}  // namespace
}  // namespace qx::test
