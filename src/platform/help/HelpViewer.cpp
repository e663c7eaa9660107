/*
 * Builds the single help window, with a contents list beside a QTextBrowser and back, forward and
 * contents actions. instance creates the viewer on demand and keeps it in a QPointer. showContents
 * and showTopic both go through showUrl. showUrl finds a modal or stay-on-top window that is up
 * and re-parents the viewer onto it with standOn. An event filter on that owner moves the viewer
 * on when the owner hides. Each page change updates the selected contents entry and the window
 * title.
 */
#include "platform/help/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qx {

namespace {

// The QPointer turns null when the viewer is deleted, so instance and isRunning see its
// destruction wherever it happens.
QPointer<HelpViewer> theViewer;

// Set as the document's default style sheet, so it applies to every page the browser loads.
const char* kPageStyle =
    "body { font-family: sans-serif; }"
    "h1 { color: #003366; font-size: x-large; }"
    "h2 { color: #003366; font-size: large; margin-top: 14px; }"
    "h3 { color: #003366; }"
    "td, th { padding: 3px; }"
    "th { background-color: #dde6ee; text-align: left; }"
    "p.note { background-color: #fff8d0; }"
    "span.ui { font-weight: bold; }";

// Drops the anchor, because the contents entries hold page URLs without a fragment.
QUrl pageOf(QUrl url) {
  url.setFragment(QString());
  return url;
}

}  // namespace

HelpViewer* HelpViewer::instance() {
  if (!theViewer) theViewer = new HelpViewer;
  return theViewer;
}

bool HelpViewer::isRunning() { return !theViewer.isNull(); }

void HelpViewer::quit() {
  if (!theViewer) return;
  HelpViewer* viewer = theViewer;
  // Cleared before close and delete, so a call to instance during the teardown creates a new
  // viewer instead of returning the dying one.
  theViewer = nullptr;
  viewer->close();
  delete viewer;
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("helpViewer"));
  setWindowTitle(tr("Quorlex Help"));

  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* home = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("&Contents"));
  back_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"));
  forward_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"));
  back_->setShortcut(QKeySequence::Back);
  forward_->setShortcut(QKeySequence::Forward);
  // Both actions start disabled and are later switched by the browser's backwardAvailable and
  // forwardAvailable signals.
  back_->setEnabled(false);
  forward_->setEnabled(false);

  contents_ = new QListWidget;
  contents_->setObjectName(QStringLiteral("helpContents"));
  for (const auto& entry : HelpTopics::contents()) {
    auto* item = new QListWidgetItem(entry.title, contents_);
    // The page URL is kept in Qt::UserRole, where the two item handlers and pageChanged read it.
    item->setData(Qt::UserRole, entry.url);
  }

  browser_ = new QTextBrowser;
  browser_->setObjectName(QStringLiteral("helpPage"));
  browser_->setOpenExternalLinks(true);
  browser_->document()->setDefaultStyleSheet(QString::fromLatin1(kPageStyle));

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(contents_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 620});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar);
  layout->addWidget(splitter);

  connect(home, &QAction::triggered, this, &HelpViewer::showContents);
  connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::pageChanged);
  connect(contents_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { browser_->setSource(item->data(Qt::UserRole).toUrl()); });
  // Both a single click and activation (Enter or double click) open the page.
  connect(contents_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { browser_->setSource(item->data(Qt::UserRole).toUrl()); });

  resize(840, 640);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The window is shrunk to fit the screen's available area. Example: on an 800x600 area it
    // becomes 800x600.
    resize(std::min(840, area.width()), std::min(640, area.height()));
    move(area.center() - rect().center());
  }
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::showContents() { showUrl(HelpTopics::contentsUrl()); }

void HelpViewer::showTopic(int contextId) {
  const QUrl url = HelpTopics::topicUrl(contextId);
  showUrl(url.isEmpty() ? HelpTopics::contentsUrl() : url);
}

void HelpViewer::standOn(QWidget* owner) {
  if (parentWidget() == owner) return;
  // The filter comes off the old owner, so that owner's hide no longer moves the viewer.
  if (QWidget* old = parentWidget()) old->removeEventFilter(this);
  const bool wasShown = isVisible();
  // setParent hides the widget, so visibility, position and size are saved here and restored after
  // the change.
  const QPoint at = pos();  // the frame's corner, kept through the change
  const QSize size = this->size();
  // A window of the modal window is not blocked by it; as a dialog of that window the
  // window manager keeps it above it too.
  Qt::WindowFlags flags = (windowFlags() & ~Qt::WindowType_Mask) | (owner ? Qt::Dialog : Qt::Window);
  flags |= Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  setParent(owner, flags);
  if (owner) owner->installEventFilter(this);
  if (wasShown) {
    resize(size);
    move(at);
    show();
  }
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
  // The window the viewer stands on is hidden (closed, or deleted: a dialog hides first):
  // the viewer stays, on the next modal window still up or on its own.
  if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
    QWidget* next = nullptr;
    // Looks up from the owner's parent for a visible modal window to stand on next.
    for (QWidget* w = parentWidget()->parentWidget(); w && !next; w = w->parentWidget())
      if (w->isWindow() && w->windowModality() != Qt::NonModal && w->isVisible()) next = w->window();
    if (!next) {
      // Falls back to the application's active modal widget, unless that is the window that is
      // hiding.
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != watched && modal->isVisible()) next = modal;
    }
    // When no window is found, standOn(nullptr) makes the viewer a top-level window of its own
    // again.
    standOn(next);
  }
  return QWidget::eventFilter(watched, event);
}

void HelpViewer::showUrl(const QUrl& url) {
  // The window that asked: a modal window blocks every other window, and a window kept on
  // top would cover the viewer; either way the viewer stands on it.
  QWidget* asker = QApplication::activeModalWidget();
  if (!asker) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && (active->windowFlags() & Qt::WindowStaysOnTopHint)) asker = active;
  }
  if (asker && asker != this) standOn(asker);
  if (browser_->source() == url) {
    // Same page and anchor: scroll back to it, the user may have moved away.
    if (url.hasFragment()) browser_->scrollToAnchor(url.fragment());
  } else {
    browser_->setSource(url);
  }
  show();
  // A minimized viewer is restored so that the raise and activation below become visible.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

QUrl HelpViewer::currentUrl() const { return browser_->source(); }

void HelpViewer::pageChanged(const QUrl& url) {
  // Anchors are ignored, so workspace.html#pan-window still selects the entry for workspace.html.
  const QUrl page = pageOf(url);
  for (int i = 0; i < contents_->count(); ++i) {
    QListWidgetItem* item = contents_->item(i);
    if (item->data(Qt::UserRole).toUrl() == page) {
      // Blocks the list's signals, so selecting the item here sends no signal from the list.
      QSignalBlocker block(contents_);
      contents_->setCurrentItem(item);
      break;
    }
  }
  const QString title = browser_->documentTitle();
  setWindowTitle(title.isEmpty() ? tr("Quorlex Help") : tr("Quorlex Help - %1").arg(title));
}

void HelpViewer::keyPressEvent(QKeyEvent* event) {
  // F1 inside the viewer opens its own help and is not passed on.
  if (event->key() == Qt::Key_F1) {
    showTopic(HelpId::HelpOnHelp);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qx
