/*
 * A modal dialog edits the links table in a GridControl and mirrors the current row's link in a
 * line edit below it. The constructor places the window from stored twips, makes the defaults file
 * on a new installation, loads and cleans the table, and connects the grid's selection,
 * right-click and double-click signals. Text typed in the field reaches the table only through
 * storeLinkField, called on focus loss, Enter, OK and Go. done stores the current row and the
 * window's placement on each close, and opening a link goes through linkUrl and shellOpen.
 */
#include "prefs/ui/LinksWindow.h"

#include "platform/core/Prompts.h"
#include "platform/grid/GridControl.h"
#include "platform/help/HelpContext.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"
#include "prefs/WebLinks.h"
#include "prefs/ui/LinkOpener.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

namespace {
constexpr int kLinksHelpContext = 1075;
const QString kPlacementKey = QStringLiteral("link_window");

// Twips per pixel for the widget's screen, else the primary screen, else 96 dots per inch when no
// screen exists.
double screenTwips(const QWidget* w) {
  const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return twipsPerPixel(s ? s->logicalDotsPerInch() : 96);
}
}  // namespace

LinksWindow::LinksWindow(SettingsStore& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("links"));
  setWindowTitle(QStringLiteral("Tarvek www Links"));
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());

  wrd_ = new GridControl(this);
  wrd_->setObjectName(QStringLiteral("wrd"));
  lnkTxt_ = new QLineEdit(this);
  lnkTxt_->setObjectName(QStringLiteral("lnkTxt"));
  lnkTxt_->installEventFilter(this);

  auto makeButton = [this](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* cancelButton = makeButton(QStringLiteral("Cancel"));
  QPushButton* okButton = makeButton(QStringLiteral("&OK"));
  defaultsButton_ = makeButton(QStringLiteral("Defaults"));
  QPushButton* goButton = makeButton(QStringLiteral("&Go! "));
  connect(cancelButton, &QPushButton::clicked, this, &LinksWindow::cancel);
  connect(okButton, &QPushButton::clicked, this, &LinksWindow::ok);
  connect(defaultsButton_, &QPushButton::clicked, this, &LinksWindow::defaults);
  connect(goButton, &QPushButton::clicked, this, &LinksWindow::go);

  popup_ = new QMenu(this);
  popup_->addAction(QStringLiteral("&Go!"), this, &LinksWindow::openLink);
  popup_->addSeparator();
  popup_->addAction(QStringLiteral("&Add Link"), this, &LinksWindow::addLink);
  popup_->addAction(QStringLiteral("&Delete Link"), this, &LinksWindow::deleteLink);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(goButton);
  buttons->addStretch(1);
  buttons->addWidget(defaultsButton_);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wrd_, 1);
  layout->addWidget(lnkTxt_);
  layout->addLayout(buttons);

  HelpContext::setHelpContext(this, kLinksHelpContext);

  // Placement: as stored, else normal and centred on the work area.
  resize(480, 360);
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const double tpp = screenTwips(this);
  bool placed = false;
  if (screen) {
    const QRect area = screen->availableGeometry();
    // The stored placement is in twips, and the work area is passed in twips too; a Normal
    // rectangle is divided back into pixels.
    const WindowPlacement p = placementFromText(settings_.getSetting(Section::WindowSize, kPlacementKey),
                                                int(area.width() * tpp), int(area.height() * tpp));
    if (p.action == WindowPlacement::Action::Normal) {
      setGeometry(QRect(int(p.rect.left() / tpp), int(p.rect.top() / tpp), int(p.rect.width() / tpp),
                        int(p.rect.height() / tpp)));
      placed = true;
    } else if (p.action == WindowPlacement::Action::Maximize) {
      setWindowState(Qt::WindowMaximized);
      placed = true;
    }
    // Any other stored action, including none stored, leaves the default size centred on the work
    // area.
    if (!placed) move(area.center() - rect().center());
  }

  // The defaults file is made before the Defaults button is shown or hidden, so a new installation
  // gets the button at once.
  ensureDefaultLinks();
  defaultsButton_->setVisible(QFile::exists(programFile(ProgramFile::LinksDefault)));
  loadLinksTable(wrd_->grid());
  // Row 1 is selected only when a data row is left after the incomplete rows are dropped.
  if (setupWrd(wrd_->grid()) > 0) wrd_->select(1, LinkCol::Description);
  wrd_->setColWidth(LinkCol::Description, 440);
  showCurrentLink();

  connect(wrd_, &GridControl::selChange, this, &LinksWindow::showCurrentLink);
  // Setting the key code to 0 swallows the key after the beep.
  connect(wrd_, &GridControl::keyDownEdit, this, [](int, int, int& keyCode, int shift) {
    if (keyCode == 13 && (shift & 2)) {  // Ctrl+Enter
      QApplication::beep();
      keyCode = 0;
    }
  });
  connect(wrd_, &GridControl::mouseDown, this, [this](int button, int, int, int) {
    // Button 2 is the right button; the row under the mouse is passed so that the menu acts on it.
    if (button == 2) showPopup(wrd_->mouseRow(), QCursor::pos());
  });
  connect(wrd_, &QAbstractItemView::doubleClicked, this, [this] { openLink(); });
}

bool LinksWindow::defaultsShown() const { return !defaultsButton_->isHidden(); }

int LinksWindow::currentDataRow() const {
  const int row = wrd_->row();
  // Gives -1 for the header row and for any row outside the table, so callers act only on data
  // rows.
  return row >= 1 && row < wrd_->rows() ? row : -1;
}

void LinksWindow::showCurrentLink() {
  const int row = currentDataRow();
  // The field is cleared when no data row is current.
  lnkTxt_->setText(row > 0 ? wrd_->text(row, LinkCol::Link) : QString());
}

void LinksWindow::storeLinkField() {
  const int row = currentDataRow();
  // Without a data row the field's text is dropped.
  if (row > 0) wrd_->setText(row, LinkCol::Link, lnkTxt_->text());
}

void LinksWindow::openLink() {
  const int row = currentDataRow();
  if (row < 0) return;
  const QUrl url = linkUrl(wrd_->text(row, LinkCol::Description), wrd_->text(row, LinkCol::Link));
  // An empty URL, from an empty link or the placeholder description, opens nothing.
  if (url.isEmpty()) return;
  // The wait cursor stays up while shellOpen runs, including any question or Open With window it
  // shows, and is restored whatever it returned.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shellOpen(url);
  QApplication::restoreOverrideCursor();
}

void LinksWindow::ok() {
  // The field's text is stored first when it has the focus, since saving and closing may come
  // before its focus-out; an open cell edit is then committed.
  if (lnkTxt_->hasFocus()) storeLinkField();
  if (wrd_->isEditing()) wrd_->finishEdit(true);
  QString error;
  if (!wrd_->saveGrid(programFile(ProgramFile::LinksTable), &error))
    prompts().inform(QStringLiteral("The links could not be saved: ") + error, QStringLiteral("Tarvek www Links"),
                     Icon::Warning);
  // The window closes even when saving failed, after the message.
  accept();
}

void LinksWindow::cancel() { reject(); }

void LinksWindow::go() {
  if (lnkTxt_->hasFocus()) storeLinkField();
  openLink();
  // Closes whether or not the link opened; done stores the row and placement, but the table itself
  // is written only by ok.
  accept();
}

void LinksWindow::defaults() {
  if (!QFile::exists(programFile(ProgramFile::LinksDefault))) return;
  if (prompts().ask(QStringLiteral("Do you want to replace all current links with a table of defaults? All current "
                                   "links will be lost."),
                    QStringLiteral("Please Confirm")) != Answer::Yes)
    return;
  // A confirmed but unreadable defaults file returns here; otherwise incomplete rows are dropped
  // and row 1 selected as at start.
  if (!loadDefaultLinks(wrd_->grid())) return;
  if (setupWrd(wrd_->grid()) > 0) wrd_->select(1, LinkCol::Description);
  showCurrentLink();
}

void LinksWindow::addLink() {
  const int row = currentDataRow();
  if (row < 0) return;
  // The new row takes the current row's index, so selecting that index selects the new link.
  if (!addLinkRow(wrd_->grid(), row)) return;
  wrd_->select(row, LinkCol::Description);
  lnkTxt_->setText(kNewLinkText);
  lnkTxt_->setFocus();
  lnkTxt_->selectAll();
}

void LinksWindow::deleteLink() {
  const int row = currentDataRow();
  if (row < 0) return;
  const QString text = QStringLiteral("Delete selected link\n\n") + wrd_->text(row, LinkCol::Description) +
                       QStringLiteral("\n\n") + wrd_->text(row, LinkCol::Link);
  if (prompts().ask(text, QStringLiteral("Please Confirm")) != Answer::Yes) return;
  wrd_->grid().removeItem(row);
  lnkTxt_->clear();
  if (wrd_->rows() > 1) {
    // The selection stays at the same index, or moves to the last row when the deleted one was
    // last: deleting row 5 of five data rows selects row 4. With no data row left the field stays
    // cleared.
    wrd_->select(qMin(row, wrd_->rows() - 1), LinkCol::Description);
    showCurrentLink();
  }
}

void LinksWindow::showPopup(int row, const QPoint& globalPos) {
  // A right click on the header or below the rows keeps the current selection, and the menu then
  // acts on that row.
  if (row >= 1 && row < wrd_->rows()) wrd_->select(row, LinkCol::Description);
  popup_->popup(globalPos);
}

bool LinksWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lnkTxt_) {
    if (event->type() == QEvent::FocusIn) {
      // Select-all is queued so that it runs after the focus change, and a click that gave the
      // focus, have been handled; handled earlier, the click would move the cursor and drop the
      // selection.
      QMetaObject::invokeMethod(lnkTxt_, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
      storeLinkField();
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        storeLinkField();
        // Enter stores the link into the current row and goes no further.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void LinksWindow::done(int result) {
  // accept and reject both end here, so every close stores the grid's current row as a number
  // under "link_row".
  settings_.save(QStringLiteral("link_row"), QString::number(wrd_->row()));
  const double tpp = screenTwips(this);
  const QRect g = geometry();
  // State 2 is maximized, 1 minimized and 0 normal; the geometry is stored in twips, the inverse
  // of the conversion in the constructor.
  const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  settings_.saveSetting(Section::WindowSize, kPlacementKey,
                        windowPlacementText(state, QRect(int(g.left() * tpp), int(g.top() * tpp), int(g.width() * tpp),
                                                         int(g.height() * tpp))));
  QDialog::done(result);
}

}  // namespace qx
