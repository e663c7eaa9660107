#pragma once
// The program's help window: a contents list beside the page, with back and forward.
// One instance at a time, created on first use; the frame quits it when it closes.

#include "platform/help/HelpTopics.h"

#include <QUrl>
#include <QWidget>

class QAction;
class QListWidget;
class QTextBrowser;

namespace qx {

class HelpViewer : public QWidget {
  Q_OBJECT

 public:
  // The viewer, created (hidden) when none exists.
  static HelpViewer* instance();
  // True while a viewer exists.
  static bool isRunning();
  // Closes and destroys the viewer, when there is one.
  static void quit();

  static QUrl topicUrl(int contextId) { return HelpTopics::topicUrl(contextId); }
  static QList<int> knownContextIds() { return HelpTopics::knownContextIds(); }

  // Show the contents page, or the topic of a context id (the contents for an id without
  // a topic), and bring the window to the front. While a modal window is up the viewer
  // stands on it (above it, and not blocked by it); when that window goes, the viewer
  // stays open on its own.
  void showContents();
  void showTopic(int contextId);
  void showUrl(const QUrl& url);

  QUrl currentUrl() const;
  QTextBrowser* browser() const { return browser_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes the viewer a window of its own or of the given window, keeping it shown where
  // it was.
  void standOn(QWidget* owner);
  explicit HelpViewer(QWidget* parent = nullptr);
  ~HelpViewer() override;
  void pageChanged(const QUrl& url);

  QListWidget* contents_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
};

}  // namespace qx
