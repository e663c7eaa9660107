#include "platform/help/HelpContext.h"
#include "platform/help/HelpViewer.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace qx;

namespace {

class HelpViewerTest : public ::testing::Test {
 protected:
  void TearDown() override { HelpViewer::quit(); }
};

void pressF1(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

}  // namespace

TEST_F(HelpViewerTest, ShowTopicOpensItsPageAndAnchor) {
  EXPECT_FALSE(HelpViewer::isRunning());
  for (int id : HelpViewer::knownContextIds()) {
    HelpViewer* viewer = HelpViewer::instance();
    viewer->showTopic(id);
    EXPECT_TRUE(viewer->isVisible()) << id;
    EXPECT_EQ(viewer->currentUrl(), HelpViewer::topicUrl(id)) << id;
    EXPECT_FALSE(viewer->browser()->toPlainText().isEmpty()) << id;
  }
  EXPECT_EQ(HelpViewer::instance(), HelpViewer::instance()) << "one viewer at a time";
}

TEST_F(HelpViewerTest, ContentsAndUnknownIds) {
  HelpViewer* viewer = HelpViewer::instance();
  viewer->showContents();
  EXPECT_EQ(viewer->currentUrl(), HelpTopics::contentsUrl());
  viewer->showTopic(1073);
  viewer->showTopic(4242);
  EXPECT_EQ(viewer->currentUrl(), HelpTopics::contentsUrl());
}

TEST_F(HelpViewerTest, BackAndForwardAndContentsList) {
  HelpViewer* viewer = HelpViewer::instance();
  viewer->showTopic(1073);
  viewer->showTopic(1111);
  auto* list = viewer->findChild<QListWidget*>(QStringLiteral("helpContents"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toUrl(), HelpViewer::topicUrl(1111));

  viewer->browser()->backward();
  EXPECT_EQ(viewer->currentUrl(), HelpViewer::topicUrl(1073));
  EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toUrl().fileName(), "workspace.html");
  viewer->browser()->forward();
  EXPECT_EQ(viewer->currentUrl(), HelpViewer::topicUrl(1111));

  emit list->itemClicked(list->item(2));
  EXPECT_EQ(viewer->currentUrl(), list->item(2)->data(Qt::UserRole).toUrl());
}

TEST_F(HelpViewerTest, QuitClosesAndDestroysTheViewer) {
  QPointer<HelpViewer> viewer = HelpViewer::instance();
  viewer->showTopic(1007);
  ASSERT_TRUE(viewer->isVisible());
  HelpViewer::quit();
  EXPECT_TRUE(viewer.isNull());
  EXPECT_FALSE(HelpViewer::isRunning());
  HelpViewer::quit();  // nothing to quit: no effect
  // A later help call opens a new viewer.
  HelpViewer::instance()->showTopic(1060);
  EXPECT_TRUE(HelpViewer::instance()->isVisible());
}

TEST_F(HelpViewerTest, F1OpensTheContextOfTheNearestWindow) {
  HelpContext::installF1Handler();
  QWidget window;
  auto* field = new QWidget(&window);
  auto* panel = new QWidget(&window);
  auto* inPanel = new QWidget(panel);
  HelpContext::setHelpContext(&window, 1073);
  HelpContext::setHelpContext(panel, 1006);
  EXPECT_EQ(HelpContext::contextIdOf(field), 1073);
  EXPECT_EQ(HelpContext::contextIdOf(inPanel), 1006);

  pressF1(field);
  ASSERT_TRUE(HelpViewer::isRunning());
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpViewer::topicUrl(1073));
  pressF1(inPanel);
  EXPECT_EQ(HelpViewer::instance()->currentUrl(), HelpViewer::topicUrl(1006));

  // A window without a context id leaves F1 alone.
  HelpViewer::quit();
  QWidget other;
  pressF1(&other);
  EXPECT_FALSE(HelpViewer::isRunning());
  EXPECT_EQ(HelpContext::contextIdOf(&other), 0);
}

// Help asked for from a modal window comes up on that window: a window of it, so above it
// and not blocked by it. When the modal window closes (or goes away) the viewer stays
// open on its own, or on the modal window under it.
TEST_F(HelpViewerTest, HelpFromAModalWindowStandsOnItAndOutlivesIt) {
  HelpContext::installF1Handler();
  QWidget frame;
  HelpContext::setHelpContext(&frame, 1007);
  frame.show();
  pressF1(&frame);  // a viewer already open on its own
  HelpViewer* viewer = HelpViewer::instance();
  EXPECT_EQ(viewer->parentWidget(), nullptr);

  auto* outer = new QDialog(&frame);
  HelpContext::setHelpContext(outer, 1042);
  outer->setWindowModality(Qt::ApplicationModal);
  outer->show();
  auto* inner = new QDialog(outer);
  HelpContext::setHelpContext(inner, 1013);
  inner->setWindowModality(Qt::ApplicationModal);
  inner->show();
  ASSERT_EQ(QApplication::activeModalWidget(), inner);
  pressF1(inner);
  ASSERT_TRUE(HelpViewer::isRunning());
  EXPECT_EQ(HelpViewer::instance(), viewer);
  EXPECT_EQ(viewer->currentUrl(), HelpViewer::topicUrl(1013));
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->isWindow());
  EXPECT_EQ(viewer->parentWidget(), inner);
  ASSERT_NE(viewer->windowHandle(), nullptr);
  EXPECT_EQ(viewer->windowHandle()->transientParent(), inner->windowHandle());

  // The inner dialog is deleted: the viewer moves to the dialog under it.
  delete inner;
  ASSERT_TRUE(HelpViewer::isRunning());
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->parentWidget(), outer);
  EXPECT_EQ(viewer->currentUrl(), HelpViewer::topicUrl(1013));

  // The last dialog closes: the viewer stays, a window of its own.
  outer->close();
  ASSERT_TRUE(HelpViewer::isRunning());
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->parentWidget(), nullptr);
  delete outer;
  EXPECT_TRUE(HelpViewer::isRunning());

  // A window kept on top that asks for help gets the viewer above it too.
  QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  HelpContext::setHelpContext(&onTop, 1028);
  onTop.show();
  onTop.activateWindow();
  for (int i = 0; i < 200 && QApplication::activeWindow() != &onTop; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(QApplication::activeWindow(), &onTop);
  pressF1(&onTop);
  EXPECT_EQ(viewer->currentUrl(), HelpViewer::topicUrl(1028));
  EXPECT_EQ(viewer->parentWidget(), &onTop);
  onTop.hide();
  EXPECT_EQ(viewer->parentWidget(), nullptr);
  EXPECT_TRUE(viewer->isVisible());
}
