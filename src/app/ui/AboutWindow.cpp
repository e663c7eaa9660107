/*
 * Builds the borderless About box from centred labels and an OK button in a fixed-size vertical
 * layout. Each time it is shown, it is centred on its screen and raised, with the focus on OK. The
 * version label comes from the application version string, read as up to three numbers. A
 * two-pixel frame in the frame colour is painted over the dialog's own drawing.
 */
#include "app/ui/AboutWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

namespace {

const QColor kFrameColour(0, 51, 102);

QLabel* makeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

}  // namespace

// A dialog of its parent: kept out of the task bar as the parent's transient window, and
// unlike a tool window it takes the keyboard focus when it opens.
AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("flash"));
  setWindowTitle(QStringLiteral("About Quorlex"));
  // Deleted when closed, so each opening builds a new window, and non-modal, so the frame stays
  // usable.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);

  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  // Without auto-fill, the white Window colour would not be painted behind the labels.
  setAutoFillBackground(true);

  QFont nameFont(QStringLiteral("Arial"));
  nameFont.setPointSizeF(36);
  nameFont.setBold(true);
  QFont descriptionFont(QStringLiteral("Arial Narrow"));
  descriptionFont.setStretch(QFont::Condensed);
  descriptionFont.setPointSizeF(15.75);
  QFont textFont(QStringLiteral("Arial"));
  textFont.setPointSizeF(10);

  auto* name = makeLabel(QStringLiteral("productName"), QStringLiteral("Quorlex"), nameFont, this);
  QPalette namePalette = name->palette();
  namePalette.setColor(QPalette::WindowText, kFrameColour);
  // Only the name label gets the frame colour; the other labels keep the palette's black text.
  name->setPalette(namePalette);
  auto* description = makeLabel(QStringLiteral("description"),
                                QStringLiteral("Viewer and editor for raster well-log images"), descriptionFont, this);
  auto* version = makeLabel(QStringLiteral("version"), currentVersionLine(), textFont, this);
  auto* maker = makeLabel(QStringLiteral("maker"), QStringLiteral("Tarvek"), textFont, this);
  auto* credits = makeLabel(QStringLiteral("credits"),
                            QStringLiteral("Imaging by libtiff, libjpeg-turbo and Qt"), textFont, this);

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(36, 24, 36, 20);
  layout->setSpacing(6);
  layout->addWidget(name);
  layout->addWidget(description);
  layout->addSpacing(14);
  layout->addWidget(version);
  layout->addWidget(maker);
  layout->addWidget(credits);
  layout->addSpacing(14);
  layout->addLayout(buttons);
  // The dialog takes exactly its layout's size hint, so it cannot be resized, and centring uses
  // that size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ok->setFocus();
}

QString AboutWindow::versionLine(int major, int minor, int revision) {
  return QStringLiteral("Ver  %1.%2.%3 ").arg(major).arg(minor).arg(revision);
}

QString AboutWindow::currentVersionLine() {
  QString version = QCoreApplication::applicationVersion().trimmed();
  // Missing or non-numeric parts become 0, because toInt returns 0 on failure: "2.5" gives "Ver
  // 2.5.0 ".
  if (version.isEmpty()) version = QStringLiteral("1.0.0");
  const QStringList parts = version.split(QLatin1Char('.'));
  return versionLine(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
}

void AboutWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base show, so the window already has its screen, and is followed by
  // bringForward so the focus lands on OK.
  centreOnScreen();
  bringForward();
}

void AboutWindow::bringForward() {
  raise();
  activateWindow();
  // The button is found by its object name because no field holds it.
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("okButton"))) ok->setFocus(Qt::ActiveWindowFocusReason);
}

void AboutWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(QPen(kFrameColour, 2));
  // The rectangle is inset by one pixel so that the 2-pixel pen, centred on the edge, stays inside
  // the widget.
  painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void AboutWindow::centreOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // adjustSize comes first so that rect() holds the final size before the centre offset is taken;
  // with no screen at all, the position is left as it is.
  adjustSize();
  move(screen->geometry().center() - rect().center());
}

}  // namespace qx
