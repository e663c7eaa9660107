// Controls of the frame that must neither trap nor mislead: F1 help, the pan window's
// close box, the About window, the toolbars at 1280 pixels, the curve list, and what the
// title and status line show around rotations and failed loads.

#include "app/FrameCatalogue.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/FrameCommands.h"
#include "app/ui/MainWindow.h"
#include "app/ui/StatusPanel.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/PanWindow.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "support/TestSupport.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// Scripted prompts that also note what the status line said while each box was up.
class WatchingPrompts : public ScriptedPrompts {
 public:
  explicit WatchingPrompts(std::function<QString()> status) : status_(std::move(status)), previous_(&prompts()) {
    setPrompts(this);
  }
  ~WatchingPrompts() override { setPrompts(previous_); }
  Answer message(const MessageRequest& request) override {
    statusWhileShown << status_();
    return ScriptedPrompts::message(request);
  }
  QStringList statusWhileShown;

 private:
  std::function<QString()> status_;
  Prompts* previous_ = nullptr;
};

class FrameControls : public ::testing::Test {
 protected:
  void SetUp() override { settings = std::make_unique<SettingsStore>(dir.file("settings.ini")); }
  void start() {
    frame = std::make_unique<MainWindow>(*settings);
    frame->show();
    ASSERT_TRUE(frame->startupSequence(QString()));
    // A 1280 pixel wide frame, whatever the (offscreen) screen is.
    frame->setWindowState(Qt::WindowNoState);
    frame->resize(1280, 800);
    QApplication::processEvents();
  }
  void TearDown() override {
    frame.reset();
    HelpViewer::quit();
  }
  QString makeImage(const QString& name, int width = 300, int height = 2000) {
    const QString path = dir.file(name);
    imageio::save(test::patternRaster(width, height, 1, 200), path, FileFormat::TiffG4, 1);
    return path;
  }
  void openFiles(const QStringList& paths) {
    ws().setFolder(QString());
    ws().fillCrd(paths);
    ws().waitForSetLoad();  // commands wait until the set has loaded
  }
  void click(const char* id) { tools().action(id)->trigger(); }
  ToolCatalogue& tools() { return frame->tools(); }
  ImageWorkspace& ws() { return *frame->workspace(); }
  QString status() const { return frame->statusPanel()->caption(); }

  test::TempFolder dir;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<MainWindow> frame;
};

}  // namespace

TEST_F(FrameControls, F1GivesTheTopicOfTheFocusedWindowBeforeAnyShortcut) {
  ScopedScriptedPrompts prompts;
  start();
  openFiles({makeImage("a.tif")});
  // An F1 shortcut of the window (and a control shortcut to show shortcuts work here).
  int f1Shortcut = 0, f2Shortcut = 0;
  auto* f1 = new QAction(frame.get());
  f1->setShortcut(Qt::Key_F1);
  QObject::connect(f1, &QAction::triggered, [&] { ++f1Shortcut; });
  auto* f2 = new QAction(frame.get());
  f2->setShortcut(Qt::Key_F2);
  QObject::connect(f2, &QAction::triggered, [&] { ++f2Shortcut; });
  frame->addActions({f1, f2});
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

  ImagePane* pane = ws().currentPane();
  pane->setFocus();
  QTest::keyClick(pane, Qt::Key_F2);
  ASSERT_EQ(f2Shortcut, 1);
  QTest::keyClick(pane, Qt::Key_F1);
  EXPECT_EQ(f1Shortcut, 0);
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpTopics::topicUrl(1073)) << "a pane is the workspace";
  // The container the panes stand in keeps a topic of its own.
  ASSERT_NE(ws().findChild<QWidget*>("el"), nullptr);
  EXPECT_EQ(HelpContext::contextIdOf(ws().findChild<QWidget*>("el")), 1006);

  click("ID_ViewPanWindow");
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  pane->setFocus();
  QTest::keyClick(pane, Qt::Key_F1);
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpTopics::topicUrl(1040)) << "pan window tool pressed";
  click("ID_ViewPanWindow");

  // A toolbar field of the frame gives the frame's topic.
  QWidget* zoom = tools().toolBar(kMainToolBar)->widgetForAction(tools().action("ID_ZoomList"));
  ASSERT_NE(zoom, nullptr);
  QComboBox* combo = zoom->findChild<QComboBox*>();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_F1);
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpTopics::topicUrl(1007));
  EXPECT_EQ(f1Shortcut, 0);
}

TEST_F(FrameControls, ClosingThePanWindowWithItsCloseBoxReleasesEverything) {
  ScopedScriptedPrompts prompts;
  start();
  openFiles({makeImage("a.tif")});
  click("ID_ViewPanWindow");
  ASSERT_TRUE(ws().currentPane()->panWinShown());
  EXPECT_FALSE(tools().isEnabled("ID_Save"));
  ws().currentPane()->panWindow()->move(40, 60);
  ws().currentPane()->panWindow()->close();  // what the close box does
  EXPECT_EQ(tools().state("ID_ViewPanWindow"), 0);
  EXPECT_EQ(tools().tooltip("ID_ViewPanWindow"), "Show Pan Window");
  for (const char* id : {"ID_Save", "ID_SaveAs", "ID_Rotate", "ID_ZoomList", "ID_Toolsmn", "ID_Viewmn", "ID_OptionsMN",
                         "ID_ViewPanWindow"})
    EXPECT_TRUE(tools().isEnabled(id)) << id;
  EXPECT_EQ(settings->get("PanWinPosition"), "40|60");
  // The tool shows it again, and releasing the tool still closes it.
  click("ID_ViewPanWindow");
  EXPECT_TRUE(ws().currentPane()->panWinShown());
  click("ID_ViewPanWindow");
  EXPECT_FALSE(ws().currentPane()->panWinShown());
  EXPECT_TRUE(tools().isEnabled("ID_Save"));
}

TEST_F(FrameControls, AboutOpensOnceAndTakesTheFocus) {
  ScopedScriptedPrompts prompts;
  start();
  click("ID_About");
  click("ID_About");
  int shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<AboutWindow*>(w) && w->isVisible()) ++shown;
  EXPECT_EQ(shown, 1);
  AboutWindow* about = frame->aboutWindow();
  ASSERT_NE(about, nullptr);
  // The window system activates it a moment after it asked.
  for (int i = 0; i < 100 && QApplication::activeWindow() != about; ++i) QTest::qWait(10);
  EXPECT_EQ(QApplication::activeWindow(), about);
  EXPECT_EQ(QApplication::focusWidget(), about->findChild<QPushButton*>("okButton"));
  about->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->aboutWindow(), nullptr);
  click("ID_About");
  EXPECT_NE(frame->aboutWindow(), nullptr) << "a new one opens after the old one closed";
}

TEST_F(FrameControls, EveryToolIsReachableAt1280PixelsWithIcons) {
  ScopedScriptedPrompts prompts;
  start();
  openFiles({makeImage("a.tif"), makeImage("b.tif")});  // the two-image tools show too
  click("ID_Values");
  emit tools().selectionChanged("ID_Curve", 0);  // the scale fields show
  QApplication::processEvents();
  ASSERT_EQ(frame->width(), 1280);
  QList<int> rows;
  for (const QString& name : tools().toolBarNames()) {
    QToolBar* bar = tools().toolBar(name);
    ASSERT_TRUE(bar->isVisible()) << name.toStdString();
    rows << bar->y();
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!more || !more->isVisible()) << name.toStdString() << " has an overflow arrow";
    bool lastWasSeparator = true;
    QAction* lastShown = nullptr;
    for (QAction* a : bar->actions()) {
      if (!a->isVisible()) continue;
      EXPECT_FALSE(a->isSeparator() && lastWasSeparator) << name.toStdString() << ": separator without a tool before it";
      lastWasSeparator = a->isSeparator();
      lastShown = a;
      if (a->isSeparator()) continue;
      QWidget* w = bar->widgetForAction(a);
      ASSERT_NE(w, nullptr) << a->objectName().toStdString();
      EXPECT_TRUE(w->isVisible() && bar->rect().contains(w->geometry())) << a->objectName().toStdString();
      const ToolSpec* spec = tools().toolSpec(a->objectName());
      if (spec->kind == ToolKind::Button || spec->kind == ToolKind::StateButton)
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString() << " has no icon";
    }
    EXPECT_TRUE(lastShown && !lastShown->isSeparator()) << name.toStdString() << " ends in a separator";
  }
  ASSERT_EQ(rows.size(), 3);
  EXPECT_LT(rows[0], rows[1]);
  EXPECT_LT(rows[1], rows[2]) << "each toolbar has a row of its own";
  for (const char* id : {"ID_annLine", "ID_BurnInAnnos", "ID_ScaleLeft", "ID_LogLin"})
    EXPECT_TRUE(tools().isVisible(id)) << id;
}

TEST_F(FrameControls, ALongScalesFileFillsTheCurveList) {
  ScopedScriptedPrompts prompts;
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "Curve " + QByteArray::number(i) + "|0|150|0|2.5|0\r\n";
  test::writeBytes(programFile(ProgramFile::Scales), text);
  start();
  QFile::remove(programFile(ProgramFile::Scales));
  openFiles({makeImage("a.tif")});
  click("ID_Values");
  ASSERT_EQ(tools().itemCount("ID_Curve"), 20000);
  EXPECT_EQ(tools().items("ID_Curve").last(), "Curve 19999");
  QWidget* field = tools().toolBar(kCurveValuesToolBar)->widgetForAction(tools().action("ID_Curve"));
  ASSERT_NE(field, nullptr);
  QComboBox* combo = field->findChild<QComboBox*>();
  ASSERT_EQ(combo->count(), 20000);
  EXPECT_EQ(combo->itemText(12345), "Curve 12345");
  EXPECT_EQ(combo->currentIndex(), -1);
  tools().addItem("ID_Curve", "One more");
  EXPECT_EQ(combo->count(), 20001);
  EXPECT_EQ(combo->currentIndex(), -1) << "adding an item selects nothing";
}

TEST_F(FrameControls, StatusLineFollowsARotation) {
  ScopedScriptedPrompts prompts;
  start();
  openFiles({makeImage("a.tif", 300, 2000)});
  EXPECT_TRUE(status().contains(" 300 W x 2000 H (dots)")) << status().toStdString();
  click("ID_Rotate");
  EXPECT_TRUE(status().contains(" 2000 W x 300 H (dots)")) << status().toStdString();
}

TEST_F(FrameControls, AFailedLoadLeavesNoPathInTheTitleAndNoEscHintUnderTheBox) {
  WatchingPrompts prompts([this] { return status(); });
  start();
  const QString missing = dir.file("missing.tif");
  openFiles({missing});
  ASSERT_EQ(prompts.titles(), QStringList({"File Opening Error"}));
  EXPECT_FALSE(prompts.statusWhileShown[0].contains("ESC")) << prompts.statusWhileShown[0].toStdString();
  EXPECT_EQ(frame->windowTitle(), "Tarvek Quorlex");

  const QString good = makeImage("good.tif");
  openFiles({good});
  EXPECT_EQ(frame->windowTitle(), "Tarvek Quorlex : " + good);
  prompts.clear();
  prompts.statusWhileShown.clear();
  ws().DoAddImageToList(missing, 0);  // replaces the current image
  ASSERT_EQ(prompts.titles().size(), 1);
  EXPECT_FALSE(prompts.statusWhileShown[0].contains("ESC"));
  EXPECT_EQ(frame->windowTitle(), "Tarvek Quorlex");
}

// Without an image nothing offers what needs one: saving all images and scrolling by depth
// wait for two images; Zoom Quality, which does nothing, is not on the toolbar.
TEST_F(FrameControls, ToolsThatNeedImagesWaitForThem) {
  ScopedScriptedPrompts prompts;
  start();
  auto offered = [this](const char* id) { return tools().isVisible(id) && tools().isEnabled(id); };
  for (const char* id : {"ID_SaveAllAs", "ID_ScrollByDepth", "ID_ScrollLock"}) EXPECT_FALSE(offered(id)) << id;
  for (const QString& name : tools().toolBarNames())
    for (QAction* a : tools().toolBar(name)->actions())
      if (a->isVisible() && !a->isSeparator())
        EXPECT_TRUE(frame->commands().isWired(a->objectName())) << a->objectName().toStdString();
  // The menu entry, were it reached, asks nothing and writes nothing.
  click("ID_SaveAllAs");
  EXPECT_TRUE(prompts.records().isEmpty());

  openFiles({makeImage("a.tif")});
  for (const char* id : {"ID_SaveAllAs", "ID_ScrollByDepth"}) EXPECT_FALSE(offered(id)) << id;
  openFiles({makeImage("a.tif"), makeImage("b.tif")});
  for (const char* id : {"ID_SaveAllAs", "ID_ScrollByDepth", "ID_ScrollLock"}) EXPECT_TRUE(offered(id)) << id;
  click("ID_New");
  for (const char* id : {"ID_SaveAllAs", "ID_ScrollByDepth", "ID_ScrollLock"}) EXPECT_FALSE(offered(id)) << id;
}

// The pan window opens beside the workspace, not over the menus and tools, at a size the
// image can be seen in; its place and size are kept for the next time.
TEST_F(FrameControls, PanWindowOpensBesideTheWorkspaceAndKeepsItsPlace) {
  ScopedScriptedPrompts prompts;
  start();
  openFiles({makeImage("a.tif", 300, 6000)});
  click("ID_ViewPanWindow");
  PanWindow* pan = ws().currentPane()->panWindow();
  ASSERT_TRUE(pan && pan->isVisible());
  const QRect workspace(ws().mapToGlobal(QPoint(0, 0)), ws().size());
  const QRect screen = frame->screen()->availableGeometry();
  EXPECT_GE(pan->width(), 160);
  EXPECT_GE(pan->height(), qMin(workspace.height(), screen.height()) / 2);
  EXPECT_TRUE(screen.contains(pan->geometry()));
  EXPECT_FALSE(pan->geometry().contains(frame->mapToGlobal(QPoint(5, 5)))) << "not over the menus";
  EXPECT_GE(pan->geometry().right(), qMin(workspace.right(), screen.right()) - 60) << "at the workspace's side";

  // Moved and resized by the user, closed with the tool: the same place next time.
  const QRect moved(screen.left() + 40, screen.top() + 60, 200, 300);
  pan->setGeometry(moved);
  click("ID_ViewPanWindow");
  EXPECT_FALSE(pan->isVisible());
  EXPECT_FALSE(settings->getSetting(Section::WindowSize, "pan_window").isEmpty());
  click("ID_ViewPanWindow");
  pan = ws().currentPane()->panWindow();
  EXPECT_EQ(pan->geometry(), moved);
  // Closed with its close box: kept as well, in a new session too.
  const QRect again(screen.left() + 70, screen.top() + 80, 180, 320);
  pan->setGeometry(again);
  pan->close();
  frame.reset();
  start();
  openFiles({makeImage("b.tif", 300, 6000)});
  click("ID_ViewPanWindow");
  EXPECT_EQ(ws().currentPane()->panWindow()->geometry(), again);
}

// F1 in a modal window of the frame brings its topic up above that window, usable while
// it is open, and still open after it closed.
TEST_F(FrameControls, HelpFromAModalWindowComesUpAboveIt) {
  ScopedScriptedPrompts prompts;
  start();
  openFiles({makeImage("a.tif")});
  const struct {
    const char* tool;
    int topic;
  } cases[] = {{"ID_Preferences", 1042}, {"ID_PROP", 1013}};
  for (const auto& c : cases) {
    HelpViewer::quit();
    QWidget* modal = nullptr;
    QWidget* standsOn = nullptr;
    bool blocked = true;
    QTimer::singleShot(0, [&] {
      modal = QApplication::activeModalWidget();
      if (!modal) return;
      QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
      QTest::keyClick(target, Qt::Key_F1);
      if (HelpViewer::isRunning()) {
        HelpViewer* viewer = HelpViewer::instance();
        standsOn = viewer->parentWidget();
        // Not blocked by the modal window: a window of it.
        blocked = !(viewer->windowHandle() && modal->windowHandle() &&
                    viewer->windowHandle()->transientParent() == modal->windowHandle());
      }
      modal->close();
    });
    click(c.tool);
    ASSERT_NE(modal, nullptr) << c.tool;
    ASSERT_TRUE(HelpViewer::isRunning()) << c.tool;
    EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpTopics::topicUrl(c.topic)) << c.tool;
    EXPECT_EQ(standsOn, modal) << c.tool;
    EXPECT_FALSE(blocked) << c.tool;
    EXPECT_TRUE(HelpViewer::instance()->isVisible()) << c.tool << ": stays open after the window closed";
    EXPECT_EQ(HelpViewer::instance()->parentWidget(), nullptr) << c.tool;
  }
}

// F1 in the Digitize Curve window gives its own topic.
TEST_F(FrameControls, DigitizeCurveHasItsOwnHelpTopic) {
  ScopedScriptedPrompts prompts;
  start();
  const QString path = dir.file("log.tif");
  imageio::SaveOptions options;
  options.comments[1] = "100.00^0.00^1900.00^180.00";
  imageio::save(test::patternRaster(300, 2000, 1, 200), path, FileFormat::TiffG4, 1, options);
  openFiles({path});
  click("ID_Digitize");
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "Digitize Curve") window = w;
  ASSERT_NE(window, nullptr) << prompts.texts().join("; ").toStdString();
  QWidget* field = window->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  QTest::keyClick(field, Qt::Key_F1);
  ASSERT_TRUE(HelpViewer::isRunning());
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpTopics::topicUrl(HelpId::Digitize));
  window->close();
}
