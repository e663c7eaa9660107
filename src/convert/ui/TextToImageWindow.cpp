/*
 * Runs a modal window for typing or loading text, choosing an image width and a font, and then
 * making the text image. Apply stores the font setting and the text file, calls renderTextImage
 * and closes; OK stores the text file and closes. A font choice is saved to the settings at once,
 * so Cancel, Esc and the title-bar close write back the font read at opening. The closing_ flag
 * makes that restore happen at most once and never after Apply or OK.
 */
#include "convert/ui/TextToImageWindow.h"

#include "platform/imaging/codecs/TextFile.h"
#include "convert/TextFont.h"
#include "convert/TextImage.h"
#include "convert/ui/TextImageRender.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

namespace {
// Used both for the window and as the help topic of the open-file dialog.
constexpr int kHelpContext = 1061;
// Caps only files opened through the menu; the program's own text file is read without it.
constexpr int kMaxOpenedChars = 32767;
const QString kFontKey = QStringLiteral("textToTiffFont");
const QString kFontDefault = QStringLiteral("Arial, 10pt, Normal");
}  // namespace

TextToImageWindow::TextToImageWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), ws_(workspace), settings_(settings) {
  setObjectName(QStringLiteral("textToTiff"));
  setWindowTitle(QStringLiteral("Text to Image Conversion"));
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());

  auto* menuBar = new QMenuBar(this);
  QMenu* fileMenu = menuBar->addMenu(QStringLiteral("&File"));
  fileMenu->addAction(QStringLiteral("&Open Text File"), this, &TextToImageWindow::openTextFile);
  editMenu_ = menuBar->addMenu(QStringLiteral("&Edit"));
  editMenu_->addAction(QStringLiteral("&Copy     Ctrl-C"), this, &TextToImageWindow::copyText);
  pasteAction_ = editMenu_->addAction(QStringLiteral("&Paste     Ctrl-V"), this, &TextToImageWindow::pasteText);
  // Checked each time the menu opens, because the clipboard can change while the window is up.
  connect(editMenu_, &QMenu::aboutToShow, this, [this] { pasteAction_->setEnabled(pasteEnabled()); });
  menuBar->addAction(QStringLiteral("&Font"), this, &TextToImageWindow::chooseFont);

  ttT_ = new QPlainTextEdit(this);
  ttT_->setObjectName(QStringLiteral("ttT"));
  ttT_->setWhatsThis(QStringLiteral("Type Text Here"));
  ttT_->setPlaceholderText(QStringLiteral("Type Text Here"));
  ttT_->setLineWrapMode(QPlainTextEdit::NoWrap);  // both scroll bars
  ttT_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ttT_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  tiffWidT_ = new QLineEdit(this);
  tiffWidT_->setObjectName(QStringLiteral("tiffWidT"));
  tiffWidT_->setToolTip(QStringLiteral("Width of text image"));
  tiffWidT_->setMaximumWidth(80);
  // The filter screens keys typed into the width field and tidies the value on focus-out (see
  // eventFilter).
  tiffWidT_->installEventFilter(this);

  fontLab_ = new QLabel(this);
  fontLab_->setObjectName(QStringLiteral("fontLab"));
  fontLab_->setToolTip(QStringLiteral("Font in use"));
  fontLab_->setFrameShape(QFrame::Panel);
  fontLab_->setFrameShadow(QFrame::Sunken);
  fontLab_->installEventFilter(this);

  auto makeButton = [this](const QString& caption, const QString& tip, int index) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("but_%1").arg(index));
    b->setToolTip(tip);
    // With no auto-default button, Enter in the width field presses none of these buttons, so it
    // cannot close the window.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* applyButton = makeButton(QStringLiteral("&Apply"), QStringLiteral("Create Image Now"), 0);
  QPushButton* okButton = makeButton(QStringLiteral("&OK"), QStringLiteral("Save changes and exit"), 1);
  QPushButton* cancelButton = makeButton(QStringLiteral("&Cancel"), QStringLiteral("Cancel changes"), 2);
  connect(applyButton, &QPushButton::clicked, this, &TextToImageWindow::apply);
  connect(okButton, &QPushButton::clicked, this, &TextToImageWindow::ok);
  connect(cancelButton, &QPushButton::clicked, this, &TextToImageWindow::cancel);

  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("Image Width (in)"), this));
  fields->addWidget(tiffWidT_);
  fields->addSpacing(12);
  fields->addWidget(fontLab_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(applyButton);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(ttT_, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(560, 420);

  HelpContext::setHelpContext(this, kHelpContext);

  // The label shows the stored setting as text, and openingFont_ keeps that text for Cancel to
  // write back.
  fontLab_->setText(settings_.get(kFontKey, kFontDefault));
  openingFont_ = fontLab_->text();
  ttT_->setFont(readFontSetting(kFontKey, settings_).toFont());
  // Shows the text last stored by Apply or OK, or anything else written to that file before
  // opening.
  ttT_->setPlainText(readTextFile(textFilePath()));
  // The width starts as the current image's width in inches and stays empty when there is no
  // image.
  if (ImagePane* p = ws_.currentPane(); p && p->hasImage())
    tiffWidT_->setText(imageWidthInches(p->bitmapWidth(), p->bitmapXRes()));

  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

QString TextToImageWindow::textFilePath() const { return programFile(kTextToTiffFile); }

QString TextToImageWindow::text() const { return ttT_->toPlainText(); }
void TextToImageWindow::setText(const QString& text) { ttT_->setPlainText(text); }
QString TextToImageWindow::widthText() const { return tiffWidT_->text(); }
void TextToImageWindow::setWidthText(const QString& text) { tiffWidT_->setText(text); }
QString TextToImageWindow::fontText() const { return fontLab_->text(); }

// The font and text are stored before rendering, so both survive even when no image is made. The
// window closes whatever the outcome, and madePath_ is then empty on failure.
void TextToImageWindow::apply() {
  settings_.save(kFontKey, fontLab_->text());
  writeTextFile(textFilePath(), text());
  QString why;
  madePath_ = renderTextImage(ws_, settings_, text(), widthText(), &why);
  if (madePath_.isEmpty() && !why.isEmpty())
    prompts().inform(QStringLiteral("The text image was not made: ") + why, QStringLiteral("Text to Image Conversion"),
                     Icon::Warning);
  // Set before accept so a later close event does not write back the opening font.
  closing_ = true;
  accept();
}

// The font needs no saving here because setTextFont already saved it when it was chosen.
void TextToImageWindow::ok() {
  writeTextFile(textFilePath(), text());
  closing_ = true;
  accept();
}

void TextToImageWindow::cancel() { reject(); }

// Esc and the Cancel button both end here.
void TextToImageWindow::reject() {
  if (!closing_) settings_.save(kFontKey, openingFont_);
  closing_ = true;
  QDialog::reject();
}

// Covers the title-bar close. If reject has already run, closing_ stops a second write.
void TextToImageWindow::closeEvent(QCloseEvent* event) {
  if (!closing_) settings_.save(kFontKey, openingFont_);
  closing_ = true;
  QDialog::closeEvent(event);
}

// Saving at once makes the new font the stored setting before Apply, which is why every cancel
// path must write back openingFont_.
void TextToImageWindow::setTextFont(const QString& fontText) {
  fontLab_->setText(fontText);
  ttT_->setFont(parseFontLabel(fontText).toFont());
  settings_.save(kFontKey, fontText);
}

// Starts the chooser from the label's font. Declining the chooser changes nothing.
void TextToImageWindow::chooseFont() {
  QFont font = parseFontLabel(fontLab_->text()).toFont();
  if (!prompts().chooseFont(font, QStringLiteral("Font"))) return;
  setTextFont(makeFontText(font));
}

void TextToImageWindow::openTextFile() {
  FileDialogRequest request;
  request.title = QStringLiteral("Open Text File");
  request.filter = QStringLiteral("Text Files|*.txt");
  request.filterIndex = 1;
  request.initialName = QStringLiteral("*.txt");
  request.helpTopic = kHelpContext;
  const FileDialogResult answer = prompts().openFiles(request);
  // Only the first chosen file is read, and it replaces the whole text.
  if (!answer.accepted || answer.paths.isEmpty()) return;
  ttT_->setPlainText(readTextFile(answer.paths.first(), kMaxOpenedChars));
}

bool TextToImageWindow::pasteEnabled() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

void TextToImageWindow::copyText() { QGuiApplication::clipboard()->setText(text()); }

// Replaces the whole text rather than inserting at the cursor.
void TextToImageWindow::pasteText() {
  if (!pasteEnabled()) return;
  ttT_->setPlainText(normalizeLineBreaks(QGuiApplication::clipboard()->text()));
}

// Only single printable ASCII keys are screened. Backspace, arrows and other control keys reach
// the field untouched. A key is swallowed (true is returned) when rejectSecondDot or filterKey
// gives 0.
bool TextToImageWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tiffWidT_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString typed = key->text();
      if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() < 127) {
        int k = rejectSecondDot(tiffWidT_->text(), typed[0].unicode());
        if (k) k = filterKey(k, KeyMode::UnsignedDecimal);
        if (!k) return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // The event is not consumed, so the field still loses focus normally after its text is
      // replaced.
      tiffWidT_->setText(checkedWidthText(tiffWidT_->text()));
    }
  } else if (watched == fontLab_ && event->type() == QEvent::MouseButtonDblClick) {
    // Returning true keeps the double-click from the label itself.
    chooseFont();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qx
