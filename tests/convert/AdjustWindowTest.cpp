// The adjustment window on a real workspace: applied, undone, kept and saved.

#include "WorkspaceFixture.h"

#include "convert/ui/AdjustWindow.h"
#include "platform/imaging/annotations/AnnObject.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace qx;
using namespace qx::test;

class Adjust : public WorkspaceFixture {};

TEST_F(Adjust, CancelAfterSeveralAppliesGivesBackTheImageAndItsAnnotations) {
  const QString a = makeImage("a.tif", 80, 60, 8);
  ASSERT_EQ(loadSet({a}), 1);
  ImagePane* p = ws->pane(0);
  AnnObject box;
  box.kind = AnnKind::Rectangle;
  box.points = QPolygonF(QRectF(2, 2, 10, 10));
  p->annotations().append(box);
  const Raster before = p->bitmap();
  prompts->planAnswer(Answer::Yes);  // burn the annotations in
  AdjustWindow w(*ws, *settings);
  EXPECT_EQ(prompts->titles().last(), "Annotation Alert!");
  EXPECT_EQ(w.windowTitle(), "Image Adjust : a.tif");
  EXPECT_TRUE(p->annotations().isEmpty());

  w.tabb->setCurrentIndex(0);
  w.bChg->setText("5000");
  w.levelLeft(1);
  EXPECT_EQ(w.bChg->text(), "1000");
  w.bChg->setText("200");
  w.levelLeft(1);
  w.but(3);
  w.tabb->setCurrentIndex(1);
  w.zLst->setCurrentText("50");
  w.but(3);
  EXPECT_EQ(p->bitmapWidth(), 80);  // the size list only fills the fields when chosen or left
  w.xT->setText("40");
  w.yT->setText("30");
  w.but(3);
  EXPECT_EQ(p->bitmapWidth(), 40);
  EXPECT_TRUE(ws->pane(0)->document()->changed());

  w.but(1);
  EXPECT_TRUE(sameImage(p->bitmap(), before));
  EXPECT_EQ(p->annotations().count(), 1);
  EXPECT_FALSE(ws->pane(0)->document()->changed());
  EXPECT_FALSE(ws->lead2().hasImage());
}

TEST_F(Adjust, ColourDepthOfAOneBitLogStaysSmallAndOkKeepsItForSaving) {
  const QString a = makeImage("a.tif", 300, 200, 24);
  ASSERT_EQ(loadSet({a}), 1);
  ImagePane* p = ws->pane(0);
  {
    AdjustWindow w(*ws, *settings);
    // The undo copy shares the image's pixels: opening the window copies nothing.
    EXPECT_EQ(ws->lead2().bitmap().constScanLine(0), p->bitmap().constScanLine(0));
    EXPECT_EQ(w.bmbLst->currentText(), "24-bit");
    EXPECT_FALSE(w.DitherLst->isVisibleTo(&w));
    w.tabb->setCurrentIndex(2);
    w.bmbLst->setCurrentText("1-bit");
    EXPECT_FALSE(w.palLst->isVisibleTo(&w));
    EXPECT_TRUE(w.DitherLst->isVisibleTo(&w));
    w.but(3);
    EXPECT_EQ(p->bitmapBits(), 1);
    EXPECT_EQ(p->bitmap().byteSize(), Raster::memoryNeeded(300, 200, 1));
    w.but(0);
  }
  EXPECT_EQ(p->bitmapBits(), 1);
  EXPECT_FALSE(ws->lead2().hasImage());
  // Saved and opened again, the file holds the 1-bit image.
  imageio::save(p->bitmap(), a, FileFormat::TiffG4, 1);
  ASSERT_EQ(loadSet({a}), 1);
  EXPECT_EQ(ws->pane(0)->bitmapBits(), 1);
  EXPECT_EQ(ws->pane(0)->bitmapWidth(), 300);
}

TEST_F(Adjust, ApplyToAllImagesAsksAndResizesEvery) {
  const QString a = makeImage("a.tif", 100, 50), b = makeImage("b.tif", 60, 40);
  ASSERT_EQ(loadSet({a, b}), 2);
  AdjustWindow w(*ws, *settings);
  w.tabb->setCurrentIndex(1);
  EXPECT_TRUE(w.aIChk->isChecked());
  w.xT->setText("");
  w.yT->setText("20");
  prompts->planAnswer(Answer::No);
  w.but(3);
  EXPECT_EQ(ws->pane(1)->bitmapHeight(), 40);
  prompts->planAnswer(Answer::Yes);
  w.but(3);
  EXPECT_EQ(ws->pane(0)->bitmapHeight(), 20);
  // The other image takes the same change (40 % down), keeping its shape.
  EXPECT_EQ(ws->pane(1)->bitmapHeight(), 16);
  EXPECT_EQ(ws->pane(1)->bitmapWidth(), 24);
  EXPECT_EQ(ws->pane(1)->bitmapBits(), 1);

  w.yT->setText("0");
  w.but(3);
  EXPECT_TRUE(prompts->texts().last().contains("from 1 to 1048576")) << prompts->texts().last().toStdString();
  w.but(1);
}

// "Apply to all images" gives every image the change the current one gets: the same
// percentage (one for both directions while the aspect ratio is kept), or, with the
// logical size kept and a resolution typed, the same resolution. Applying again changes
// nothing more.
TEST_F(Adjust, ApplyToAllGivesEachImageTheSameChangeNotTheSameSize) {
  enum Field { Percent, Size, DpiX };
  const struct {
    const char* name;
    bool aspect, logical;
    Field field;
    QString value, value2;  // value2: the height for Size
    QSize current, other;
    double otherDpi;
  } cases[] = {
      {"80 % keeping the aspect ratio", true, false, Percent, "80", "", {600, 4000}, {720, 4000}, 200},
      {"a size without the aspect ratio", false, false, Size, "375", "4000", {375, 4000}, {450, 4000}, 200},
      {"a size with the aspect ratio", true, false, Size, "600", "", {600, 4000}, {720, 4000}, 200},
      {"a resolution with the logical size", true, true, DpiX, "150", "", {375, 2500}, {675, 3750}, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString cur = makeImage("cur.tif", 750, 5000, 1, 300), other = makeImage("other.tif", 900, 5000, 1, 300);
    ASSERT_EQ(loadSet({cur, other}), 2);
    ws->pane(1)->mutableBitmap().setResolution(200, 200);  // another resolution than the current image's
    ws->setCurrentIndex(0);
    AdjustWindow w(*ws, *settings);
    w.tabb->setCurrentIndex(1);
    ASSERT_TRUE(w.aIChk->isChecked());
    if (w.aChk->isChecked() != c.aspect) w.aChk->click();
    if (w.lwChk->isChecked() != c.logical) w.lwChk->click();
    if (c.field == Percent) {
      w.zLst->setEditText(c.value);
      emit w.zLst->lineEdit()->editingFinished();
    } else if (c.field == Size) {
      w.xT->setText(c.value);
      emit w.xT->editingFinished();
      if (!c.value2.isEmpty()) w.yT->setText(c.value2);
    } else {
      w.dpiXT->setText(c.value);
      emit w.dpiXT->editingFinished();
    }
    for (int round = 0; round < 2; ++round) {
      prompts->planAnswer(Answer::Yes);
      w.but(3);
      EXPECT_EQ(QSize(ws->pane(0)->bitmapWidth(), ws->pane(0)->bitmapHeight()), c.current) << "apply " << round + 1;
      EXPECT_EQ(QSize(ws->pane(1)->bitmapWidth(), ws->pane(1)->bitmapHeight()), c.other) << "apply " << round + 1;
      EXPECT_DOUBLE_EQ(ws->pane(1)->bitmapXRes(), c.otherDpi);
    }
    w.but(0);  // OK keeps the change
  }
}
