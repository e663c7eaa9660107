/*
 * Checks the about window: the version line built from numbers and from the application version
 * string, the labels, fonts, palette and OK button, that it opens centred, and that OK and Esc
 * both close and destroy it.
 */
#include "app/ui/AboutWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// A missing label gives a text no expectation matches, so the failure shows as a readable mismatch
// rather than a crash.
QString labelText(const QWidget* w, const char* name) {
  const auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<missing>");
}

// With no event loop running, deferred deletions happen only when these posted events are sent.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(AboutWindow, VersionLine) {
  EXPECT_EQ(AboutWindow::versionLine(1, 0, 37), "Ver  1.0.37 ");
  EXPECT_EQ(AboutWindow::versionLine(12, 3, 0), "Ver  12.3.0 ");

  // Empty or non-numeric parts become 0, missing parts are filled with 0 and parts past the third
  // are dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"1.0.37", "Ver  1.0.37 "}, {"", "Ver  1.0.0 "}, {"2", "Ver  2.0.0 "},
      {"3.4", "Ver  3.4.0 "},     {"5.6.7.8", "Ver  5.6.7 "}, {"x.1.2", "Ver  0.1.2 "},
  };
  // The application version is global, so it is restored for the tests that follow.
  const QString saved = QCoreApplication::applicationVersion();
  for (const auto& [version, line] : cases) {
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    EXPECT_EQ(AboutWindow::currentVersionLine(), line) << version;
  }
  QCoreApplication::setApplicationVersion(saved);
}

TEST(AboutWindow, ShowsNameVersionAndCredits) {
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.37"));
  AboutWindow about;
  EXPECT_EQ(about.objectName(), "flash");
  EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(about.isModal());
  EXPECT_EQ(labelText(&about, "productName"), "Quorlex");
  EXPECT_EQ(labelText(&about, "version"), "Ver  1.0.37 ");
  EXPECT_TRUE(labelText(&about, "maker").contains("Tarvek"));
  EXPECT_TRUE(labelText(&about, "credits").contains("libtiff"));
  EXPECT_EQ(about.findChild<QLabel*>("productName")->font().family(), "Arial");
  EXPECT_EQ(about.findChild<QLabel*>("productName")->font().pointSizeF(), 36);
  EXPECT_EQ(about.findChild<QLabel*>("description")->font().pointSizeF(), 15.75);
  EXPECT_EQ(about.findChild<QLabel*>("description")->font().stretch(), QFont::Condensed);
  EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
  auto* ok = about.findChild<QPushButton*>("okButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "&OK");
  EXPECT_TRUE(ok->isDefault());
  QCoreApplication::setApplicationVersion(QString());
}

TEST(AboutWindow, OpensCentredOnTheScreen) {
  QPointer<AboutWindow> about = new AboutWindow;
  about->show();
  const QRect screen = about->screen()->geometry();
  // Two pixels of slack allow for rounding when centring.
  EXPECT_LE((about->frameGeometry().center() - screen.center()).manhattanLength(), 2);
  about->close();
  flushDeletes();
}

TEST(AboutWindow, ClosesWithOkAndWithEsc) {
  for (bool useEsc : {false, true}) {
    QPointer<AboutWindow> about = new AboutWindow;
    about->show();
    ASSERT_TRUE(about->isVisible());
    if (useEsc) {
      // The key goes to the focused OK button first, as a real key press would.
      QWidget* target = about->focusWidget() ? about->focusWidget() : about.data();
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(target, &esc);
    } else {
      about->findChild<QPushButton*>("okButton")->click();
    }
    // The window may already be gone by now, so it is checked only while it still exists.
    if (about) {
      EXPECT_FALSE(about->isVisible()) << (useEsc ? "Esc" : "OK");
    }
    flushDeletes();
    // The null QPointer shows the window was deleted once the posted deletions ran.
    EXPECT_TRUE(about.isNull()) << (useEsc ? "Esc" : "OK") << ": the window is destroyed when closed";
  }
}
