// Selections made with the pointer on the workspace panes and what they capture.

#include "platform/settings/SettingsStore.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"
#include "workspace/SelectionGeometry.h"
#include "workspace/WorkspaceHost.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/PointerInteraction.h"
#include "workspace/ui/SelectionOverlay.h"

#include <gtest/gtest.h>
#include <memory>

using namespace qx;
using namespace qx::test;

namespace {

// Test host that keeps the last status caption, each tool's latest on/off state and every
// pane-menu position, so the tests can read them back. All other host calls do nothing, and the
// frame size and menu-bar height are fixed.
class PointerHost : public WorkspaceHost {
 public:
  QString statusCaption;
  // Holds the latest state set for each tool id; ids never set fall back to the default given to
  // value().
  QHash<QString, bool> enabled;
  // Global positions of every pane-menu request, oldest first.
  QList<QPoint> menus;

  void setFrameCaption(const QString&) override {}
  void setStatusVisible(bool) override {}
  void setStatusProgress(int, bool) override {}
  void setStatusCaption(const QString& c) override { statusCaption = c; }
  bool showStatusLineChecked() const override { return true; }
  void enableImageCommands(bool) override {}
  void setToolEnabled(const QString& id, bool on) override { enabled[id] = on; }
  void clearSegmentationModes() override {}
  void setSaveAllVisible(bool) override {}
  void setMultiImageToolsVisible(bool) override {}
  bool panWindowChecked() const override { return false; }
  void setPanWindowChecked(bool) override {}
  QRect frameRect() const override { return QRect(0, 0, 1200, 900); }
  void showPaneMenu(const QPoint& pos) override { menus.append(pos); }
  bool printPreviewOpen() const override { return false; }
  int menuBarHeight() const override { return 19; }
};

// Pixels that differ from row to row and column to column without a short period, so a
// band taken a few rows off shows.
Raster noiseRaster(int width, int height, int bits, double dpi) {
  // Both axes get the same resolution, so a status caption in inches is exact: 200 pixels at 200
  // dpi reads as 1.00.
  Raster r(width, height, bits);
  r.setResolution(dpi, dpi);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Mixes x, y and x*y so neighbouring rows and columns differ. Unsigned arithmetic wraps
      // instead of overflowing.
      const uint h = uint(x) * 2654435761u ^ uint(y) * 40503u ^ uint(x * y) * 97u;
      // One-bit rasters take a single bit of the hash as index 0 or 1. Deeper ones take eight
      // bits, giving indices 0..255.
      r.setPixelIndex(x, y, bits == 1 ? (h >> 7) & 1u : (h >> 5) & 0xFFu);
    }
  return r;
}

// Builds a shown 900x600 workspace with a pointer handler on it, sharing one settings file, app
// state, host and scripted prompts. Every captured signal is counted.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings file lives in the fixture's temporary folder, so stored answers such as
    // segmentYesNo start unset in each test.
    settings = std::make_unique<SettingsStore>(dir.file("settings.ini"));
    prompts = std::make_unique<ScopedScriptedPrompts>();
    // The workspace needs settings, state and host first, and the pointer handler needs the
    // workspace, which fixes this order.
    ws = std::make_unique<ImageWorkspace>(*settings, state, host);
    ws->resize(900, 600);
    ws->show();
    pointer = std::make_unique<PointerInteraction>(*ws, *settings, state, host);
    // Counts finished captures: one per successful selection, none for a click or a cancelled
    // question.
    QObject::connect(pointer.get(), &PointerInteraction::captured, [this] { ++captures; });
  }
  void TearDown() override {
    // Torn down in reverse: the handler refers to the workspace, so it goes first, and the prompts
    // outlive both.
    pointer.reset();
    ws.reset();
    prompts.reset();
  }

  // Writes and loads one image per size; every image at the same depth and resolution.
  void load(const QList<QSize>& sizes, int bits = 1) {
    ws->setFolder(dir.path());
    QStringList paths;
    int n = 0;
    for (const QSize& s : sizes) {
      const QString path = dir.file(QStringLiteral("img%1.tif").arg(n++));
      imageio::save(noiseRaster(s.width(), s.height(), bits, 200), path,
                    bits == 1 ? FileFormat::TiffG4 : FileFormat::TiffPackBits, bits);
      paths << path;
    }
    ws->fillCrd(paths);
    // Loading finishes before the count is checked and before any pointer call touches the panes.
    ws->waitForSetLoad();
    ASSERT_EQ(ws->loadedImageCount(), sizes.size());
    // Prompts raised while loading are dropped, so the records hold only what the test itself
    // causes.
    prompts->clear();
  }
  void zoom(int percent) {
    // Zoom goes through the same text-then-apply path as a typed zoom value.
    ws->setZoomText(QString::number(percent));
    ws->applyZoom();
  }
  ImagePane* pane(int i) { return ws->pane(i); }
  // Button 1 pressed, one move straight to the end point, then a release there. So a drag reaches
  // its end in a single step, and shift is passed to all three calls.
  void drag(ImagePane* p, QPoint from, QPoint to, int shift = 0) {
    pointer->mouseDown(p, 1, shift, from.x(), from.y());
    pointer->mouseMove(p, 1, shift, to.x(), to.y());
    pointer->mouseUp(p, 1, shift, to.x(), to.y());
  }
  // Every capture lands in the second lead's bitmap, which is what the tests inspect.
  const Raster& captured() { return ws->lead2().bitmap(); }

  TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<ScopedScriptedPrompts> prompts;
  AppState state;
  PointerHost host;
  std::unique_ptr<ImageWorkspace> ws;
  std::unique_ptr<PointerInteraction> pointer;
  int captures = 0;
};

}  // namespace

// --- geometry without a window --------------------------------------------------------

TEST(SelectionGeometry, SourceRectangleFollowsZoomAndDisplayPosition) {
  struct Case {
    int mode;
    double zoom;
    int dstLeft, dstTop;
    QPoint anchor, point;
    QRect expected;
  };
  // Worked case three: zoom 100 with the display shifted by (-10,-37) moves screen
  // (30,20)..(130,60) to image x 40 and y 57, size 100x40. At zoom 25 each screen pixel is four
  // image pixels, giving (120,80) and size 400x160 whichever corner the drag starts from. Vertical
  // bands take the full width 1000: rows (40+200)/0.5 = 480 to (100+200)/0.5 = 600. Horizontal
  // bands take the full height: columns (60+40)/0.5 = 200 to 280.
  const Case cases[] = {
      {SelectionMode::Rectangle, 25, 0, 0, {30, 20}, {130, 60}, {120, 80, 400, 160}},
      {SelectionMode::Rectangle, 25, 0, 0, {130, 60}, {30, 20}, {120, 80, 400, 160}},  // dragged up-left
      {SelectionMode::Rectangle, 100, -10, -37, {30, 20}, {130, 60}, {40, 57, 100, 40}},
      {SelectionMode::Rectangle, 200, 0, -100, {10, 10}, {50, 30}, {5, 55, 20, 10}},
      {SelectionMode::Vertical, 50, 0, -200, {999, 100}, {5, 40}, {0, 480, 1000, 120}},
      {SelectionMode::Horizontal, 50, -40, 0, {100, 9}, {60, 400}, {200, 0, 80, 4000}},
      // Parts outside the image are cut off.
      {SelectionMode::Rectangle, 100, 0, 0, {990, 3990}, {1020, 4030}, {990, 3990, 10, 10}},
  };
  for (const Case& c : cases) {
    PaneGeometry g;
    g.zoom = c.zoom, g.dstLeft = c.dstLeft, g.dstTop = c.dstTop;
    g.imageWidth = 1000, g.imageHeight = 4000;
    // Displayed size is the 1000x4000 image scaled by zoom, for example 250x1000 at 25.
    g.dstWidth = int(1000 * c.zoom / 100), g.dstHeight = int(4000 * c.zoom / 100);
    EXPECT_EQ(selectionSource(c.mode, c.anchor, c.point, g), c.expected) << c.mode << " at " << c.zoom;
  }
}

TEST(SelectionGeometry, PickRowAndReleasePointLimits) {
  PaneGeometry g;
  g.zoom = 25, g.dstTop = -100, g.dstLeft = 20, g.dstWidth = 250, g.visibleHeight = 500;
  // (50 + 100) / 0.25 = 600. At zoom 30, (1 + 100) / 0.3 = 336.67, which rounds to 337.
  EXPECT_EQ(imageRowAt(50, g), 600);
  g.zoom = 30;
  EXPECT_EQ(imageRowAt(1, g), 337) << "rounded";
  // One pane: within the visible height and the displayed image width.
  EXPECT_EQ(limitSelectionPoint({100, 100}, {900, 700}, g, false, -50, 3000), QPoint(270, 500));
  // With one pane, x is held between dstLeft 20 and dstLeft + dstWidth 270, and y between 0 and
  // the visible height 500.
  EXPECT_EQ(limitSelectionPoint({100, 100}, {-5, -20}, g, false, -50, 3000), QPoint(20, 0));
  // Every pane: down to maxBottom, up to minTop.
  EXPECT_EQ(limitSelectionPoint({100, 100}, {100, 3500}, g, true, -50, 3000), QPoint(100, 3000));
  // Across every pane only y is limited, to minTop -50 and maxBottom 3000; x stays as given.
  EXPECT_EQ(limitSelectionPoint({100, 100}, {100, -80}, g, true, -50, 3000), QPoint(100, -50));
  // A move of at most one pixel on each axis still counts as a click; two pixels make a drag.
  EXPECT_TRUE(isClick({10, 10}, {11, 9}));
  EXPECT_FALSE(isClick({10, 10}, {12, 10}));
}

TEST(SelectionGeometry, AutoScrollSteps) {
  PaneGeometry g;
  g.visibleWidth = 300, g.visibleHeight = 500, g.dstWidth = 1000, g.dstHeight = 2000;
  struct Case {
    int dstLeft, dstTop, x, y, step;
    int vertical, horizontal;
  };
  // What is left to scroll below is dstHeight - visibleHeight + dstTop: 2000 - 500 - 1480 = 20, so
  // the step of 50 shrinks to -20. Above the view the step is capped by -dstTop: 30 at dstTop -30.
  // To the right, 1000 - 300 - 690 = 10 remains, giving -10. A pointer inside the view never
  // scrolls.
  const Case cases[] = {
      {0, 0, 100, 520, 50, -50, 0},        // below the view, over the image
      {0, 0, 100, 520, 200, -200, 0},
      {0, -1480, 100, 520, 50, -20, 0},    // only 20 pixels left to the image end
      {0, -1500, 100, 520, 50, 0, 0},      // at the end
      {0, -1700, 100, 300, 50, 0, 0},      // inside the view
      {0, -30, 100, -5, 50, 30, 0},        // above: up to the image top
      {0, -300, 100, -5, 200, 200, 0},
      {0, 0, 100, -5, 50, 0, 0},           // the image does not continue above
      {-120, 0, -5, 100, 50, 0, 50},       // left of the view
      {-20, 0, -5, 100, 50, 0, 20},        // stops at the left edge
      {0, 0, -5, 100, 50, 0, 0},
      {-650, 0, 310, 100, 50, 0, -50},     // right of the view
      {-690, 0, 310, 100, 50, 0, -10},
  };
  for (const Case& c : cases) {
    g.dstLeft = c.dstLeft, g.dstTop = c.dstTop;
    EXPECT_EQ(verticalAutoScroll(c.y, g, c.step), c.vertical) << c.dstTop << " " << c.y;
    EXPECT_EQ(horizontalAutoScroll(c.x, g, c.step), c.horizontal) << c.dstLeft << " " << c.x;
  }
  // The flag passed in picks the larger step, 200; without it the step is 50.
  EXPECT_EQ(autoScrollStepFor(1), 200);
  EXPECT_EQ(autoScrollStepFor(0), 50);
}

TEST(SelectionGeometry, BandFromEveryPaneIsPlacedSideBySideAndClipped) {
  PaneGeometry a, b, c;
  a.imageWidth = 100, a.imageHeight = 1000;
  b.imageWidth = 60, b.imageHeight = 1000, b.dstTop = -300;
  c.imageWidth = 80, c.imageHeight = 150, c.zoom = 50, c.dstTop = 20;  // starts lower on the screen
  // Each piece's top row is the band's screen row less the pane's dstTop, divided by its zoom.
  // Pane b shifted by -300 starts at row 340. Pieces sit side by side, each x being the sum of the
  // widths before it: 0, 100, 160.
  const QList<BandPiece> pieces = allPanesBand(40, 100, {a, b, c});
  ASSERT_EQ(pieces.size(), 3);
  EXPECT_EQ(pieces[0].source, QRect(0, 40, 100, 100));
  EXPECT_EQ(pieces[1].source, QRect(0, 340, 60, 100));
  EXPECT_EQ(pieces[1].x, 100);
  EXPECT_EQ(pieces[2].source, QRect(0, 40, 80, 100)) << "(40 - 20) / 0.5";
  EXPECT_EQ(pieces[2].x, 160);
  // Sum of the image widths: 100 + 60 + 80.
  EXPECT_EQ(allPanesWidth({a, b, c}), 240);
  // A band reaching above an image: its piece starts lower in the capture.
  const QList<BandPiece> high = allPanesBand(0, 50, {c});
  ASSERT_EQ(high.size(), 1);
  // Pane c starts 20 screen rows down, which is 40 image rows at zoom 50. So its piece sits 40
  // rows into the capture and only the remaining 10 of the 50 rows come from the image.
  EXPECT_EQ(high[0].source, QRect(0, 0, 80, 10));
  EXPECT_EQ(high[0].y, 40);
}

TEST(SelectionGeometry, FreehandSpansAndBounds) {
  PaneGeometry g;
  g.zoom = 100, g.imageWidth = 100, g.imageHeight = 100;
  const QPolygon square({QPoint(10, 10), QPoint(20, 10), QPoint(20, 20), QPoint(10, 20)});
  const QPolygonF outline = outlineToImage(square, g);
  // Bounds span from the smallest to the largest outline coordinate: 10..20 on both axes.
  EXPECT_EQ(freehandBounds(outline, {100, 100}), QRect(10, 10, 10, 10));
  EXPECT_EQ(freehandRowSpans(outline, 10, 100), (QVector<QPair<int, int>>{{10, 20}}));
  // The row on the square's bottom edge has no span, so the last row is excluded.
  EXPECT_TRUE(freehandRowSpans(outline, 20, 100).isEmpty());
  // A triangle pointing down: rows narrow towards its tip.
  const QPolygonF tri = outlineToImage(QPolygon({QPoint(0, 0), QPoint(40, 0), QPoint(20, 40)}), g);
  EXPECT_EQ(freehandRowSpans(tri, 0, 100), (QVector<QPair<int, int>>{{0, 40}}));
  // At row 30 the left edge (0,0)-(20,40) is at x 15 and the right edge (40,0)-(20,40) is at x 25.
  EXPECT_EQ(freehandRowSpans(tri, 30, 100), (QVector<QPair<int, int>>{{15, 25}}));
  // Both sizes are printed with two decimals, in inches.
  EXPECT_EQ(segmentSizeText(1.234, 0.5), "Segment Size : 1.23W x 0.50H (in)");
}

// --- the panes ------------------------------------------------------------------------

TEST_F(PointerTest, ClickWithoutDragCapturesNothingAndKeepsTheCrossPointer) {
  load({{300, 800}});
  state.selectionMode = SelectionMode::Rectangle;
  // The release at (51,59) is one pixel off on each axis, so it counts as a click rather than a
  // selection.
  pointer->mouseDown(pane(0), 1, 0, 50, 60);
  pointer->mouseUp(pane(0), 1, 0, 51, 59);
  EXPECT_FALSE(ws->lead2().hasImage());
  EXPECT_EQ(captures, 0);
  EXPECT_EQ(pane(0)->viewport()->cursor().shape(), Qt::CrossCursor);
  EXPECT_TRUE(pane(0)->autoPan()) << "panning comes back once the selection ends";
}

// Parameters are the zoom percent and the bit depth.
class PointerZoomTest : public PointerTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(PointerZoomTest, RectangleCapturesExactlyTheSelectedPixels) {
  const auto [percent, bits] = GetParam();
  load({{1200, 3000}}, bits);
  ImagePane* p = pane(0);
  QVector<QRgb> colours;
  // Gives the raster 2^bits distinct palette entries. Together with unequal x and y resolutions,
  // this shows whether palette and resolution are carried into the capture.
  for (int k = 0; k < (1 << bits); ++k) colours.append(qRgb(k, 255 - k, (k * 3) & 0xFF));
  p->mutableBitmap().setPalette(colours);
  p->mutableBitmap().setResolution(150, 300);
  p->bitmapChanged();
  zoom(percent);
  p->setDstTop(-37);
  // The drag starts 30 screen pixels right of the image's left edge, wherever the pane centres it.
  const QPoint topLeft(p->dstLeft() + 30, 20);
  state.selectionMode = SelectionMode::Rectangle;
  drag(p, topLeft, topLeft + QPoint(100, 40));

  const double z = percent / 100.0;
  // At 25%: (30/0.25, 57/0.25, 100/0.25, 40/0.25) = (120, 228, 400, 160). At 100% it is (30, 57,
  // 100, 40).
  const QRect expected(qRound(30 / z), qRound((20 + 37) / z), qRound(100 / z), qRound(40 / z));
  ASSERT_TRUE(ws->lead2().hasImage());
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(captured().width(), percent == 25 ? 400 : 100);
  EXPECT_EQ(captured().height(), percent == 25 ? 160 : 40);
  EXPECT_TRUE(sameImage(captured(), p->bitmap().copy(expected)));
  EXPECT_EQ(captured().bits(), bits);
  EXPECT_EQ(captured().xRes(), 150);
  EXPECT_EQ(captured().yRes(), 300);
  EXPECT_EQ(captured().palette(), colours);
  EXPECT_FALSE(state.captureFromAllPanes);
}

INSTANTIATE_TEST_SUITE_P(ZoomAndDepth, PointerZoomTest,
                         ::testing::Values(std::make_tuple(25, 1), std::make_tuple(100, 1),
                                           std::make_tuple(25, 8), std::make_tuple(100, 8)));

// Panes are scrolled to dstTop 0, -100 and -40, so screen rows 50..89 are image rows 50, 150 and
// 90 onward. The capture puts the three 40-row strips side by side, 120 + 160 + 200 wide.
TEST_F(PointerTest, VerticalBandFromThreePanesTakesTheRowsBesideTheBand) {
  load({{120, 2000}, {160, 2000}, {200, 2000}}, 8);
  pane(1)->setDstTop(-100);
  pane(2)->setDstTop(-40);
  // Annotations inside the band go with its rows; one far below it stays out.
  AnnObject note;
  note.kind = AnnKind::Rectangle;
  note.points = QPolygonF(QRectF(10, 160, 20, 10));  // pane 1, rows 150..189 are taken
  pane(1)->annotations().append(note);
  note.points = QPolygonF(QRectF(5, 1500, 20, 10));
  pane(2)->annotations().append(note);
  note.points = QPolygonF(QRectF(40, 100, 30, 5));  // pane 2, rows 90..129
  pane(2)->annotations().append(note);
  state.selectionMode = SelectionMode::Vertical;
  // Answers the "Combine All Now?" question that a vertical band with several panes raises.
  prompts->planAnswer(Answer::Yes);
  drag(pane(1), {30, 50}, {70, 90});

  ASSERT_EQ(prompts->records().size(), 1);
  const MessageRequest& q = prompts->records()[0].message;
  EXPECT_EQ(q.title, "Combine All Now?");
  EXPECT_EQ(q.buttons, Buttons::YesNoCancel);
  EXPECT_EQ(q.defaultAnswer, Answer::No) << "no stored answer: No is the default";
  // Answering Yes stores "0" under segmentYesNo.
  EXPECT_EQ(settings->get("segmentYesNo"), "0");
  ASSERT_TRUE(ws->lead2().hasImage());
  EXPECT_EQ(captured().width(), 120 + 160 + 200);
  EXPECT_EQ(captured().height(), 40);
  EXPECT_TRUE(state.captureFromAllPanes);
  const int tops[] = {50, 150, 90};  // screen row 50 in each pane
  int x = 0;
  for (int k = 0; k < 3; ++k) {
    const Raster& src = pane(k)->bitmap();
    // Each strip of the capture must equal its pane's rows at that pane's own top.
    EXPECT_TRUE(sameImage(captured().copy(QRect(x, 0, src.width(), 40)), src.copy(QRect(0, tops[k], src.width(), 40))))
        << "pane " << k;
    x += src.width();
  }
  EXPECT_EQ(captures, 1);
  const AnnContainer& notes = ws->lead2().annotations();
  ASSERT_EQ(notes.count(), 2);
  // Pane 1's note at row 160 lies 10 rows into its strip (150..189) and is shifted right by pane
  // 0's width 120. Pane 2's note at row 100 lands at x 120 + 160 + 40.
  EXPECT_EQ(notes.objects()[0].bounds(), QRectF(120 + 10, 10, 20, 10));
  EXPECT_EQ(notes.objects()[1].bounds(), QRectF(120 + 160 + 40, 10, 30, 5));
  EXPECT_EQ(pane(2)->annotations().count(), 2);  // the panes keep theirs
}

TEST_F(PointerTest, CombineQuestionNoTakesOnePaneAndCancelTakesNothing) {
  load({{120, 2000}, {160, 2000}});
  state.selectionMode = SelectionMode::Vertical;
  // With "0" stored, the question defaults to Yes.
  settings->save("segmentYesNo", "0");
  prompts->planAnswer(Answer::No);
  drag(pane(1), {30, 50}, {70, 90});
  EXPECT_EQ(prompts->records()[0].message.defaultAnswer, Answer::Yes);
  // Answering No stores "256" and captures pane 1 alone: rows 50..89 across its full width of 160.
  EXPECT_EQ(settings->get("segmentYesNo"), "256");
  ASSERT_TRUE(ws->lead2().hasImage());
  EXPECT_TRUE(sameImage(captured(), pane(1)->bitmap().copy(QRect(0, 50, 160, 40))));
  EXPECT_FALSE(state.captureFromAllPanes);

  // Emptying the capture first lets the Cancel case below show that nothing new was taken.
  ws->lead2().freeBitmap();
  prompts->planAnswer(Answer::Cancel);
  drag(pane(1), {30, 50}, {70, 90});
  EXPECT_FALSE(ws->lead2().hasImage());
  // Still one: Cancel emits no capture and leaves the stored answer unchanged.
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(settings->get("segmentYesNo"), "256");
}

// Two panes 1500 and 3000 rows tall, with the pointer held on the first row below pane 0's view.
TEST_F(PointerTest, DraggingBelowThePaneScrollsEveryPaneUntilTheImageEnds) {
  load({{200, 1500}, {200, 3000}});
  state.selectionMode = SelectionMode::Vertical;
  ImagePane* p = pane(0);
  pointer->mouseDown(p, 1, 0, 40, 100);
  const int below = p->scaleHeight();  // the first row below the view
  // The lowest dstTop at which pane 0's image end meets the view bottom. It is negative.
  const int end = p->scaleHeight() - p->dstHeight();
  pointer->mouseMove(p, 1, 0, 40, below);
  // Each move below the view scrolls every pane by 50. The anchor moves up with the content, from
  // row 100 to 50.
  EXPECT_EQ(p->dstTop(), -50);
  EXPECT_EQ(pane(1)->dstTop(), -50);
  EXPECT_EQ(pointer->selectionAnchor.y(), 50);
  pointer->mouseMove(p, 1, 1, 40, below);
  EXPECT_EQ(p->dstTop(), -250) << "Shift scrolls by 200";
  EXPECT_EQ(pane(1)->dstTop(), -250);
  // Forty more shift moves at 200 each are more than enough. Scrolling stops at pane 0's end, and
  // the taller pane 1 stops with it.
  for (int k = 0; k < 40; ++k) pointer->mouseMove(p, 1, 1, 40, below);
  EXPECT_EQ(p->dstTop(), end);
  EXPECT_EQ(pane(1)->dstTop(), end) << "the other pane stays beside it";
  EXPECT_EQ(pointer->selectionAnchor.y(), 100 + end);
  // The band is the full 200-pixel width at 200 dpi, so its width reads 1.00 inches.
  EXPECT_TRUE(host.statusCaption.startsWith("Segment Size : 1.00W x ")) << host.statusCaption.toStdString();
}

TEST_F(PointerTest, DraggingLeftInHorizontalModeStopsAtTheLeftEdge) {
  load({{3000, 300}});
  state.selectionMode = SelectionMode::Horizontal;
  ImagePane* p = pane(0);
  p->setDstLeft(-120);
  ASSERT_EQ(p->dstLeft(), -120);
  pointer->mouseDown(p, 1, 0, 300, 100);
  // Moves left of the view scroll by 50 from -120 to -70 and -20. The next move is capped at 20 to
  // reach 0, and after that nothing moves.
  const int steps[] = {-70, -20, 0, 0};
  for (int expected : steps) {
    pointer->mouseMove(p, 1, 0, -5, 100);
    EXPECT_EQ(p->dstLeft(), expected);
  }
  // The anchor follows the 120 pixels scrolled, from 300 to 420.
  EXPECT_EQ(pointer->selectionAnchor.x(), 420);
  EXPECT_EQ(p->dstTop(), 0) << "horizontal selections never scroll up or down";
}

TEST_F(PointerTest, OutlineIsShownOnTheScreenOnlyAndErasedOnRelease) {
  load({{400, 1000}});
  state.selectionMode = SelectionMode::Rectangle;
  ImagePane* p = pane(0);
  const Raster before = p->bitmap().copy(QRect(0, 0, 400, 1000));
  const QImage plain = p->viewport()->grab().toImage();
  pointer->mouseDown(p, 1, 0, 20, 30);
  pointer->mouseMove(p, 1, 0, 220, 130);
  const QImage outlined = p->viewport()->grab().toImage();
  // The outline inverts the colour of the pixels under it. Alpha is masked off before comparing.
  for (const QPoint& q : {QPoint(20, 30), QPoint(100, 30), QPoint(219, 129), QPoint(20, 90)})
    EXPECT_EQ(outlined.pixel(q) & 0xFFFFFF, ~plain.pixel(q) & 0xFFFFFF) << "inverted at " << q.x() << "," << q.y();
  EXPECT_EQ(outlined.pixel(100, 80), plain.pixel(100, 80)) << "inside the outline";
  SelectionOverlay* overlay = pointer->overlayOf(p);
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  // The outline covers the dragged area from (20,30) to (220,130). At 200 dpi, 200 by 100 pixels
  // reads 1.00W x 0.50H.
  EXPECT_EQ(overlay->outlineRect(), QRect(20, 30, 200, 100));
  EXPECT_EQ(host.statusCaption, "Segment Size : 1.00W x 0.50H (in)");
  // The outline lives only on the overlay widget; the bitmap stays untouched while dragging and
  // after release.
  EXPECT_TRUE(sameImage(p->bitmap(), before));
  pointer->mouseUp(p, 1, 0, 220, 130);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_TRUE(sameImage(p->bitmap(), before));
}

TEST_F(PointerTest, DoubleClickAsksForTheWholeImageExceptInFreehandMode) {
  load({{300, 700}});
  ImagePane* p = pane(0);
  state.selectionMode = SelectionMode::Freehand;
  // Freehand ignores double clicks: nothing is asked and nothing is captured.
  pointer->doubleClick(p);
  EXPECT_TRUE(prompts->records().isEmpty());
  EXPECT_FALSE(ws->lead2().hasImage());

  state.selectionMode = SelectionMode::Rectangle;
  prompts->planAnswer(Answer::No);
  pointer->doubleClick(p);
  EXPECT_FALSE(ws->lead2().hasImage());
  prompts->planAnswer(Answer::Yes);
  pointer->doubleClick(p);
  // Both confirmed double clicks raised the same question. Only the one answered Yes captured the
  // whole bitmap.
  ASSERT_EQ(prompts->texts(), QStringList({"Send entire image to segment preview?", "Send entire image to segment preview?"}));
  EXPECT_EQ(prompts->titles().last(), "Please Confirm");
  EXPECT_TRUE(sameImage(captured(), p->bitmap()));
  // The whole-image flag is cleared again once the capture is done.
  EXPECT_FALSE(pointer->wholeImageCapture);
  EXPECT_EQ(captures, 1);
}

TEST_F(PointerTest, FreehandCapturesTheBoundingRectangleWithWhiteOutsideTheOutline) {
  load({{400, 1200}}, 8);
  ImagePane* p = pane(0);
  p->setDstTop(-50);
  ASSERT_EQ(p->dstTop(), -50);
  AnnObject note;
  note.kind = AnnKind::Ellipse;
  // Screen triangle (100,100),(180,100),(140,180) at dstTop -50 covers image columns 100..180 and
  // rows 150..230. The first note lies inside it; the second, at (300,500), falls outside and is
  // dropped.
  note.points = QPolygonF(QRectF(120, 160, 10, 10));  // inside the bounds (image 100..180, 150..230)
  p->annotations().append(note);
  note.points = QPolygonF(QRectF(300, 500, 10, 10));
  p->annotations().append(note);
  state.selectionMode = SelectionMode::Freehand;
  const QPoint path[] = {{100, 100}, {180, 100}, {140, 180}, {100, 100}};  // a triangle
  pointer->mouseDown(p, 1, 0, path[0].x(), path[0].y());
  for (const QPoint& q : path) pointer->mouseMove(p, 1, 0, q.x(), q.y());
  // The first move repeats the press point and is dropped. The closing return to (100,100) is not
  // a consecutive repeat, so four points remain.
  EXPECT_EQ(pointer->overlayOf(p)->outlinePath().size(), 4) << "repeated positions are not kept";
  pointer->mouseUp(p, 1, 0, 100, 100);

  ASSERT_TRUE(ws->lead2().hasImage());
  const Raster& cap = captured();
  EXPECT_EQ(QSize(cap.width(), cap.height()), QSize(80, 80));
  const Raster& src = p->bitmap();
  // Capture (40,10) is image (140,160), inside the triangle. (2,70) lies outside the outline and
  // is written white.
  EXPECT_EQ(cap.pixel(40, 10), src.pixel(140, 160)) << "inside";
  EXPECT_EQ(cap.pixel(40, 70), src.pixel(140, 220));
  EXPECT_EQ(cap.pixel(2, 70), qRgb(255, 255, 255)) << "outside, blanked";
  EXPECT_EQ(cap.pixel(78, 78), qRgb(255, 255, 255));
  EXPECT_EQ(captures, 1);
  ASSERT_EQ(ws->lead2().annotations().count(), 1);
  // Offset by the bounds' top-left (100,150): (120,160) becomes (20,10).
  EXPECT_EQ(ws->lead2().annotations().objects()[0].bounds(), QRectF(20, 10, 10, 10));
}

TEST_F(PointerTest, RightButtonShowsThePaneMenuWithMovesForThePanePosition) {
  load({{100, 400}, {100, 400}, {100, 400}});
  int validations = 0;
  pointer->validateDepthIndex = [&] { ++validations; };
  struct Case {
    int pane;
    bool left, right;
  };
  // The first pane cannot move left and the last cannot move right; the middle one can do both.
  for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
    pointer->mouseDown(pane(c.pane), 2, 0, 10, 20);
    EXPECT_EQ(ws->currentIndex(), c.pane);
    EXPECT_EQ(host.enabled.value("ID_MoveLeft"), c.left) << c.pane;
    EXPECT_EQ(host.enabled.value("ID_MoveRight"), c.right) << c.pane;
    // The menu is asked for at the press point mapped to global coordinates.
    EXPECT_EQ(host.menus.last(), pane(c.pane)->viewport()->mapToGlobal(QPoint(10, 20)));
    pointer->mouseUp(pane(c.pane), 2, 0, 10, 20);
  }
  // The depth check runs once per right press.
  EXPECT_EQ(validations, 3);
  EXPECT_TRUE(host.enabled.value("ID_Copy"));
  // The last right press was on screen row 20, and that is the row picked.
  EXPECT_EQ(state.pickRow, 20);
  EXPECT_TRUE(host.statusCaption.startsWith(" Image Properties : "));
  EXPECT_FALSE(ws->lead2().hasImage());
}

TEST_F(PointerTest, OverlayToolTakesTheRightButtonWithoutAMenu) {
  load({{100, 400}});
  // With a single pane, turning the overlay on sets only the mode; nothing is laid over.
  ws->setOverlay(true);  // one pane: the mode alone, nothing is laid over
  pointer->mouseDown(pane(0), 2, 0, 10, 20);
  EXPECT_TRUE(host.menus.isEmpty());
  // A default of true in value() shows that both entries were actively set to false.
  EXPECT_FALSE(host.enabled.value("ID_MoveLeft", true)) << "a single pane moves nowhere";
  EXPECT_FALSE(host.enabled.value("ID_MoveRight", true));
}

TEST_F(PointerTest, ScrollLockOnlyStopsPanningWhileTheButtonIsDown) {
  load({{100, 400}, {100, 400}});
  ws->setScrollLock(true);
  state.selectionMode = SelectionMode::Rectangle;
  ImagePane* p = pane(1);
  pointer->mouseDown(p, 1, 0, 10, 20);
  // Scroll lock stops auto-panning only from press to release.
  EXPECT_FALSE(p->autoPan());
  pointer->mouseMove(p, 1, 0, 80, 90);
  pointer->mouseUp(p, 1, 0, 80, 90);
  EXPECT_TRUE(p->autoPan());
  // A drag under scroll lock captures nothing, and the pressed pane stays current.
  EXPECT_FALSE(ws->lead2().hasImage());
  EXPECT_EQ(ws->currentIndex(), 1);
}
