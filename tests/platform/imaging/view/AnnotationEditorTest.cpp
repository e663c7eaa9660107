/*
 * Drives ImagingControl's annotation editing with synthetic mouse and key events sent through
 * QTest to its viewport, then checks the objects in its annotation list. The fixture shows each
 * control at 400 x 300 over a blank 8-bit 2000 x 3000 raster. The helpers send press, move and
 * release sequences. Assertions compare object bounds in image pixels, selection flags, and how
 * often annotationDrawn, annotationChanged and mouseDown fire. Later tests cover in-place text
 * editing, picture stamps taken from scripted open prompts, the clipboard format, and burning
 * objects into the raster.
 */
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/annotations/AnnObjectPainter.h"
#include "platform/imaging/annotations/AnnotationClipboard.h"
#include "platform/imaging/view/AnnotationEditor.h"
#include "platform/imaging/view/AnnotationTextEditor.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qx {
namespace {

// The values passed to setAnnTool and read back from annTool. No tool 9 appears here.
enum Tool { Select = 0, Line = 1, Rect = 2, Circle = 3, PolyO = 4, PolyC = 5, Arrow = 6, Doodle = 7, Hilite = 8,
            Text = 10, Sticky = 11, Stamp = 12 };

// A shown 400 x 300 control over a 2000 x 3000 image, panning on, annotations in design
// mode.
class AnnotationEditorTest : public testing::Test {
 protected:
  void SetUp() override { setUpControl(control); }

  // Static, so a second control can be prepared in exactly the same way for the paste test.
  static void setUpControl(ImagingControl& c) {
    c.setFrameShape(QFrame::NoFrame);
    c.setAutoScroll(false);
    c.resize(400, 300);
    c.setBitmap(Raster(2000, 3000, 8));
    c.setAutoPan(true);
    c.setAnnUserMode(1);
    c.show();
    // Showing the control and running pending events lays it out before any input arrives.
    QApplication::processEvents();
  }

  QWidget* view() { return control.viewport(); }
  void press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(view(), Qt::LeftButton, m, p); }
  void moveTo(QPoint p) { QTest::mouseMove(view(), p); }
  void release(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseRelease(view(), Qt::LeftButton, m, p); }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {}) {
    press(from, m);
    // The move through the midpoint lets the control see motion while the button is held, before
    // the final point. Freehand therefore records three points.
    moveTo((from + to) / 2);
    moveTo(to);
    release(to, m);
  }
  void click(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseClick(view(), Qt::LeftButton, m, p); }
  // As the platform delivers it: press, release, double-click, release.
  void doubleClick(QPoint p) {
    click(p);
    QTest::mouseDClick(view(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, p);
  }

  // A reference into the live list; call it again after each action instead of keeping it.
  const QList<AnnObject>& objects() { return control.annotations().objects(); }

  // The corners are given in image pixels, and the object is added without going through the
  // mouse.
  void addRect(QRectF r) {
    AnnObject o;
    o.kind = AnnKind::Rectangle;
    o.points = {r.topLeft(), r.bottomRight()};
    control.annotations().append(o);
  }

  ImagingControl control;
};

// At zoom 50 one view pixel is two image pixels, so the drag (20,30)-(120,90) becomes (40,60), 200
// x 120. Scrolled to -100,-200, a further 200 and 400 image pixels are added: (240,460). At zoom
// 200 scrolled to -40,-20: ((20 + 40) / 2, (30 + 20) / 2) = (30,25), 50 x 30.
TEST_F(AnnotationEditorTest, RectangleLandsInImagePixelsAtEveryZoom) {
  const struct {
    double zoom;
    QPoint scroll;  // display left, top
    QRectF expected;
  } cases[] = {{100, {0, 0}, {20, 30, 100, 60}},
               {50, {0, 0}, {40, 60, 200, 120}},
               {50, {-100, -200}, {240, 460, 200, 120}},
               {200, {-40, -20}, {30, 25, 50, 30}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    control.annotations().clear();
    control.setPaintZoomFactor(c.zoom);
    control.setDstLeft(c.scroll.x());
    control.setDstTop(c.scroll.y());
    control.setAnnTool(Rect);
    // The spies are made inside the loop, so every case counts from zero.
    QSignalSpy drawn(&control, &ImagingControl::annotationDrawn);
    QSignalSpy changed(&control, &ImagingControl::annotationChanged);
    QSignalSpy downs(&control, &ImagingControl::mouseDown);

    drag({20, 30}, {120, 90});

    ASSERT_EQ(objects().size(), 1);
    EXPECT_EQ(objects()[0].kind, AnnKind::Rectangle);
    EXPECT_EQ(objects()[0].bounds(), c.expected);
    EXPECT_TRUE(objects()[0].selected);
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(downs.count(), 0);
    // The drag drew; it did not pan.
    EXPECT_EQ(QPoint(control.dstLeft(), control.dstTop()), c.scroll);
    // Once a shape is finished, the tool returns to Select.
    EXPECT_EQ(control.annTool(), Select);
  }
}

TEST_F(AnnotationEditorTest, EachDrawingToolMakesItsKind) {
  const struct {
    int tool;
    AnnKind kind;
    int points;
  } cases[] = {{Line, AnnKind::Line, 2},         {Arrow, AnnKind::Arrow, 2},   {Circle, AnnKind::Ellipse, 2},
               {Hilite, AnnKind::Highlighter, 2}, {Doodle, AnnKind::Freehand, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    control.annotations().clear();
    control.setAnnTool(c.tool);
    drag({50, 40}, {150, 140});
    ASSERT_EQ(objects().size(), 1);
    EXPECT_EQ(objects()[0].kind, c.kind);
    EXPECT_EQ(objects()[0].points.size(), c.points);
    EXPECT_EQ(objects()[0].bounds(), QRectF(50, 40, 100, 100));
  }
}

TEST_F(AnnotationEditorTest, PolygonsTakeClickedVerticesUntilDoubleClick) {
  for (int tool : {PolyO, PolyC}) {
    SCOPED_TRACE(tool);
    control.annotations().clear();
    control.setAnnTool(tool);
    QSignalSpy drawn(&control, &ImagingControl::annotationDrawn);
    click({10, 10});
    click({100, 10});
    // Single clicks add vertices without finishing the shape.
    EXPECT_EQ(drawn.count(), 0);
    // doubleClick starts with a click at the same spot, yet only one vertex (100,100) is added,
    // giving three in all.
    doubleClick({100, 100});
    ASSERT_EQ(objects().size(), 1);
    EXPECT_EQ(objects()[0].kind, tool == PolyO ? AnnKind::Polyline : AnnKind::Polygon);
    EXPECT_EQ(objects()[0].points, QPolygonF({QPointF(10, 10), QPointF(100, 10), QPointF(100, 100)}));
    EXPECT_EQ(drawn.count(), 1);
  }
  // Too few vertices make no polygon.
  control.annotations().clear();
  control.setAnnTool(PolyC);
  click({10, 10});
  doubleClick({60, 10});
  EXPECT_TRUE(objects().isEmpty());
}

TEST_F(AnnotationEditorTest, ClickWithoutDragDrawsNothing) {
  control.setAnnTool(Rect);
  QSignalSpy changed(&control, &ImagingControl::annotationChanged);
  // A click with no drag adds nothing, and the tool stays Rect instead of returning to Select.
  click({50, 50});
  EXPECT_TRUE(objects().isEmpty());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(control.annTool(), Rect);
}

TEST_F(AnnotationEditorTest, SelectMoveAndDelete) {
  control.setPaintZoomFactor(50);
  addRect({100, 100, 100, 50});  // view 50,50 .. 100,75
  addRect({400, 400, 40, 40});   // view 200,200 .. 220,220
  control.setAnnTool(Select);
  QSignalSpy changed(&control, &ImagingControl::annotationChanged);

  click({75, 60});
  EXPECT_TRUE(objects()[0].selected);
  EXPECT_FALSE(objects()[1].selected);
  EXPECT_EQ(changed.count(), 0);  // selecting changes no object

  drag({75, 60}, {105, 80});  // 30, 20 view pixels = 60, 40 image pixels
  EXPECT_EQ(objects()[0].bounds(), QRectF(160, 140, 100, 50));
  EXPECT_EQ(objects()[1].bounds(), QRectF(400, 400, 40, 40));
  EXPECT_EQ(changed.count(), 1);
  // Moving an object does not scroll the view.
  EXPECT_EQ(control.dstTop(), 0);

  // Shift-click adds the second rectangle to the selection.
  click({210, 210}, Qt::ShiftModifier);
  EXPECT_EQ(control.annotations().selectedCount(), 2);
  QTest::keyClick(&control, Qt::Key_Delete);
  EXPECT_TRUE(objects().isEmpty());
  // Deleting both objects raises a single annotationChanged.
  EXPECT_EQ(changed.count(), 2);

  addRect({100, 100, 100, 50});
  click({75, 60});
  click({300, 250});  // empty place: nothing selected
  EXPECT_EQ(control.annotations().selectedCount(), 0);
}

TEST_F(AnnotationEditorTest, HandlesResizeBoxesAndMoveLineEnds) {
  addRect({100, 100, 100, 50});
  AnnObject line;
  line.kind = AnnKind::Line;
  line.points = {QPointF(300, 50), QPointF(350, 250)};
  control.annotations().append(line);
  control.setAnnTool(Select);

  // At the default zoom, view and image pixels coincide. The click selects the rectangle so that
  // its handles can be grabbed.
  click({150, 125});
  drag({200, 150}, {260, 170});  // bottom-right corner handle
  // The corner handle moved by 60,20 gives 160 x 70.
  EXPECT_EQ(objects()[0].bounds(), QRectF(100, 100, 160, 70));
  // After the resize the box spans x 100..260, so its top-edge handle sits at x 180.
  drag({180, 100}, {180, 80});  // top edge handle
  // The top edge moves up 20 while the bottom stays put: top 80, height 90.
  EXPECT_EQ(objects()[0].bounds(), QRectF(100, 80, 160, 90));

  click({325, 150});
  // Dragging the end handle moves only that end of the line.
  drag({350, 250}, {380, 280});
  EXPECT_EQ(objects()[1].points, QPolygonF({QPointF(300, 50), QPointF(380, 280)}));
}

TEST_F(AnnotationEditorTest, RunModeLeavesTheMouseToPanning) {
  addRect({20, 20, 100, 100});
  control.setAnnUserMode(2);
  control.setAnnTool(Rect);
  QSignalSpy downs(&control, &ImagingControl::mouseDown);
  drag({200, 200}, {150, 120});
  EXPECT_EQ(objects().size(), 1);
  EXPECT_EQ(downs.count(), 1);
  // In run mode the drag pans instead of drawing. Dragging from (200,200) to (150,120) scrolls the
  // view by -50,-80 and raises mouseDown once.
  EXPECT_EQ(QPoint(control.dstLeft(), control.dstTop()), QPoint(-50, -80));

  control.setAnnTool(Select);
  click({100, 100});
  // Selecting is ignored in run mode as well.
  EXPECT_EQ(control.annotations().selectedCount(), 0);
}

TEST_F(AnnotationEditorTest, LeavingDesignModeDropsAHalfDrawnPolygonAndTheSelection) {
  addRect({20, 20, 100, 100});
  control.annotations().objects()[0].selected = true;
  control.setAnnTool(PolyO);
  click({200, 10});
  click({250, 10});
  control.setAnnUserMode(2);
  // Only the earlier rectangle remains; the half-drawn polyline never became an object.
  EXPECT_EQ(objects().size(), 1);
  EXPECT_EQ(control.annotations().selectedCount(), 0);
}

TEST_F(AnnotationEditorTest, TextAndNotesAreWrittenInPlace) {
  control.setAnnTool(Text);
  QSignalSpy drawn(&control, &ImagingControl::annotationDrawn);
  // Drawing a text box opens an in-place editor. annotationDrawn waits until the text is kept.
  drag({40, 40}, {240, 100});
  QPlainTextEdit* editor = control.annotationEditor()->textEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(drawn.count(), 0);
  QTest::keyClicks(editor, QStringLiteral("Top"));
  // Shift+Return starts a new line; plain Return keeps the text and closes the editor.
  QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(editor, QStringLiteral("Brent"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(control.annotationEditor()->textEditor(), nullptr);
  ASSERT_EQ(objects().size(), 1);
  EXPECT_EQ(objects()[0].text, QStringLiteral("Top\nBrent"));
  EXPECT_EQ(drawn.count(), 1);

  // Esc on a new note drops it.
  control.setAnnTool(Sticky);
  // A single click is enough to open a note's editor.
  click({300, 200});
  ASSERT_NE(control.annotationEditor()->textEditor(), nullptr);
  QTest::keyClick(control.annotationEditor()->textEditor(), Qt::Key_Escape);
  EXPECT_EQ(objects().size(), 1);

  // A double-click with the selection tool edits the text again.
  QSignalSpy changed(&control, &ImagingControl::annotationChanged);
  control.setAnnTool(Select);
  // (100,60) lies inside the text box, which spans 40,40 to 240,100.
  doubleClick({100, 60});
  editor = control.annotationEditor()->textEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("Top\nBrent"));
  QTest::keyClicks(editor, QStringLiteral("Base"));  // replaces the selected text
  QTest::keyClick(editor, Qt::Key_Enter);
  EXPECT_EQ(objects()[0].text, QStringLiteral("Base"));
  // Editing existing text raises annotationChanged, while the annotationDrawn count stays at 1.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(drawn.count(), 1);
}

// A text box drawn one line high grows with its text: the editor while typing, the box
// when the text is kept, so that the second line shows whole.
TEST_F(AnnotationEditorTest, ATextBoxGrowsWithItsText) {
  for (int tool : {Text, Sticky}) {
    control.annotations().clear();
    control.setAnnTool(tool);
    // A drag only 18 view pixels high gives a box one line tall.
    drag({40, 40}, {240, 58});
    QPlainTextEdit* editor = control.annotationEditor()->textEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Top"));
    const int oneLine = editor->height();
    for (const char* line : {"Brent", "Ness", "Etive"}) {
      QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
      QTest::keyClicks(editor, QString::fromLatin1(line));
    }
    EXPECT_GT(editor->height(), oneLine) << tool;
    const QFontMetricsF metrics(editor->font());
    // The -1 allows for rounding in the viewport height.
    EXPECT_GE(editor->viewport()->height(), 4 * metrics.lineSpacing() - 1) << tool << ": the editor shows every line";
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(objects().size(), 1);
    const AnnObject& o = objects()[0];
    EXPECT_EQ(o.text, QStringLiteral("Top\nBrent\nNess\nEtive"));
    // The stored box is in image pixels, so it is measured with the image font at the raster's y
    // resolution.
    const QFontMetricsF image(AnnObjectPainter::imageFont(o.font, control.bitmap().yRes()));
    EXPECT_GE(o.bounds().height(), 4 * image.lineSpacing()) << tool << ": the box holds every line";
    // The drag ran from x 40 to x 240.
    EXPECT_DOUBLE_EQ(o.bounds().width(), 200) << tool << ": the width drawn stays";
    EXPECT_EQ(o.bounds().topLeft(), QPointF(40, 40)) << tool;
  }
}

TEST_F(AnnotationEditorTest, PictureComesFromTheOpenPromptScaledDown) {
  test::TempFolder folder;
  // The source is 2048 x 512; the stamp is expected at 1024 x 256, half each side, keeping the 4:1
  // shape.
  QImage source(2048, 512, QImage::Format_RGB32);
  source.fill(Qt::blue);
  ASSERT_TRUE(source.save(folder.file(QStringLiteral("stamp.png"))));
  ScopedScriptedPrompts prompts;
  // Two prompts are queued: the first returns the file, the second is cancelled.
  prompts.planFiles({true, {folder.file(QStringLiteral("stamp.png"))}, 1});
  prompts.planFiles({false, {}, 1});

  control.setAnnTool(Stamp);
  click({30, 40});
  ASSERT_EQ(objects().size(), 1);
  EXPECT_EQ(objects()[0].kind, AnnKind::Picture);
  // The picture's top-left is placed at the clicked point.
  EXPECT_EQ(objects()[0].bounds(), QRectF(30, 40, 1024, 256));
  QImage stored;
  ASSERT_TRUE(stored.loadFromData(objects()[0].picture, "PNG"));
  EXPECT_EQ(stored.size(), QSize(1024, 256));
  // Only the first stamp's prompt has been used so far, and it was an open prompt.
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].kind, QStringLiteral("open"));

  control.setAnnTool(Stamp);  // the dialog cancelled: no picture
  drag({100, 100}, {200, 200});
  EXPECT_EQ(objects().size(), 1);
}

TEST_F(AnnotationEditorTest, CopyAndPasteThroughTheClipboardFormat) {
  addRect({10, 10, 50, 50});
  addRect({100, 100, 50, 50});
  addRect({200, 200, 50, 50});
  control.annotations().objects()[0].selected = true;
  control.annotations().objects()[2].selected = true;
  QMimeData data;
  // Only objects 0 and 2 are selected, and copySelectedAnnotations must produce the same bytes
  // that putSelectedAnnotations puts under kAnnotationMimeType.
  ASSERT_TRUE(putSelectedAnnotations(data, control.annotations()));
  EXPECT_EQ(control.copySelectedAnnotations(), data.data(QString::fromLatin1(kAnnotationMimeType)));

  ImagingControl other;
  setUpControl(other);
  QSignalSpy changed(&other, &ImagingControl::annotationChanged);
  // In a control that lacks these objects they keep their positions, arrive selected, and raise a
  // single annotationChanged.
  ASSERT_TRUE(other.pasteAnnotations(data.data(QString::fromLatin1(kAnnotationMimeType))));
  ASSERT_EQ(other.annotations().count(), 2);
  EXPECT_EQ(other.annotations().objects()[0].bounds(), QRectF(10, 10, 50, 50));
  EXPECT_EQ(other.annotations().objects()[1].bounds(), QRectF(200, 200, 50, 50));
  EXPECT_EQ(other.annotations().selectedCount(), 2);
  EXPECT_EQ(changed.count(), 1);

  // Back into the same image: beside the originals, and again beside those.
  ASSERT_TRUE(control.pasteAnnotations(control.copySelectedAnnotations()));
  ASSERT_EQ(objects().size(), 5);
  EXPECT_EQ(objects()[3].bounds(), QRectF(20, 20, 50, 50));
  EXPECT_EQ(objects()[0].selected, false);
  EXPECT_EQ(objects()[3].selected, true);
  ASSERT_TRUE(control.pasteAnnotations(annotationsFromMimeData(&data).toText()));
  // The step repeats: (10,10), then (20,20), then (30,30).
  EXPECT_EQ(objects()[5].bounds(), QRectF(30, 30, 50, 50));

  // Text that is not annotations is refused and the list stays at 7.
  EXPECT_FALSE(control.pasteAnnotations("not annotations"));
  EXPECT_EQ(objects().size(), 7);
}

TEST_F(AnnotationEditorTest, RealizeBurnsTheObjectsIn) {
  control.mutableBitmap().fill(qRgb(255, 255, 255));
  // Tells the control its raster was changed through mutableBitmap.
  control.bitmapChanged();
  AnnObject o;
  o.kind = AnnKind::Rectangle;
  o.points = {QPointF(10, 10), QPointF(30, 30)};
  o.fill = Qt::black;
  control.annotations().append(o);
  QSignalSpy changed(&control, &ImagingControl::annotationChanged);
  // The objects are painted into the raster and the list is emptied, in one change. (20,20) lies
  // inside the filled square 10..30; (50,50) lies outside it.
  control.annRealize();
  EXPECT_TRUE(control.annotations().isEmpty());
  EXPECT_EQ(control.bitmap().pixel(20, 20), qRgb(0, 0, 0));
  EXPECT_EQ(control.bitmap().pixel(50, 50), qRgb(255, 255, 255));
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace qx
