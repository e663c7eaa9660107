// The "Print Preview" window on a real workspace: defaults, field rules, the preview and
// its large-document question, the print run to a PDF file, black and white from copies,
// printer selection, failures and the stored placement.

#include "platform/printing/PdfTools.h"
#include "platform/printing/PrintPreviewPane.h"
#include "platform/tools/ToolCatalogue.h"
#include "printing/ui/PrintWindow.h"
#include "workspace/WorkspaceFixture.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace qx;
using namespace qx::test;

namespace {

class PrintWindowTest : public WorkspaceFixture {
 protected:
  std::unique_ptr<PrintWindow> open(bool preview) {
    auto w = std::make_unique<PrintWindow>(*ws, *settings, preview);
    w->show();
    return w;
  }
  // A 1-bit log of 70 inches at 100 dpi: 7 pages at full size on Letter or A4.
  QString longLog(const QString& name) { return makeImage(name, 60, 7000, 1, 100); }
  ToolCatalogue& tools(PrintWindow& w) { return w.tools(); }
};

}  // namespace

TEST_F(PrintWindowTest, DefaultsFollowTheNumberOfImages) {
  loadSet({makeImage("a.tif")});
  {
    auto w = open(false);
    EXPECT_FALSE(tools(*w).isVisible("ID_PrintWhich"));
    EXPECT_EQ(tools(*w).state("ID_FullSize"), 1);
    EXPECT_EQ(tools(*w).selectedIndex("ID_PrintWhich"), 1);
    EXPECT_TRUE(tools(*w).caption("ID_message").startsWith("(Page: "));
    EXPECT_FALSE(tools(*w).isVisible("ID_ScaleToBy"));
    EXPECT_FALSE(tools(*w).isEnabled("ID_Copy"));
    EXPECT_FALSE(w->preview().isVisible());
    EXPECT_TRUE(w->windowTitle().startsWith("Image Printing ("));
  }
  loadSet({makeImage("a.tif"), makeImage("b.tif")});
  auto w = open(false);
  EXPECT_EQ(tools(*w).items("ID_PrintWhich"), QStringList({"<All Images>", "a.tif", "b.tif"}));
  EXPECT_EQ(tools(*w).selectedIndex("ID_PrintWhich"), 0);
  EXPECT_EQ(tools(*w).state("ID_HalfSize"), 1);
  emit tools(*w).selectionChanged("ID_PrintWhich", 2);
  tools(*w).setSelectedIndex("ID_PrintWhich", 2);
  emit tools(*w).selectionChanged("ID_PrintWhich", 2);
  EXPECT_EQ(tools(*w).state("ID_FullSize"), 1);
  EXPECT_EQ(w->printSet(), 1);
}

TEST_F(PrintWindowTest, FieldCorrections) {
  loadSet({makeImage("a.tif")});
  auto w = open(false);
  tools(*w).setState("ID_ScaleTo", 1);
  w->toolClick("ID_ScaleTo");
  EXPECT_TRUE(tools(*w).isVisible("ID_ScaleToBy"));
  EXPECT_EQ(tools(*w).text("ID_ScaleToBy"), "100");
  for (const auto& [typed, kept] : {std::pair{"0", "10"}, {"750", "500"}, {"37", "37"}}) {
    tools(*w).setText("ID_ScaleToBy", typed);
    emit tools(*w).fieldLeft("ID_ScaleToBy");
    EXPECT_EQ(tools(*w).text("ID_ScaleToBy"), kept);
  }
  // A margin wider than the page: the warning, and the margin back to 0.
  prompts->clear();
  tools(*w).setText("ID_LeftMargin", "90");
  emit tools(*w).textChanged("ID_LeftMargin", "90");
  ASSERT_EQ(prompts->titles(), QStringList({"Warning!"}));
  EXPECT_TRUE(prompts->texts()[0].startsWith("The Left Margin setting is greater than current page width."));
  EXPECT_EQ(tools(*w).text("ID_LeftMargin"), "0");
  EXPECT_EQ(settings->get("leftmargin"), "0");
  tools(*w).setText("ID_LeftMargin", "0.5");
  emit tools(*w).textChanged("ID_LeftMargin", "0.5");
  EXPECT_EQ(settings->get("leftmargin"), "0.5");
}

TEST_F(PrintWindowTest, LargePreviewAskedAndLimitedToThreePages) {
  loadSet({longLog("long.tif")});
  prompts->planAnswer(Answer::No);
  auto w = open(true);
  ASSERT_EQ(prompts->titles(), QStringList({"Image Preview Warning!"}));
  EXPECT_TRUE(prompts->texts()[0].contains("Do you want to preview all 7 pages (Yes)"));
  EXPECT_EQ(w->preview().pageCount(), 3);
  EXPECT_EQ(w->preview().navigationText(), "Previewing pages 1-3 of 7");
  EXPECT_TRUE(w->windowTitle().startsWith("Image Printing - Preview ("));
  // A change of size option clears the preview.
  tools(*w).setState("ID_HalfSize", 1);
  w->toolClick("ID_HalfSize");
  EXPECT_FALSE(w->preview().isVisible());
  EXPECT_EQ(w->preview().pageCount(), 0);
  // Cancel leaves no preview.
  prompts->clear();
  tools(*w).setState("ID_FullSize", 1);
  w->toolClick("ID_FullSize");
  prompts->planAnswer(Answer::Cancel);
  w->toolClick("ID_PrintPreview");
  EXPECT_EQ(w->preview().pageCount(), 0);
}

TEST_F(PrintWindowTest, PrintToPdfWithoutQuestion) {
  if (!pdfToolsPresent()) GTEST_SKIP() << "poppler-utils missing";
  loadSet({longLog("long.tif")});
  auto w = open(false);
  const QString out = dir.file("long.pdf");
  prompts->planFiles(chosenFile(out));
  w->toolClick("ID_Print");
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_EQ(prompts->records()[0].kind, "save");
  EXPECT_EQ(pdfPageCount(out), 7);
  for (const auto& im : pdfImages(out)) EXPECT_EQ(im.bpc, 1);
}

// Black and white prints 1-bit copies: every pane keeps its image, its unsaved edits and
// its flag, and nothing is loaded again from the files.
TEST_F(PrintWindowTest, BlackAndWhitePrintsCopiesAndLeavesThePanesAlone) {
  const QString grey = makeImage("grey.tif", 60, 90, 8, 100);
  const QString colour = makeImage("colour.tif", 60, 90, 24, 100);
  const QString mono = makeImage("mono.tif", 60, 90, 1, 100);
  loadSet({grey, colour, mono});
  // Unsaved edits in two panes, and the files changed behind them: a reload would show.
  ws->pane(0)->mutableBitmap().fill(qRgb(0, 0, 0));
  ws->pane(0)->bitmapChanged();
  ws->pane(0)->document()->setChanged(true);
  QFile::remove(colour);
  QList<Raster> before;
  for (int i = 0; i < 3; ++i) before << ws->pane(i)->bitmap();
  auto w = open(false);
  tools(*w).setState("ID_BW", 1);
  w->toolClick("ID_BW");
  const QString out = dir.file("bw.pdf");
  prompts->planFiles(chosenFile(out));
  w->toolClick("ID_Print");
  EXPECT_FALSE(prompts->titles().contains("Revert B/W Conversion?"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(sameImage(ws->pane(i)->bitmap(), before[i])) << "pane " << i;
    EXPECT_EQ(ws->pane(i)->bitmapBits(), before[i].bits()) << "pane " << i;
  }
  EXPECT_EQ(QList<bool>({ws->pane(0)->document()->changed(), ws->pane(1)->document()->changed(), ws->pane(2)->document()->changed()}),
            QList<bool>({true, false, false}));
  ASSERT_TRUE(QFile::exists(out));
  if (pdfToolsPresent()) {
    for (const auto& im : pdfImages(out)) EXPECT_EQ(im.bpc, 1);
  }
}

TEST_F(PrintWindowTest, BlackAndWhiteWithOneBitImagesAsksNothing) {
  loadSet({makeImage("mono.tif", 60, 90, 1, 100)});
  auto w = open(false);
  tools(*w).setState("ID_BW", 1);
  w->toolClick("ID_BW");
  prompts->planFiles(chosenFile(dir.file("m.pdf")));
  w->toolClick("ID_Print");
  EXPECT_FALSE(prompts->titles().contains("Revert B/W Conversion?"));
  EXPECT_FALSE(ws->pane(0)->document()->changed());
}

TEST_F(PrintWindowTest, PrinterSelection) {
  loadSet({makeImage("a.tif")});
  auto w = open(false);
  QStringList listed;
  w->choosePrinter = [&](const QStringList& names, const QString& current) {
    listed = names;
    EXPECT_EQ(current, "Print to File (PDF)");
    return QString();
  };
  w->toolClick("ID_PrinterSetup");
  EXPECT_TRUE(listed.contains("Print to File (PDF)"));
  EXPECT_TRUE(prompts->records().isEmpty());  // cancelled: nothing shown
  w->choosePrinter = [](const QStringList&, const QString&) { return QStringLiteral("Print to File (PDF)"); };
  w->toolClick("ID_PrinterSetup");
  ASSERT_EQ(prompts->titles(), QStringList({"FYI: Current Printer Settings"}));
  EXPECT_TRUE(prompts->texts()[0].startsWith("Printer: Print to File (PDF)\r\n\r\nPaper Size: "));
}

TEST_F(PrintWindowTest, FailedPrintReportedAndNothingWritten) {
  loadSet({makeImage("a.tif")});
  auto w = open(false);
  prompts->planFiles(chosenFile("/nonexistent-folder/x.pdf"));
  w->toolClick("ID_Print");
  ASSERT_EQ(prompts->titles().last(), "Unexpected Printing Error");
  EXPECT_TRUE(prompts->texts().last().startsWith("Error while printing was : "));
  EXPECT_TRUE(prompts->texts().last().endsWith(" # 75"));
}

TEST_F(PrintWindowTest, PlacementStoredOnClose) {
  loadSet({makeImage("a.tif")});
  {
    auto w = open(false);
    w->setGeometry(50, 60, 700, 500);
    w->close();
  }
  const QStringList parts = settings->getSetting("windowSize", "Prv_window").split('|');
  ASSERT_EQ(parts.size(), 5);
  EXPECT_EQ(parts[0], "0");
}

namespace {
// How many pixels of a picture of the preview have colour (red, green and blue not equal).
int colouredPixels(const QImage& shot) {
  int n = 0;
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb c = rgb.pixel(x, y);
      if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++n;
    }
  return n;
}
}  // namespace

// "Black and White" shows the preview in grey while pressed, in colour when released.
TEST_F(PrintWindowTest, BlackAndWhiteShowsThePreviewGrey) {
  loadSet({makeImage("colour.tif", 300, 400, 24, 100)});
  auto w = open(true);
  ASSERT_EQ(w->preview().pageCount(), 1);
  w->resize(700, 700);
  const auto shot = [&] { return w->preview().grab().toImage(); };
  ASSERT_GT(colouredPixels(shot()), 100);
  tools(*w).setState("ID_BW", 1);
  w->toolClick("ID_BW");
  EXPECT_TRUE(w->preview().isMonochrome());
  EXPECT_EQ(w->printer().colorMode(), QPrinter::GrayScale);
  EXPECT_EQ(colouredPixels(shot()), 0);
  tools(*w).setState("ID_BW", 0);
  w->toolClick("ID_BW");
  EXPECT_FALSE(w->preview().isMonochrome());
  EXPECT_GT(colouredPixels(shot()), 100);
}

// Esc during a print run asks to stop it: Yes stops after the page in hand and writes
// nothing, No lets the run finish.
TEST_F(PrintWindowTest, EscAsksToStopTheRun) {
  if (!pdfToolsPresent()) GTEST_SKIP() << "poppler-utils missing";
  loadSet({longLog("long.tif")});
  auto w = open(false);
  const QString summary = tools(*w).caption("ID_message");
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    prompts->clear();
    const QString out = dir.file(answer == Answer::Yes ? "stopped.pdf" : "done.pdf");
    prompts->planFiles(chosenFile(out));
    prompts->planAnswer(answer);
    // The key arrives while the run lets pending events through.
    QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(w->PrintImage(0), answer == Answer::No);
    ASSERT_TRUE(prompts->titles().contains("Please Confirm"));
    EXPECT_TRUE(prompts->texts().contains("Esc pressed by user. Please confirm abort request. (Click No to continue)"));
    EXPECT_FALSE(prompts->titles().contains("Unexpected Printing Error"));
    EXPECT_FALSE(w->printing());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(tools(*w).caption("ID_message"), summary);
    if (answer == Answer::Yes)
      EXPECT_FALSE(QFile::exists(out));
    else
      EXPECT_EQ(pdfPageCount(out), 7);
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf*", ".*.pdf*"}, QDir::Files | QDir::Hidden), QStringList({"done.pdf"}));
}

// Esc while the preview is built: the pages done so far are shown.
TEST_F(PrintWindowTest, EscStopsThePreviewAfterThePageInHand) {
  loadSet({longLog("long.tif")});
  auto w = open(false);
  prompts->planAnswer(Answer::Yes);  // all 7 pages
  prompts->planAnswer(Answer::Yes);  // stop
  QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  w->toolClick("ID_PrintPreview");
  EXPECT_EQ(prompts->titles(), QStringList({"Image Preview Warning!", "Please Confirm"}));
  EXPECT_EQ(w->preview().pageCount(), 1);
  EXPECT_EQ(w->preview().navigationText(), "Previewing pages 1-1 of 7");
}

// The window prints the log picked in it, whichever pane is current by then, and says so
// instead of printing another log once that log was closed.
TEST_F(PrintWindowTest, PrintsThePickedLogWhateverIsCurrentAndNotAClosedOne) {
  loadSet({longLog("a.tif"), makeImage("b.tif", 60, 90, 1, 100)});
  ASSERT_EQ(ws->paneCount(), 2);
  ws->setCurrentIndex(0);
  ws->makeMeCurrent();
  auto w = open(false);
  ASSERT_EQ(tools(*w).items("ID_PrintWhich"), QStringList({"<All Images>", "a.tif", "b.tif"}));
  tools(*w).setSelectedIndex("ID_PrintWhich", 1);
  emit tools(*w).selectionChanged("ID_PrintWhich", 1);
  ASSERT_EQ(w->logs().value(0), ws->pane(0)->document());
  ws->setCurrentIndex(1);
  ws->makeMeCurrent();

  const QString out = dir.file("printed.pdf");
  prompts->clear();
  prompts->planFiles(chosenFile(out));
  EXPECT_TRUE(w->PrintImage(0));
  ASSERT_EQ(prompts->records().size(), 1);
  EXPECT_EQ(prompts->records()[0].file.initialName, "a.pdf") << "the file offered is named after the log printed";
  if (pdfToolsPresent()) EXPECT_GT(pdfPageCount(out), 1) << "the long log a, not the one-page b";

  // Log a closed: nothing is printed, and the window says why.
  ws->deleteImageFromList(0);
  ASSERT_EQ(ws->paneCount(), 1);
  QFile::remove(out);
  prompts->clear();
  prompts->planFiles(chosenFile(out));
  EXPECT_FALSE(w->PrintImage(0));
  ASSERT_EQ(prompts->texts().size(), 1);
  EXPECT_TRUE(prompts->texts()[0].contains("a.tif")) << prompts->texts()[0].toStdString();
  EXPECT_FALSE(QFile::exists(out));
}
