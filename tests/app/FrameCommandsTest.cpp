#include "FrameFixture.h"
#include "app/FrameCatalogue.h"
#include "platform/settings/SettingsStore.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/InterpretationCommands.h"
#include "app/ui/MarkupCommands.h"
#include "app/ui/DigitizeCommands.h"
#include "digitize/ui/DigitizeWindow.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "imagefiles/comments/CommentTransfer.h"
#include "app/ui/MainWindow.h"
#include "convert/ConversionRun.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/help/HelpViewer.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/tools/ToolCatalogue.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImageWorkspace.h"
#include "workspace/ui/PointerInteraction.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QFileInfo>
#include <QScrollBar>
#include "platform/core/AppError.h"
#include <QMenuBar>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

using namespace qx;

// Texts in failure messages as text.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class CommandsFixture : public test::FrameFixture {
 protected:
  // The edit box of a field of the pane menu, by its caption.
  QLineEdit* paneMenuField(const QString& caption) {
    for (QLineEdit* e : tools().menu("ID_PopUpImage")->findChildren<QLineEdit*>()) {
      const auto* label = e->parentWidget()->findChild<QLabel*>("caption");
      if (label && label->text() == caption && e->isVisible()) return e;
    }
    return nullptr;
  }
  // A right click on the current pane at a height in the pane: the pane menu opens.
  void rightClick(int y) {
    ws().pointer().mouseDown(ws().currentPane(), 2, 0, 20, y);
    ASSERT_TRUE(tools().menu("ID_PopUpImage")->isVisible());
  }
  static void key(QWidget* target, Qt::Key k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
  }
  // Types into a field of the open pane menu as the user does: focus, then keys.
  void typeInto(const QString& caption, const QString& text) {
    QLineEdit* field = paneMenuField(caption);
    ASSERT_NE(field, nullptr) << caption.toStdString();
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    for (QChar c : text) key(field, Qt::Key(c.toUpper().unicode()), QString(c));
  }
  // The pane menu closes as by a click outside it.
  void dismissPaneMenu() {
    tools().menu("ID_PopUpImage")->hide();
    QApplication::processEvents();
  }

  QStringList names() {
    QStringList out;
    for (const QString& f : ws().paneFiles()) out << QFileInfo(f).fileName();
    return out;
  }

};

}  // namespace

TEST_F(CommandsFixture, MenusAndToolbarsComeFromTheCatalogue) {
  QStringList menus;
  for (QAction* a : frame->menuBar()->actions())
    if (a->isVisible()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Options", "&Tools", "&Help"}));
  for (const char* bar : {"QUORLEX Tools", "Annotations"}) EXPECT_TRUE(tools().isToolBarVisible(bar)) << bar;
  EXPECT_FALSE(tools().isToolBarVisible("Curve Values"));
  EXPECT_EQ(tools().caption("id_open"), "&Open Image File(s)");
}

TEST_F(CommandsFixture, StartUpStatesAndUnbuiltToolsDisabled) {
  EXPECT_EQ(tools().state("ID_ShowStatusLine"), 1);
  EXPECT_EQ(tools().state("ID_DPIComp"), 0);
  EXPECT_EQ(tools().text("ID_SegmentGap"), "0");
  EXPECT_FALSE(tools().isVisible("ID_ScrollLock"));
  EXPECT_FALSE(tools().isVisible("ID_PopUpImage"));
  EXPECT_TRUE(tools().isEnabled("ID_Open"));
  EXPECT_TRUE(tools().isEnabled("ID_About"));
  EXPECT_FALSE(tools().isEnabled("ID_Rotate")) << "needs an image";
  EXPECT_FALSE(tools().isEnabled("ID_Save")) << "not built yet";

  ws().fillCrd({makeImage("a.tif")});
  ws().waitForSetLoad();
  EXPECT_TRUE(tools().isEnabled("ID_Rotate"));
  EXPECT_TRUE(tools().isEnabled("ID_Save"));
  EXPECT_TRUE(tools().isEnabled("ID_annLine"));
  EXPECT_TRUE(tools().isEnabled("ID_index"));
  EXPECT_TRUE(tools().isEnabled("ID_Print"));
  EXPECT_TRUE(tools().isEnabled("ID_PrintPreview"));
  for (const char* built : {"ID_Resize", "ID_ColorBW", "ID_Palette", "ID_PROP"})
    EXPECT_TRUE(tools().isEnabled(built)) << built;
}

TEST_F(CommandsFixture, OpenShowsTheChosenFilesInReverseOrder) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif"), c = makeImage("c.tif");
  openThroughDialog({a, b, c});
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].title, "Open Raster File");
  EXPECT_EQ(names(), QStringList({"c.tif", "b.tif", "a.tif"}));
  EXPECT_EQ(frame->windowTitle(), "Tarvek Quorlex : " + c);

  // A cancelled dialog changes nothing.
  prompts.clear();
  click("ID_Open");
  EXPECT_EQ(names(), QStringList({"c.tif", "b.tif", "a.tif"}));
}

TEST_F(CommandsFixture, PaneMenuCommands) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif"), n = makeImage("n.tif");
  openThroughDialog({b, a});
  EXPECT_EQ(names(), QStringList({"a.tif", "b.tif"}));
  FileDialogResult answer;
  answer.accepted = true;
  answer.paths = {n};
  prompts.planFiles(answer);
  click("ID_AddImage");
  EXPECT_EQ(names(), QStringList({"a.tif", "n.tif", "b.tif"}));
  EXPECT_EQ(ws().currentIndex(), 1);
  click("ID_MoveLeft");
  EXPECT_EQ(names(), QStringList({"n.tif", "a.tif", "b.tif"}));
  click("ID_MoveRight");
  click("ID_MoveRight");
  EXPECT_EQ(names(), QStringList({"a.tif", "b.tif", "n.tif"}));
  click("ID_DeleteImage");
  EXPECT_EQ(names(), QStringList({"a.tif", "b.tif"}));
  // Cancelling the dialog of Open Image changes nothing and says nothing.
  prompts.clear();
  click("ID_OpenImage");
  EXPECT_EQ(names(), QStringList({"a.tif", "b.tif"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Open Raster File"}));
  click("ID_New");
  EXPECT_EQ(ws().loadedImageCount(), 0);
}

TEST_F(CommandsFixture, FitToWidthAndTheZoomField) {
  openThroughDialog({makeImage("a.tif", 2550, 300)});
  ImagePane* p = ws().pane(0);
  EXPECT_DOUBLE_EQ(p->paintZoomFactor(), 100);
  tools().action("ID_DPIComp")->trigger();
  EXPECT_EQ(settings->get("DPIComp"), "1");
  EXPECT_EQ(tools().tooltip("ID_DPIComp"), "Show Images at Native Width");
  const double fit = 100.0 * (p->width() - frame->menuBarHeight()) / 2550.0;
  EXPECT_NEAR(p->paintZoomFactor(), fit, 0.01);
  EXPECT_EQ(tools().text("ID_ZoomList"), QString::number(qRound(fit))) << "the box says what is shown";
  // A zoom typed into the box is shown as it is: fitting ends.
  tools().setText("ID_ZoomList", "0");
  emit tools().keyPressed("ID_ZoomList", 13);
  EXPECT_EQ(tools().text("ID_ZoomList"), "10");
  EXPECT_NEAR(p->paintZoomFactor(), 10, 0.01);
  EXPECT_EQ(tools().state("ID_DPIComp"), 0);
  // A value left in the box unapplied gives way to the zoom shown.
  tools().setText("ID_ZoomList", "5");
  emit tools().fieldLeft("ID_ZoomList");
  EXPECT_EQ(tools().text("ID_ZoomList"), "10");
}

TEST_F(CommandsFixture, ScrollLockHintOnceAndImagesStayInPlace) {
  openThroughDialog({makeImage("b.tif"), makeImage("a.tif")});
  ASSERT_TRUE(tools().isVisible("ID_ScrollLock"));
  ws().pane(0)->setDstTop(-100);
  ws().pane(1)->setDstTop(-300);
  prompts.clear();
  tools().action("ID_ScrollLock")->trigger();
  EXPECT_EQ(prompts.titles(), QStringList({"Scroll Lock On"}));
  EXPECT_TRUE(ws().scrollLockLayout());
  EXPECT_FALSE(tools().isEnabled("ID_Rotate"));
  EXPECT_TRUE(tools().isEnabled("ID_ScrollLock"));
  // The bar at 0 shows the upper reference pane at its top and the other 200 pixels lower.
  ws().scrollLockBar()->setValue(1);
  ws().scrollLockBar()->setValue(0);
  EXPECT_EQ(ws().pane(1)->dstTop(), 0);
  EXPECT_EQ(ws().pane(0)->dstTop(), 200);
  const int top0 = ws().pane(0)->dstTop(), top1 = ws().pane(1)->dstTop();
  tools().action("ID_ScrollLock")->trigger();
  EXPECT_FALSE(ws().scrollLockLayout());
  EXPECT_EQ(ws().pane(1)->dstTop(), top1);
  Q_UNUSED(top0);
  prompts.clear();
  tools().action("ID_ScrollLock")->trigger();
  EXPECT_TRUE(prompts.records().isEmpty()) << "the hint is shown once a run";
}

TEST_F(CommandsFixture, HelpAndStatusCommands) {
  click("ID_TechnicalSupport");
  EXPECT_TRUE(HelpViewer::isRunning());
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpViewer::topicUrl(1060));
  tools().action("ID_ShowStatusLine")->trigger();
  EXPECT_EQ(settings->get("showstatus"), "0");
  HelpViewer::quit();
}

TEST_F(CommandsFixture, UnexpectedErrorsEndTheActionWithTheMessage) {
  frame->commands().chooseFiles = [](int, bool*) -> QStringList { throw AppError(5, "Invalid procedure call"); };
  click("ID_Open");
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].text, "Error in sstools.toolclick was Invalid procedure call, # 5");
  prompts.clear();
  frame->commands().chooseFiles = [](int, bool*) -> QStringList { throw AppError(75, "Path/File access error"); };
  click("ID_Open");
  EXPECT_TRUE(prompts.records().isEmpty()) << "file access errors skip the step";
}

TEST_F(CommandsFixture, DepthPicksAreWrittenIntoTheFileAndReadBack) {
  const QString a = makeImage("a.tif", 300, 2000);
  openThroughDialog({a});
  InterpretationCommands& interp = frame->commands().interpretation();
  prompts.clear();
  tools().action("ID_depthIndex")->trigger();
  EXPECT_EQ(prompts.titles(), QStringList({"Depth Indexing Information"}));
  EXPECT_EQ(prompts.records()[0].message.helpTopic, 1010);
  EXPECT_EQ(tools().menuCaption("ID_Toolsmn", "ID_depthIndex"), "Depth Indexing in Progress...");
  EXPECT_TRUE(tools().isVisible("ID_TopDepth"));

  frame->state().pickRow = 120;
  tools().setText("ID_TopDepth", "500");
  emit tools().textChanged("ID_TopDepth", "500");
  emit tools().fieldLeft("ID_TopDepth");
  frame->state().pickRow = 420;
  tools().setText("ID_BaseDepth", "530");
  emit tools().textChanged("ID_BaseDepth", "530");
  emit tools().fieldLeft("ID_BaseDepth");
  interp.validateDepthIndex();
  EXPECT_EQ(imageio::readComments(a)[1], "120.00^500.00^420.00^530.00");

  // Closing and reopening shows the picks again.
  click("ID_New");
  openThroughDialog({a});
  EXPECT_EQ(tools().text("ID_TopDepth"), "500.00");
  EXPECT_EQ(tools().text("ID_BaseDepth"), "530.00");
  ASSERT_TRUE(interp.depthIndex().rowOfDepth(515).has_value());
  EXPECT_DOUBLE_EQ(*interp.depthIndex().rowOfDepth(515), 270);

  tools().action("ID_depthIndex")->trigger();
  EXPECT_EQ(tools().menuCaption("ID_Toolsmn", "ID_depthIndex"), "Apply Depth Indexing");
  EXPECT_FALSE(tools().isVisible("ID_TopDepth"));
}

// The pick fields lose the focus whenever the pane menu closes. Only a field the user
// typed into takes a pick, and a pair out of order never reaches the file.
TEST_F(CommandsFixture, PaneMenuTakesAPickOnlyFromAFieldTheUserTypedInto) {
  const QString a = makeImage("a.tif", 300, 3000);
  openThroughDialog({a});
  prompts.planAnswer(Answer::Ok);
  tools().action("ID_depthIndex")->trigger();
  const auto stored = [&] { return imageio::readComments(a)[1]; };

  rightClick(40);
  const int topRow = frame->state().pickRow;
  typeInto("Top Depth", "10");
  dismissPaneMenu();
  const QString picked = QString::number(topRow) + ".00^10.00^-999.25^-999.25";
  ASSERT_EQ(stored(), picked);

  // Later right clicks that are dismissed, closed with Esc from inside a field, or used
  // for another command leave the pick alone.
  prompts.clear();
  rightClick(440);
  ASSERT_NE(frame->state().pickRow, topRow);
  QLineEdit* top = paneMenuField("Top Depth");
  top->setFocus(Qt::MouseFocusReason);
  key(top, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(tools().menu("ID_PopUpImage")->isVisible()) << "Esc in a field closes the pane menu";
  rightClick(300);
  dismissPaneMenu();
  rightClick(200);
  paneMenuField("Base Depth")->setFocus(Qt::MouseFocusReason);
  dismissPaneMenu();
  EXPECT_EQ(stored(), picked);
  EXPECT_EQ(tools().text("ID_TopDepth"), "10.00");
  EXPECT_TRUE(prompts.records().isEmpty()) << prompts.titles().join(", ").toStdString();

  // Editing keys reach the field: typos are mended with Home, Delete, End and Backspace.
  rightClick(540);
  const int baseRow = frame->state().pickRow;
  typeInto("Base Depth", "1259");
  QLineEdit* base = paneMenuField("Base Depth");
  key(base, Qt::Key_Home);
  key(base, Qt::Key_Delete, "\x7f");
  key(base, Qt::Key_End);
  key(base, Qt::Key_Backspace, "\b");
  key(base, Qt::Key_0, "0");
  EXPECT_EQ(base->text(), "250");
  key(base, Qt::Key_Return, "\r");
  EXPECT_FALSE(tools().menu("ID_PopUpImage")->isVisible()) << "Enter in a field closes the pane menu";
  const QString both = picked.left(picked.indexOf("^-999.25")) + "^" + QString::number(baseRow) + ".00^250.00";
  EXPECT_EQ(stored(), both);

  // Out of order: a base at or above the top in depth, or a base row above the top row.
  const struct {
    int y;
    const char* field;
    const char* depth;
  } reversed[] = {{600, "Base Depth", "10"}, {600, "Base Depth", "5"}, {20, "Base Depth", "300"}, {700, "Top Depth", "400"}};
  for (const auto& c : reversed) {
    // Start again from a good pair.
    imageio::writeComments(a, [&] {
      auto fields = imageio::readComments(a);
      fields[1] = both;
      return fields;
    }());
    click("ID_New");
    openThroughDialog({a});
    prompts.clear();
    rightClick(c.y);
    typeInto(c.field, c.depth);
    dismissPaneMenu();
    EXPECT_EQ(prompts.titles(), QStringList({"Depth Indexing Error!"})) << c.field << " " << c.depth;
    EXPECT_EQ(stored(), "-999.25^-999.25^-999.25^-999.25") << c.field << " " << c.depth;
    EXPECT_EQ(tools().text("ID_TopDepth"), "");
    EXPECT_EQ(tools().text("ID_BaseDepth"), "");
  }
}

TEST_F(CommandsFixture, CurveValueReadOut) {
  openThroughDialog({makeImage("a.tif", 1000, 400)});
  tools().action("ID_Values")->trigger();
  EXPECT_TRUE(tools().isToolBarVisible("Curve Values"));
  ASSERT_GE(tools().itemCount("ID_Curve"), 21);
  EXPECT_EQ(tools().items("ID_Curve").first(), "Gamma Ray");
  tools().setText("ID_Curve", "Gamma Ray");
  emit tools().selectionChanged("ID_Curve", 0);
  EXPECT_EQ(tools().text("ID_ScaleRight"), "150.00");
  InterpretationCommands& interp = frame->commands().interpretation();
  ImagePane* p = ws().pane(0);
  p->setDstTop(0);
  // The middle line of the 0..150 track reads 75, its left edge line 0; past its right
  // edge the read-out says the pointer is outside the scale.
  interp.valueReadout(*p, 250);
  EXPECT_EQ(tools().caption("ID_Value"), "Gamma Ray =75.00");
  EXPECT_EQ(tools().caption("ID_Inch"), "Mouse @=1.25 in");
  interp.valueReadout(*p, 0);
  EXPECT_EQ(tools().caption("ID_Value"), "Gamma Ray =0.00");
  interp.valueReadout(*p, 598);
  EXPECT_EQ(tools().caption("ID_Value"), "Gamma Ray = outside the scale");
  EXPECT_EQ(tools().caption("ID_Inch"), "Mouse @=2.99 in");

  // Equal track positions switch the read-out off.
  tools().setText("ID_RightPos", "0");
  emit tools().textChanged("ID_RightPos", "0");
  interp.valueReadout(*p, 248);
  EXPECT_EQ(tools().caption("ID_Value"), "");

  tools().action("ID_Values")->trigger();
  EXPECT_FALSE(tools().isToolBarVisible("Curve Values"));
}

// A LAS file chosen in the open dialog is converted, asked for its TIFF name, and opens
// as a pane on which the value tool reads the plotted values back.
TEST_F(CommandsFixture, LasFileOpensConvertedAndTheValueToolReadsItsCurve) {
  QByteArray las =
      "~VERSION\n VERS. 2.0 : v\n WRAP. NO : w\n~WELL\n STRT.FT 100 : s\n STOP.FT 110 : s\n STEP.FT 0.5 : s\n"
      " NULL. -999.25 : n\n WELL. FRAME 1 : w\n~CURVE\n DEPT.FT : d\n GR.GAPI : g\n~A\n";
  for (int i = 0; i <= 20; ++i) las += QByteArray::number(100 + i * 0.5) + " 66\n";
  const QString source = dir.file("well.las");
  test::writeBytes(source, las);
  int windows = 0;
  frame->commands().runConversions = [&](ConversionList& list) {
    ++windows;
    ConversionRunHooks hooks;
    hooks.convert = inProcessConverter(QStringLiteral(QX_CONVERTER_DIR "/"));
    runConversionList(list, 200, 4, hooks);
  };
  prompts.planFiles(test::chosenFile(source));                // the open dialog
  prompts.planFiles(test::chosenFile(dir.file("well.tif")));  // the converted file's name
  click("ID_Open");
  ws().waitForSetLoad();
  EXPECT_EQ(windows, 1);
  ASSERT_EQ(names(), QStringList({"well.tif"}));
  EXPECT_EQ(prompts.records()[1].title, "Save Converted TIFF File As");

  // Gamma Ray 66 lies 1.10 in from the left edge: the tool reads it at pixel 220.
  ImagePane* p = ws().pane(0);
  const Raster& image = p->bitmap();
  const int row = image.height() / 2;
  EXPECT_LT(qGray(image.pixel(220, row)), 128);
  tools().action("ID_Values")->trigger();
  tools().setText("ID_Curve", "Gamma Ray");
  emit tools().selectionChanged("ID_Curve", 0);
  frame->commands().interpretation().valueReadout(*p, 220);
  EXPECT_EQ(tools().caption("ID_Value"), "Gamma Ray =66.00");
}

TEST_F(CommandsFixture, ReversingTheLogDirectionMarksTheImageChangedAndClosingAsks) {
  const QString a = makeImage("a.tif", 40, 60);
  openThroughDialog({a});
  const Raster before = ws().pane(0)->bitmap();
  prompts.clear();
  click("ID_ImageFlip");
  EXPECT_TRUE(prompts.records().isEmpty()) << "no picks and no annotations: nothing to ask";
  EXPECT_TRUE(ws().pane(0)->document()->changed());
  EXPECT_EQ(ws().pane(0)->bitmap().pixel(0, 0), before.pixel(39, 59));

  // Closing the changed image asks; No drops the change and leaves the file as it was.
  prompts.planAnswer(Answer::No);
  click("ID_New");
  ASSERT_EQ(prompts.titles(), QStringList({"Changes to Save!"}));
  EXPECT_EQ(ws().loadedImageCount(), 0);
  EXPECT_TRUE(test::sameImage(imageio::load(a), before));
}

TEST_F(CommandsFixture, SaveAsWritesTheChosenFileAndBurnInMakesAnnotationsPixels) {
  const QString a = makeImage("a.tif", 200, 300);
  openThroughDialog({a});
  ImagePane* p = ws().pane(0);
  AnnObject line;
  line.kind = AnnKind::Line;
  line.points = QPolygonF({QPointF(10, 10), QPointF(150, 10)});
  line.pen = Qt::black;
  line.penWidth = 3;
  p->annotations().append(line);

  // Save As keeps the annotations in the TIFF's own tag.
  const QString b = dir.file("b.tif");
  FileDialogResult answer;
  answer.accepted = true;
  answer.paths = {b};
  answer.filterIndex = 1;
  prompts.planFiles(answer);
  click("ID_SaveAs");
  ASSERT_TRUE(QFileInfo::exists(b));
  EXPECT_EQ(ws().currentPath(), b);
  EXPECT_FALSE(imageio::readAnnotationTag(b).isEmpty());

  // Burning in asks first, then the objects are part of the pixels.
  prompts.clear();
  prompts.planAnswer(Answer::Yes);
  prompts.planFiles(FileDialogResult{});  // the save dialog after burning in: cancelled
  click("ID_BurnInAnnos");
  EXPECT_EQ(prompts.records().first().title, "Please Confirm");
  EXPECT_TRUE(p->annotations().isEmpty());
  EXPECT_EQ(p->bitmapBits(), 1);
  EXPECT_EQ(p->bitmap().pixel(80, 10), qRgb(0, 0, 0));
}

TEST_F(CommandsFixture, AnnotationToolsSwitchTheCurrentPaneToDesignMode) {
  openThroughDialog({makeImage("a.tif")});
  ImagePane* p = ws().pane(0);
  tools().action("ID_annRect")->trigger();
  EXPECT_EQ(p->annUserMode(), 1);
  EXPECT_EQ(p->annTool(), 2);
  tools().action("ID_AnnSelect")->trigger();
  EXPECT_EQ(p->annTool(), 0);
  EXPECT_EQ(tools().tooltip("ID_AnnSelect"), "Turn Annotation Selection Off");
  // Any other command ends the editing.
  click("ID_Refresh");
  EXPECT_EQ(p->annUserMode(), 2);
}

TEST_F(CommandsFixture, OpenMarkupTableShowsOneWindowForTheCurrentImageAndHoldsTheFrameToolsMeanwhile) {
  const QString a = makeImage("a.tif");
  openThroughDialog({a});
  click("ID_index");
  MarkupCommands& markup = frame->commands().markupCommands();
  QPointer<MarkupWindow> window = markup.window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->markupFile(), QFileInfo(a).absolutePath() + "/a.lmu");
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  click("ID_index");
  EXPECT_EQ(markup.window(), window.data()) << "one window at a time";
  window->cancel();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  EXPECT_TRUE(tools().menuBar()->isEnabled());

  // Closing the frame closes the window first, offering to save its changed table.
  click("ID_index");
  markup.window()->toolClick("ID_AddItem");
  prompts.clear();
  prompts.planAnswer(Answer::No);
  frame->close();
  EXPECT_TRUE(prompts.texts().contains("Markup table changes have not been saved. Saved table now?"));
}

TEST_F(CommandsFixture, MarkupDrawnInTheWindowIsSavedIntoTheFileAndReadBackAtItsDepth) {
  // A white 1-bit log, 200 dpi, row 100 at depth 0 and row 1900 at depth 180: depth 90 is row 1000.
  const QString path = dir.file("log.tif");
  Raster white(400, 2000, 1);
  white.setResolution(200, 200);
  white.fill(qRgb(255, 255, 255));
  imageio::SaveOptions options;
  options.comments[1] = "100.00^0.00^1900.00^180.00";
  imageio::save(white, path, FileFormat::TiffG4, 1, options);
  test::writeBytes(dir.file("log.lmu"),
                   "~Header\r\nUse|Type|Shallow Depth|Deep Depth|Remark|LineStyle|LineColor|LineThickness|FillStyle|"
                   "FillColor|Left|Right|Font Properties|Remark Position|Font Color\r\n~Markup Data\r\n"
                   "1|Top|90||Top A|Solid|65793|Thin|Solid|65793|0|1.5|Arial, 10 pt, Bold|Above Left|65793|\r\n"
                   "1|Top|NaN||Top B|Solid|65793|Thin|Solid|65793|0|1.5|Arial, 10 pt, Bold|Above Left|65793|\r\n");

  openThroughDialog({path});
  click("ID_index");
  MarkupWindow* window = frame->commands().markupCommands().window();
  ASSERT_TRUE(window);
  prompts.clear();
  window->toolClick("ID_DrawMarkupItems");
  // The item whose depth is no number is not drawn, and the window says so, over itself.
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.texts().first(), "1 ticked markup item was not drawn: its depth is not a number (NaN or text).");
  EXPECT_EQ(prompts.records().first().message.owner, window);
  prompts.clear();
  prompts.planAnswer(Answer::Yes);
  window->ok();
  EXPECT_TRUE(prompts.texts().first().startsWith("All applied Markup items will now become a permanent part"));
  prompts.clear();
  click("ID_Save");

  const Raster saved = imageio::load(path);
  EXPECT_EQ(saved.bits(), 1);
  EXPECT_EQ(imageio::queryFileInfo(path).format, FileFormat::TiffG4);
  EXPECT_EQ(imageio::readComments(path)[1], "100.00^0.00^1900.00^180.00") << "the depth index survives the save";
  // The top's line spans its track (0 to 1.5 in = 300 px) on row 1000 and nothing below the remark is touched.
  int dark = 0;
  for (int x = 0; x < 300; ++x) dark += saved.pixel(x, 1000) == qRgb(0, 0, 0);
  EXPECT_GE(dark, 295);
  EXPECT_EQ(saved.pixel(350, 1000), qRgb(255, 255, 255)) << "right of the track";
  for (int y = 1010; y < 2000; y += 7) ASSERT_EQ(saved.pixel(150, y), qRgb(255, 255, 255)) << y;
}

// The markup window acts on the log it was opened for, wherever the current pane is, and
// says so instead of drawing on another log once that log was closed.
TEST_F(CommandsFixture, MarkupWindowDrawsOnItsOwnLogWhileAnotherIsCurrent) {
  // Two white 1-bit logs, row 100 at depth 0 and row 1900 at depth 180: depth 90 is row 1000.
  QStringList paths;
  for (const char* name : {"a.tif", "b.tif"}) {
    Raster white(400, 2000, 1);
    white.setResolution(200, 200);
    white.fill(qRgb(255, 255, 255));
    imageio::SaveOptions options;
    options.comments[1] = "100.00^0.00^1900.00^180.00";
    paths << dir.file(name);
    imageio::save(white, paths.last(), FileFormat::TiffG4, 1, options);
  }
  test::writeBytes(dir.file("a.lmu"),
                   "~Header\r\nUse|Type|Shallow Depth|Deep Depth|Remark|LineStyle|LineColor|LineThickness|FillStyle|"
                   "FillColor|Left|Right|Font Properties|Remark Position|Font Color\r\n~Markup Data\r\n"
                   "1|Top|90||Top A|Solid|65793|Thin|Solid|65793|0|1.5|Arial, 10 pt, Bold|Above Left|65793|\r\n");
  openThroughDialog(paths);
  ASSERT_EQ(ws().paneCount(), 2);
  const int ia = ws().paneFiles().indexOf(paths[0]), ib = ws().paneFiles().indexOf(paths[1]);
  ASSERT_GE(ia, 0);
  ASSERT_GE(ib, 0);
  const std::shared_ptr<Document> docA = ws().pane(ia)->document(), docB = ws().pane(ib)->document();
  auto darkOnRow = [](const Document& d, int y) {
    int n = 0;
    for (int x = 0; x < 300; ++x) n += d.raster().pixel(x, y) == qRgb(0, 0, 0);
    return n;
  };

  ws().setCurrentIndex(ia);
  ws().makeMeCurrent();
  click("ID_index");
  MarkupWindow* window = frame->commands().markupCommands().window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->markupFile(), dir.file("a.lmu"));
  ws().setCurrentIndex(ib);
  ws().makeMeCurrent();
  ASSERT_EQ(ws().currentPane()->document(), docB);
  EXPECT_TRUE(window->windowTitle().endsWith(paths[0])) << "the window names the log it acts on";

  prompts.clear();
  window->toolClick("ID_DrawMarkupItems");
  EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("; ").toStdString();
  EXPECT_GE(darkOnRow(*docA, 1000), 295) << "drawn on the log the window was opened for";
  EXPECT_TRUE(docA->changed());
  EXPECT_EQ(darkOnRow(*docB, 1000), 0);
  EXPECT_FALSE(docB->changed());
  // Undo takes the drawing away from that log too.
  window->toolClick("ID_Undo");
  EXPECT_EQ(darkOnRow(*docA, 1000), 0);

  // Its log closed, the window says so and leaves the other log alone.
  prompts.planAnswer(Answer::No);
  ws().deleteImageFromList(ia);
  ASSERT_EQ(ws().paneCount(), 1);
  ASSERT_EQ(ws().currentPane()->document(), docB);
  prompts.clear();
  window->toolClick("ID_DrawMarkupItems");
  ASSERT_EQ(prompts.texts().size(), 1);
  EXPECT_TRUE(prompts.texts().first().contains("is no longer open")) << prompts.texts().first().toStdString();
  EXPECT_EQ(darkOnRow(*docB, 1000), 0);
  EXPECT_FALSE(docB->changed());
  prompts.planAnswer(Answer::No);
  window->cancel();
}

// The zoom box and the fit tool say what the current pane shows, whoever changed it.
TEST_F(CommandsFixture, ZoomBoxAndFitToolSayWhatIsShown) {
  const QString path = dir.file("log.tif");
  Raster white(2550, 2000, 1);
  white.setResolution(200, 200);
  white.fill(qRgb(255, 255, 255));
  imageio::SaveOptions options;
  options.comments[1] = "100.00^0.00^1900.00^180.00";
  imageio::save(white, path, FileFormat::TiffG4, 1, options);
  test::writeBytes(dir.file("log.lmu"),
                   "~Header\r\nUse|Type|Shallow Depth|Deep Depth|Remark|LineStyle|LineColor|LineThickness|FillStyle|"
                   "FillColor|Left|Right|Font Properties|Remark Position|Font Color\r\n~Markup Data\r\n"
                   "1|Top|90||Top A|Solid|65793|Thin|Solid|65793|0|1.5|Arial, 10 pt, Bold|Above Left|65793|\r\n");
  openThroughDialog({path});
  ImagePane* p = ws().currentPane();
  auto shown = [p] { return QString::number(qRound(p->paintZoomFactor())); };
  EXPECT_EQ(tools().text("ID_ZoomList"), "100");

  // Fit to Width: the box gives the fitted zoom.
  click("ID_DPIComp");
  ASSERT_EQ(tools().state("ID_DPIComp"), 1);
  ASSERT_LT(p->paintZoomFactor(), 60);
  EXPECT_EQ(tools().text("ID_ZoomList"), shown());
  EXPECT_TRUE(ws().fitToWidth());

  // A zoom chosen in the box ends fitting.
  tools().setText("ID_ZoomList", "50");
  emit tools().selectionChanged("ID_ZoomList", 2);
  EXPECT_EQ(tools().state("ID_DPIComp"), 0);
  EXPECT_DOUBLE_EQ(p->paintZoomFactor(), 50);
  EXPECT_EQ(tools().text("ID_ZoomList"), "50");

  // Draw in the markup window shows the image at 100 %: the tools say so.
  click("ID_DPIComp");
  ASSERT_EQ(tools().state("ID_DPIComp"), 1);
  click("ID_index");
  MarkupWindow* window = frame->commands().markupCommands().window();
  ASSERT_TRUE(window);
  window->toolClick("ID_DrawMarkupItems");
  EXPECT_DOUBLE_EQ(p->paintZoomFactor(), 100);
  EXPECT_EQ(tools().state("ID_DPIComp"), 0);
  EXPECT_EQ(tools().text("ID_ZoomList"), "100");
  EXPECT_EQ(tools().tooltip("ID_DPIComp"), "Fit Images to Full Screen Width");
  // And fitting again works from there.
  click("ID_DPIComp");
  EXPECT_EQ(tools().text("ID_ZoomList"), shown());
  EXPECT_LT(p->paintZoomFactor(), 60);

  // A text that is no zoom gives way to what is shown.
  tools().setText("ID_ZoomList", "abc");
  emit tools().keyPressed("ID_ZoomList", 13);
  EXPECT_EQ(tools().text("ID_ZoomList"), shown());
  EXPECT_EQ(tools().state("ID_DPIComp"), 1);
}

TEST_F(CommandsFixture, VerticalSegmentationCapturesABandIntoTheSegmentFolder) {
  openThroughDialog({makeImage("well.tif")});
  for (const char* tool : {"ID_SendTo", "ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree"})
    EXPECT_TRUE(tools().isEnabled(tool)) << tool;
  settings->save("segmentOption", "No Preview, Just Add");
  click("ID_SegWide");
  EXPECT_EQ(frame->state().selectionMode, -1);
  EXPECT_EQ(tools().tooltip("ID_SegWide"), "Turn Vertical Segmentation Off");
  EXPECT_FALSE(tools().isEnabled("ID_Open"));
  EXPECT_TRUE(tools().isEnabled("ID_SegRect"));
  ImagePane* pane = ws().currentPane();
  ws().pointer().mouseDown(pane, 1, 0, 20, 40);
  ws().pointer().mouseMove(pane, 1, 0, 20, 140);
  ws().pointer().mouseUp(pane, 1, 0, 20, 140);
  EXPECT_TRUE(QFileInfo::exists(dir.file("segment/well_segment_001.tif")));
  click("ID_SegWide");
  EXPECT_EQ(frame->state().selectionMode, 0);
  EXPECT_TRUE(tools().isEnabled("ID_Open"));
  // Closing the image offers the clean-up of its segments.
  prompts.planAnswer(Answer::Yes);
  click("ID_New");
  EXPECT_TRUE(prompts.titles().contains("Please Confirm Segment Cleanup"));
  EXPECT_FALSE(QFileInfo::exists(dir.file("segment")));
}

// The overlay and combining from the frame's tools: the overlay starts on pane 1 when pane
// 0 is current and ends when the tool is released; combining leaves one pane.
TEST_F(CommandsFixture, OverlayAndCombineTools) {
  const QString a = makeImage("a.tif"), b = makeImage("b.tif");
  openThroughDialog({a, b});
  ASSERT_EQ(ws().paneCount(), 2);
  ws().setCurrentIndex(0);
  ws().makeMeCurrent();
  click("ID_Transparent");
  EXPECT_EQ(ws().overlayPane(), 1);
  EXPECT_EQ(ws().currentIndex(), 1);
  EXPECT_EQ(tools().tooltip("ID_Transparent"), "Turn Overlay Off");
  EXPECT_FALSE(tools().isEnabled("ID_Combine"));
  click("ID_Transparent");
  EXPECT_EQ(ws().overlayPane(), -1);
  EXPECT_EQ(tools().tooltip("ID_Transparent"), "Overlay Images");
  EXPECT_EQ(ws().pane(1)->bitmapHeight(), 2000);

  tools().setText("ID_SegmentGap", "0.5");
  click("ID_Combine");
  ASSERT_EQ(ws().paneCount(), 1);
  EXPECT_EQ(ws().pane(0)->bitmapWidth(), 300 + 100 + 300 + 100);
  EXPECT_EQ(ws().pane(0)->bitmapBits(), 1);

  // The combination is a new image: the title says so, and Save asks for its name beside
  // the first file instead of writing over that file. The first pane shows b: a dialog's
  // files open in reverse order.
  EXPECT_EQ(frame->windowTitle(), "Tarvek Quorlex : Combined image (not saved)");
  const QByteArray before = test::readBytes(b);
  prompts.clear();
  click("ID_Save");
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].kind, "save");
  EXPECT_EQ(prompts.records()[0].file.initialName, dir.file("b_combined.tif"));
  EXPECT_EQ(test::readBytes(b), before);
  EXPECT_TRUE(ws().pane(0)->document()->changed());
}

// Digitize Curve opens its window over the current image only when the image has a depth
// index, stays while the image is clicked, and ends when the image is closed.
TEST_F(CommandsFixture, DigitizeCurveNeedsADepthIndexAndFollowsTheImage) {
  const QString a = makeImage("a.tif", 600, 2000);
  openThroughDialog({a});
  EXPECT_TRUE(tools().isEnabled("ID_Digitize"));
  prompts.clear();
  click("ID_Digitize");
  ASSERT_EQ(prompts.texts().size(), 1);
  EXPECT_TRUE(prompts.texts()[0].contains("calibrate it first"));
  EXPECT_EQ(frame->commands().digitizeCommands().window(), nullptr);

  imageio::CommentFields fields = imageio::readComments(a);
  fields[1] = QStringLiteral("100.00^1000.00^1900.00^1180.00");
  imageio::writeComments(a, fields);
  click("ID_New");
  openThroughDialog({a});
  ASSERT_TRUE(frame->commands().digitizeCommands().currentRegistration().isUsable());
  prompts.clear();
  click("ID_Digitize");
  EXPECT_TRUE(prompts.texts().isEmpty());
  QPointer<digitize::DigitizeWindow> window = frame->commands().digitizeCommands().window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->fromField()->text(), "990.00");  // the image's rows 0 .. 1999 as depths
  // A click on the image beside the trace (a drag that missed its point) keeps the window.
  ws().pointer().mouseDown(ws().currentPane(), 1, 0, 20, 40);
  ws().pointer().mouseUp(ws().currentPane(), 1, 0, 20, 40);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  click("ID_New");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
}

// Another current image ends Digitize Curve only after its unsaved traces were offered for
// saving: Cancel keeps the window on its own image, No lets it close.
TEST_F(CommandsFixture, DigitizeCurveAsksBeforeAnotherImageEndsItsTraces) {
  // A 1-bit log of 200 dots per inch with one curve in the gamma ray track (0 to 2.5 in),
  // 10 rows a foot from 1000 ft at row 100.
  QImage img(600, 1200, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setDotsPerMeterX(7874);
  img.setDotsPerMeterY(7874);
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 3));
    QPolygonF line;
    for (int y = 0; y <= 1200; y += 2) line << QPointF(150 + 60 * std::sin(y / 80.0), y);
    p.drawPolyline(line);
  }
  const QString a = dir.file("curve.tif");
  imageio::save(Raster::fromImage(img.convertToFormat(QImage::Format_Mono), 1), a, FileFormat::TiffG4, 1);
  imageio::CommentFields fields = imageio::readComments(a);
  fields[1] = QStringLiteral("100.00^1000.00^1100.00^1100.00");
  imageio::writeComments(a, fields);
  openThroughDialog({a});
  prompts.clear();
  click("ID_Digitize");
  QPointer<digitize::DigitizeWindow> window = frame->commands().digitizeCommands().window();
  ASSERT_TRUE(window) << prompts.texts().join("; ").toStdString();
  window->fromField()->setText("1000");
  window->toField()->setText("1100");
  ASSERT_EQ(window->startAt(QPointF(150 + 60 * std::sin(400.5 / 80.0) + 0.5, 400.5)), QString());
  ASSERT_TRUE(window->hasUnsavedCurves());

  // Another image added beside it becomes the current one.
  prompts.clear();
  prompts.planAnswer(Answer::Cancel);
  prompts.planFiles(test::chosenFile(makeImage("b.tif", 600, 1200)));
  click("ID_AddImage");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(ws().paneCount(), 2);
  EXPECT_EQ(prompts.texts().count("Save the traced curves?"), 1) << "asked once for the whole change";
  ASSERT_TRUE(window) << "Cancel keeps the window";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->session().curves().size(), 1);
  // Kept open while the other image is current, it still acts on its own log and pane.
  ASSERT_EQ(ws().currentPane(), ws().pane(1));
  EXPECT_EQ(window->document(), ws().pane(0)->document());
  EXPECT_EQ(window->pane(), ws().pane(0));
  window->keepCurve();
  EXPECT_EQ(window->startAt(QPointF(150 + 60 * std::sin(800.5 / 80.0) + 0.5, 800.5)), QString())
      << "traced on its own log a, whose curve lies there";
  QCoreApplication::processEvents();

  // Its own image made current again asks nothing; another one asks again, and No lets the
  // window close.
  prompts.clear();
  prompts.planAnswer(Answer::No);
  ws().pointer().mouseDown(ws().pane(0), 1, 0, 20, 40);
  ws().pointer().mouseUp(ws().pane(0), 1, 0, 20, 40);
  EXPECT_TRUE(prompts.texts().isEmpty());
  ASSERT_TRUE(window);
  ws().pointer().mouseDown(ws().pane(1), 1, 0, 20, 40);
  ws().pointer().mouseUp(ws().pane(1), 1, 0, 20, 40);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(prompts.texts(), QStringList({"Save the traced curves?"}));
  EXPECT_FALSE(window) << "No drops the traces with the window";
}
