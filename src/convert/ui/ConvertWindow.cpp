/*
 * Runs a dialog that picks a resolution and a TIFF compression for the rows of a ConversionList
 * and then converts them with the given converter. applyChoices loads the stored choices, and each
 * click saves its own setting at once. convertClicked works out the dpi, may ask about a high
 * resolution, hides the option controls and hands the list to runConversionList. The hooks it
 * passes show progress text and read cancelRequested_. While converting_ is set, Esc, Return,
 * Enter, Cancel and closing only ask whether to cancel, and the run sees the answer the next time
 * it calls the cancel hook.
 */
#include "convert/ui/ConvertWindow.h"

#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qx {

namespace {
// Tags in the order of the None, Packbits and G4 buttons; these are the TIFF compression codes for
// no compression, PackBits and CCITT Group 4.
const int kCompressionTags[3] = {1, 32773, 4};
}

ConvertWindow::ConvertWindow(SettingsStore& settings, ConversionList& list, ConvertOne converter, bool available,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), list_(list), converter_(std::move(converter)), available_(available) {
  setWindowTitle(QStringLiteral("PDS to TIFF Converter"));
  if (parent) setWindowIcon(parent->window()->windowIcon());
  buildControls();
  HelpContext::setHelpContext(this, HelpId::Conversion);
  // Applied after the controls exist, because applyChoices checks their radio buttons.
  applyChoices();
  // A single row names its target file in the title; several rows get a general title.
  if (list_.rows.size() == 1)
    labTitle_->setText(QStringLiteral("Properties for: ") + fileNameOf(list_.rows.first().target));
  else
    labTitle_->setText(QStringLiteral("TIF Conversion Properties"));
  adjustSize();
  // The frame is centred on the parent's screen, or on the primary screen when there is no parent.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

void ConvertWindow::buildControls() {
  // Printer and screen resolutions of the options 5 to 7.
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // With no default printer an empty QPrinterInfo is passed, and the tooltips name the printer
  // PDF. HighResolution makes resolution() report the printer's own dpi.
  QPrinter printer(info.isNull() ? QPrinterInfo() : info, QPrinter::HighResolution);
  choices_.printerDpi = printer.resolution();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // 96 dpi is used when there is no screen.
  choices_.screenDpi = screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
  const QString printerName = info.isNull() ? QStringLiteral("PDF") : info.printerName();

  labTitle_ = new QLabel(this);
  QFont bold = labTitle_->font();
  bold.setBold(true);
  labTitle_->setFont(bold);

  resolutionBox_ = new QGroupBox(QStringLiteral("Resolution"), this);
  auto* rLayout = new QVBoxLayout(resolutionBox_);
  // Captions follow the ResolutionOption order. The half-printer value uses integer division, so
  // 1200 gives 600 and 601 gives 300.
  const QString captions[ResolutionOption::Count] = {
      QStringLiteral("7&2 dpi"), QStringLiteral("&75 dpi"), QStringLiteral("&150 dpi"), QStringLiteral("&300 dpi"),
      QStringLiteral("O&ther"),
      QStringLiteral("Printer (%1) dpi").arg(choices_.printerDpi),
      QStringLiteral("1/2 Printer (%1) dpi").arg(choices_.printerDpi / 2),
      QStringLiteral("Screen (%1) dpi").arg(choices_.screenDpi)};
  for (int i = 0; i < ResolutionOption::Count; ++i) {
    rOpt_[i] = new QRadioButton(captions[i], resolutionBox_);
    rOpt_[i]->setObjectName(QStringLiteral("rOpt%1").arg(i));
    if (i == ResolutionOption::Other) {
      auto* row = new QHBoxLayout;
      row->addWidget(rOpt_[i]);
      txtResolution_ = new QLineEdit(resolutionBox_);
      txtResolution_->setObjectName(QStringLiteral("txtResolution"));
      txtResolution_->setToolTip(QStringLiteral("25-600 dpi"));
      txtResolution_->setMaximumWidth(60);
      // The event filter below limits the keys that reach this field.
      txtResolution_->installEventFilter(this);
      row->addWidget(txtResolution_);
      row->addStretch();
      rLayout->addLayout(row);
    } else {
      rLayout->addWidget(rOpt_[i]);
    }
    connect(rOpt_[i], &QRadioButton::clicked, this, [this, i] { resolutionChosen(i); });
  }
  rOpt_[ResolutionOption::Printer]->setToolTip(printerName);
  rOpt_[ResolutionOption::HalfPrinter]->setToolTip(printerName);
  rOpt_[ResolutionOption::Screen]->setToolTip(QStringLiteral("Approx Monitor Resolution"));
  connect(txtResolution_, &QLineEdit::editingFinished, this, &ConvertWindow::userResolutionDone);

  compressionBox_ = new QGroupBox(QStringLiteral("Compression"), this);
  auto* cLayout = new QVBoxLayout(compressionBox_);
  const QString cCaptions[3] = {QStringLiteral("&None"), QStringLiteral("&Packbits"), QStringLiteral("&G4 Fax (B/W)")};
  const QString cTips[3] = {QStringLiteral("Use with care! "), QStringLiteral("Best for color"),
                            QStringLiteral("Black and white, at the resolution chosen")};
  for (int i = 0; i < 3; ++i) {
    cOpt_[i] = new QRadioButton(cCaptions[i], compressionBox_);
    cOpt_[i]->setToolTip(cTips[i]);
    // Each compression button carries its tag, so compressionOption can find the button for a
    // stored tag.
    cOpt_[i]->setProperty("tag", kCompressionTags[i]);
    cLayout->addWidget(cOpt_[i]);
    connect(cOpt_[i], &QRadioButton::clicked, this, [this, i] { compressionChosen(kCompressionTags[i]); });
  }
  cLayout->addStretch();

  lab0_ = new QLabel(this);
  lab0_->setAlignment(Qt::AlignCenter);
  lab0_->setMinimumWidth(300);
  // Hidden until a run starts; it then shows the progress text.
  lab0_->hide();

  cmdConvert_ = new QPushButton(QStringLiteral("&OK"), this);
  cmdConvert_->setDefault(true);
  cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdHelp_ = new QPushButton(QStringLiteral("&Help"), this);
  connect(cmdConvert_, &QPushButton::clicked, this, &ConvertWindow::convertClicked);
  connect(cmdCancel_, &QPushButton::clicked, this, &ConvertWindow::cancelClicked);
  connect(cmdHelp_, &QPushButton::clicked, this, [] { HelpViewer::instance()->showTopic(HelpId::Conversion); });

  auto* options = new QHBoxLayout;
  options->addWidget(resolutionBox_);
  options->addWidget(compressionBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdConvert_);
  buttons->addWidget(cmdCancel_);
  buttons->addWidget(cmdHelp_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labTitle_);
  layout->addLayout(options);
  layout->addWidget(lab0_);
  layout->addLayout(buttons);
}

QRadioButton* ConvertWindow::compressionOption(int tag) const {
  for (QRadioButton* b : cOpt_)
    if (b->property("tag").toInt() == tag) return b;
  return nullptr;
}

void ConvertWindow::applyChoices() {
  const ConvertChoices stored = ConvertChoices::fromSettings(settings_);
  choices_.option = stored.option;
  choices_.userText = stored.userText;
  choices_.compression = stored.compression;
  // rOpt_ is indexed by the stored option, which therefore has to lie between 0 and Count - 1.
  rOpt_[choices_.option]->setChecked(true);
  txtResolution_->setText(choices_.userText);
  compressionOption(choices_.compression)->setChecked(true);
  // The text field can be edited only when Other is chosen.
  txtResolution_->setEnabled(choices_.option == ResolutionOption::Other);
}

void ConvertWindow::warnWhenUnavailable() {
  if (available_) return;
  prompts().inform(QStringLiteral("PDS to TIFF Converter is not available. Install Plotwise 2.1 or later to obtain this "
                                  "converter."),
                   QStringLiteral("Converter Not Available!"), Icon::Information);
}

int ConvertWindow::exec() {
  // Shown first, so the warning about a missing converter appears over the visible window; the
  // dialog runs in either case.
  show();
  warnWhenUnavailable();
  return QDialog::exec();
}

void ConvertWindow::resolutionChosen(int option) {
  choices_.option = option;
  // Saved at once, so the choice is kept even when the dialog is then cancelled.
  settings_.save(ConvertSetting::Which, QString::number(option));
  const bool other = option == ResolutionOption::Other;
  txtResolution_->setEnabled(other);
  if (other) {
    // Choosing Other moves the focus into the field and selects its text for retyping.
    txtResolution_->setFocus();
    txtResolution_->selectAll();
  }
}

void ConvertWindow::compressionChosen(int tag) {
  choices_.compression = tag;
  // Saved at once, like the resolution option.
  settings_.save(ConvertSetting::Compression, QString::number(tag));
  // Every compression is written at the resolution chosen (G4 in black and white).
}

void ConvertWindow::userResolutionDone() {
  // The text is clamped, written back to the field and saved, so the field, choices_ and the
  // settings all agree.
  const QString text = ConvertChoices::clampUserResolution(txtResolution_->text());
  txtResolution_->setText(text);
  choices_.userText = text;
  settings_.save(ConvertSetting::User, text);
}

bool ConvertWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtResolution_) {
    if (event->type() == QEvent::FocusIn) {
      // Queued, so selectAll runs only after the focus event itself has been handled.
      QMetaObject::invokeMethod(txtResolution_, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const int k = key->key();
      // Editing and moving keys, and keys without text, pass through to the field unchanged.
      if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
          k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Left || k == Qt::Key_Right ||
          k == Qt::Key_Home || k == Qt::Key_End || key->text().isEmpty())
        return false;
      const QChar c = key->text().at(0);
      // A character that filterKey turns to 0 is swallowed by returning true.
      if (filterKey(c.unicode(), 8) == 0) return true;  // digits only
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ConvertWindow::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  // During a run, Esc, Return and Enter only ask whether to cancel, so they neither close the
  // dialog nor start another run.
  if (converting_ && (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter)) {
    askToCancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ConvertWindow::reject() {
  if (converting_) {
    askToCancel();
    return;
  }
  // When no run is going on, closing acts as Cancel and empties the list.
  cancelClicked();
}

void ConvertWindow::askToCancel() {
  // Once cancelling has been agreed, no further question is asked; the question's default answer
  // is No.
  if (cancelRequested_) return;
  const Answer a = prompts().ask(QStringLiteral("Do want to cancel the PDS to TIFF conversion now? "),
                                 QStringLiteral("Cancel Requested By User"), Buttons::YesNo, Icon::Question, Answer::No);
  if (a == Answer::Yes) cancelRequested_ = true;
}

void ConvertWindow::cancelClicked() {
  if (converting_) {
    askToCancel();
    return;
  }
  // The list is emptied before closing, so it holds no rows after Cancel.
  list_.rows.clear();
  QDialog::reject();
}

void ConvertWindow::convertClicked() {
  // The hooks call processEvents, so this slot could run again during a run; the flag makes such a
  // call do nothing.
  if (converting_) return;
  // A value still being typed in the Other field is clamped and saved first.
  if (txtResolution_->isEnabled()) userResolutionDone();
  cancelRequested_ = false;
  const int dpi = choices_.resolution();
  // An empty question means none is needed. It is marked as shown before it is asked, and any
  // answer but Yes returns before any control changes.
  const QString question = highResolutionQuestion(dpi);
  if (!question.isEmpty()) {
    markHighResolutionQuestionShown();
    if (prompts().ask(question, QStringLiteral("Warning!"), Buttons::YesNo, Icon::Question, Answer::No) != Answer::Yes)
      return;
  }
  converting_ = true;
  resolutionBox_->hide();
  compressionBox_->hide();
  cmdConvert_->hide();
  cmdHelp_->hide();
  labTitle_->hide();
  lab0_->show();

  ConversionRunHooks hooks;
  hooks.convert = converter_;
  // repaint and processEvents let the label draw and the window take input while the converter
  // runs on this thread.
  hooks.showProgress = [this](const QString& text) {
    lab0_->setText(text);
    lab0_->repaint();
    QApplication::processEvents();
  };
  hooks.cancelRequested = [this] {
    // Pending events are handled first, so an Esc or Cancel can reach askToCancel and set
    // cancelRequested_ before the flag is read.
    QApplication::processEvents();
    return cancelRequested_;
  };
  const RunReport report = runConversionList(list_, dpi, choices_.compression, hooks);
  converting_ = false;
  // Messages for a missing converter or failed files come before the dialog closes; the dialog
  // closes with accept whether the run finished, failed or was cancelled.
  finishRun(report);
  accept();
}

void ConvertWindow::finishRun(const RunReport& report) {
  if (report.result == RunResult::ConverterMissing) {
    prompts().inform(PDStoTIFF::converterErrorText(report.converter), QStringLiteral("Unexpected Error"), Icon::Error);
  } else if (report.result == RunResult::SomeFailed) {
    prompts().inform(conversionFailuresText(report.failures), QStringLiteral("Conversion Failed"), Icon::Error);
  }
}

}  // namespace qx
