/*
 * Builds and drives the print options dialog: the constructor selects the application's printer,
 * lays out a tool catalogue around a preview pane, then reads the workspace's open documents into
 * the print-set list. Field, selection and click signals from the catalogue go to handlers that
 * compute a PageLayout from the chosen panes and options, then refresh the page lists and captions
 * through fillData. updatingFields_ is raised around each programmatic field change so these
 * handlers ignore the signals it causes. printing_ turns Esc, reject and close into a stop request
 * during a run. The window's geometry is read from and saved to the settings store in twips.
 */
#include "printing/ui/PrintWindow.h"

#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpViewer.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/Printers.h"
#include "platform/printing/PrintPreviewPane.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/WindowPlacement.h"
#include "platform/tools/ToolCatalogue.h"
#include "printing/PrintFieldRules.h"
#include "printing/ui/PrintCatalogue.h"
#include "printing/ui/PrinterSelectWindow.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace qx {

namespace {
// First entry of the print-set list; printSet maps its index 0 to -1, which means every image.
const QString kAllImages = QStringLiteral("<All Images>");
// Key in the window-size section of the settings that holds this window's placement text.
const QString kPlacementKey = QStringLiteral("Prv_window");
}  // namespace

PrintWindow::PrintWindow(ImageWorkspace& workspace, SettingsStore& settings, bool previewOnOpen, QWidget* parent)
    : QDialog(parent), ws_(workspace), settings_(settings), printer_(QPrinter::HighResolution),
      previewEntry_(previewOnOpen) {
  // printerSetup calls through this member, so replacing it changes which chooser runs.
  choosePrinter = [this](const QStringList& names, const QString& current) {
    return PrinterSelectWindow::choose(names, current, this);
  };
  // The printer is selected before buildWindow because the preview pane is created against
  // printer_, and onOpen reads its page figures.
  Printers::select(printer_, Printers::applicationPrinter());
  buildWindow();
  // An AppError from reading the documents or the page figures is shown as a message, and
  // construction still completes.
  try {
    onOpen();
  } catch (const AppError& e) {
    prompts().inform(PrintRules::openErrorText(e), QStringLiteral("An Error Has Occured."), Icon::Error);
  }
}

PrintWindow::~PrintWindow() {
  // The fields lose the focus while the window goes: nothing of it may answer then.
  if (tools_) tools_->disconnect(this);
  if (preview_) preview_->disconnect(this);
}

void PrintWindow::buildWindow() {
  setWindowTitle(QStringLiteral("Print Preview"));
  setObjectName(QStringLiteral("lprv"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tools_ = new ToolCatalogue(printCatalogue(), this);
  // The preview fills the window; while it is hidden its place stays empty, so that the
  // bars keep their places.
  auto* area = new QWidget(this);
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  preview_ = new PrintPreviewPane(&printer_, area);
  preview_->setObjectName(QStringLiteral("vp"));
  areaLayout->addWidget(preview_);
  layout->addWidget(area, 1);
  // install adds the catalogue's bars to the layout after the stretch-1 preview area.
  tools_->install(layout);
  // The message bar sits below the preview.
  if (QToolBar* bar = tools_->toolBar(QStringLiteral("messagebar"))) {
    // Removing the bar and appending it again moves it to the end of the vertical layout.
    layout->removeWidget(bar);
    layout->addWidget(bar);
  }
  connect(tools_, &ToolCatalogue::toolClicked, this, &PrintWindow::toolClick);
  connect(tools_, &ToolCatalogue::textChanged, this, [this](const QString& id, const QString&) { onFieldChanged(id); });
  // ID_PrintWhich changes the print set, which also resets the size option; every other list goes
  // through the text-field handling.
  connect(tools_, &ToolCatalogue::selectionChanged, this, [this](const QString& id, int index) {
    if (id.compare(QLatin1String("ID_PrintWhich"), Qt::CaseInsensitive) == 0) onSelection(index);
    else onFieldChanged(id);
  });
  connect(tools_, &ToolCatalogue::fieldLeft, this, &PrintWindow::onFieldLeft);
  // The scale percent accepts digits only. The left margin accepts a signed decimal, and
  // rejectSecondDot looks at the current text to refuse a second dot.
  tools_->setKeyFilter(QStringLiteral("ID_ScaleToBy"),
                       [](const QString&, int key) { return filterKey(key, KeyMode::Digits); });
  tools_->setKeyFilter(QStringLiteral("ID_LeftMargin"), [](const QString& text, int key) {
    return rejectSecondDot(text, filterKey(key, KeyMode::SignedDecimal));
  });
  // The preview pane asks this window to draw its pages whenever it needs them.
  connect(preview_, &PrintPreviewPane::paintRequested, this, &PrintWindow::paintPreview);
  HelpContext::setHelpContext(this, HelpId::PrintPreview);
  restorePlacement();
}

void PrintWindow::onOpen() {
  setMargins();
  tools_->setVisible(QStringLiteral("ID_ScaleToBy"), false);
  tools_->setEnabled(QStringLiteral("ID_Copy"), false);
  tools_->setVisible(QStringLiteral("ID_toowide"), false);

  // Each programmatic list, state and text change below is bracketed by updatingFields_, so the
  // change handlers return early instead of calling fillData in the middle of setup.
  updatingFields_ = true;
  QStringList items{kAllImages};
  int images = 0;
  logs_.clear();
  // Entries follow pane order: list entry i+1 belongs to logs_[i]. logs_ holds the documents
  // themselves, so a document keeps its place in the list even after its pane closes.
  for (int i = 0; i < ws_.paneCount(); ++i) {
    logs_ << ws_.pane(i)->document();
    items << QFileInfo(ws_.pane(i)->document()->path()).fileName();
    if (ws_.pane(i)->hasImage()) ++images;
  }
  current_ = ws_.currentPane() ? ws_.currentPane()->document() : nullptr;
  tools_->setItems(QStringLiteral("ID_PrintWhich"), items);
  // defaultsFor picks the initial selection, list visibility and size option from the pane count.
  // The index is clamped to the last entry: with two panes the list has three entries, so the
  // index is at most 2.
  const PrintRules::SetDefaults d = PrintRules::defaultsFor(ws_.paneCount());
  tools_->setSelectedIndex(QStringLiteral("ID_PrintWhich"), std::min(d.selectIndex, int(items.size()) - 1));
  tools_->setVisible(QStringLiteral("ID_PrintWhich"), !d.listHidden);
  tools_->setState(d.fullSize ? QStringLiteral("ID_FullSize") : QStringLiteral("ID_HalfSize"), 1);
  tools_->setText(QStringLiteral("ID_LeftMargin"), settings_.get(QStringLiteral("leftmargin"), QStringLiteral("0")));
  updatingFields_ = false;

  // With no printer the figures can't be computed, so fillData is skipped, the message bar says so
  // and Print is disabled.
  printerKnown_ = !Printers::names().isEmpty();
  if (!printerKnown_) {
    preview_->setNavigationText(QString());
    tools_->setCaption(QStringLiteral("ID_message"), QStringLiteral("No Printers"));
    tools_->setEnabled(QStringLiteral("ID_Print"), false);
  } else {
    fillData();
  }
  // The preview starts hidden; onActivated shows it on the first show when the window was opened
  // for preview.
  preview_->setVisible(false);
}

void PrintWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // opened_ makes the first show run onActivated(true) exactly once; later activations arrive
  // through event().
  if (!opened_) {
    opened_ = true;
    onActivated(true);
  }
}

bool PrintWindow::event(QEvent* event) {
  // A WindowActivate that comes before the first show is ignored, because showEvent handles that
  // activation.
  if (event->type() == QEvent::WindowActivate && opened_) onActivated(false);
  return QDialog::event(event);
}

void PrintWindow::onActivated(bool first) {
  updatingFields_ = true;
  // On every activation the margin field is reloaded from the stored setting.
  tools_->setText(QStringLiteral("ID_LeftMargin"), settings_.get(QStringLiteral("leftmargin"), QStringLiteral("0")));
  updatingFields_ = false;
  // The preview is built once, when the window opens; coming back to the window (after
  // one of its own questions, say) leaves it as it is.
  if (!first) return;
  if (previewEntry_) {
    // PrintImage(-1) builds the preview; previewShown_ then decides whether the pane becomes
    // visible.
    PrintImage(-1);
    preview_->setVisible(previewShown_);
  } else {
    preview_->setVisible(false);
  }
}

void PrintWindow::keyPressEvent(QKeyEvent* event) {
  // During a run Esc only records a stop request, which the run's progress check acts on.
  if (event->key() == Qt::Key_Escape && printing_) {
    escPressed_ = true;
    return;
  }
  QDialog::keyPressEvent(event);
}

void PrintWindow::reject() {
  // Esc or closing during a print run asks to stop the run, never ends the window under it.
  if (printing_) {
    escPressed_ = true;
    return;
  }
  QDialog::reject();
}

void PrintWindow::closeEvent(QCloseEvent* event) {
  // Closing during a run is refused, like Esc. Otherwise the placement is saved, and every
  // workspace pane is set to repaint itself, then shown and repainted, before the dialog closes.
  if (printing_) {
    escPressed_ = true;
    event->ignore();
    return;
  }
  storePlacement();
  for (int i = 0; i < ws_.paneCount(); ++i)
    if (ImagePane* p = ws_.pane(i)) {
      p->setAutoRepaint(true);
      p->show();
      p->forceRepaint();
    }
  QDialog::closeEvent(event);
}

int PrintWindow::printSet() const {
  const int index = tools_->selectedIndex(QStringLiteral("ID_PrintWhich"));
  // Entry 0, or no selection (-1), means all images; entry n means logs_[n-1]. For example, index
  // 3 gives 2.
  return index <= 0 ? -1 : index - 1;
}

QList<ImagePane*> PrintWindow::printedPanes(QStringList* closed) const {
  QList<ImagePane*> out;
  const int set = printSet();
  // The loop walks logs_ rather than the current panes, so only documents open at opening count,
  // and paneShowing finds the pane now showing each one. A pane without an image is skipped
  // without notice; a document no pane shows is added to closed by its file name.
  for (int i = 0; i < logs_.size(); ++i) {
    if (set >= 0 && set != i) continue;
    ImagePane* p = ws_.paneShowing(logs_[i].get());
    if (p && p->hasImage()) out << p;
    else if (!p && closed) *closed << QFileInfo(logs_[i]->shownName()).fileName();
  }
  return out;
}

PageLayout PrintWindow::currentLayout() const {
  QList<PrintedImage> images;
  for (ImagePane* p : printedPanes()) {
    PrintedImage img;
    img.image = p->bitmap();
    img.wellName = p->document()->comment(3);
    // The display top is in screen pixels of the zoomed image: taken back to image rows.
    const double zoom = p->paintZoomFactor() > 0 ? p->paintZoomFactor() / 100.0 : 1.0;
    img.displayTop = int(std::lround(p->dstTop() / zoom));
    images << img;
  }
  PrintOptions o;
  // The first checked size button wins, in the order full, half, scale-to; when none is checked,
  // o.size keeps PrintOptions' default.
  if (tools_->state(QStringLiteral("ID_FullSize")) == 1) o.size = PrintOptions::FullSize;
  else if (tools_->state(QStringLiteral("ID_HalfSize")) == 1) o.size = PrintOptions::HalfSize;
  else if (tools_->state(QStringLiteral("ID_ScaleTo")) == 1) o.size = PrintOptions::ScaleTo;
  o.percent = leadingNumber(tools_->text(QStringLiteral("ID_ScaleToBy")));
  // For scale-to, a percent that is not above zero (NaN included) falls back to 10.
  if (o.size == PrintOptions::ScaleTo && !(o.percent > 0)) o.percent = 10;
  o.fitToWidth = tools_->state(QStringLiteral("ID_FittoWidth")) == 1;
  // A negative margin is clamped to 0.
  o.leftMargin = std::max(0.0, leadingNumber(tools_->text(QStringLiteral("ID_LeftMargin"))));
  return PageLayout(images, o, PageFigures::of(const_cast<QPrinter&>(printer_)));
}

void PrintWindow::fillData() {
  // The title and page lists are refreshed first. When the current document is no longer shown or
  // has no image, the captions, the margin check and the page count are left as they were.
  setWindowTitle(QStringLiteral("Image Printing (") + Printers::nameOf(printer_) + QStringLiteral(")"));
  const PageLayout l = currentLayout();
  FillPageOptionList(l.rangePageCount());
  const ImagePane* current = ws_.paneShowing(current_.get());
  if (!current || !current->hasImage()) return;
  tools_->setCaption(QStringLiteral("ID_message"), l.summaryLine());
  const QString tooWide = l.tooWideCaption();
  tools_->setCaption(QStringLiteral("ID_toowide"), tooWide);
  tools_->setVisible(QStringLiteral("ID_toowide"), l.overflow() > 0);
  // checkLeftMargin may warn and zero the margin; its setText is guarded, so it does not re-enter
  // fillData.
  checkLeftMargin();
  // Each refill unchecks the black-and-white button.
  tools_->setState(QStringLiteral("ID_BW"), 0);
  preview_->setNavigationText(QString::number(l.pageCount()) + QStringLiteral(" pages long"));
}

// Both lists get pages 1 to n1 and the whole range is selected; with n1 of 0 the lists are empty
// and To reads 0.
void PrintWindow::FillPageOptionList(int n1) {
  updatingFields_ = true;
  QStringList pages;
  for (int i = 1; i <= n1; ++i) pages << QString::number(i);
  tools_->setItems(QStringLiteral("ID_PageFrom"), pages);
  tools_->setItems(QStringLiteral("ID_PageTo"), pages);
  tools_->setText(QStringLiteral("ID_PageFrom"), QStringLiteral("1"));
  tools_->setText(QStringLiteral("ID_PageTo"), QString::number(n1));
  updatingFields_ = false;
}

void PrintWindow::checkLeftMargin() {
  const double lm = leadingNumber(tools_->text(QStringLiteral("ID_LeftMargin")));
  // leftMarginWarning checks the margin against the paper width. A non-empty warning is shown, and
  // the margin is then set to 0 in both the field and the settings.
  const QString warning = PrintRules::leftMarginWarning(lm, PageFigures::of(printer_).paperWidthIn());
  if (warning.isEmpty()) return;
  prompts().inform(warning, QStringLiteral("Warning!"), Icon::Error);
  updatingFields_ = true;
  tools_->setText(QStringLiteral("ID_LeftMargin"), QStringLiteral("0"));
  settings_.save(QStringLiteral("leftmargin"), QStringLiteral("0"));
  updatingFields_ = false;
}

void PrintWindow::setMargins() {
  // Pages are measured from the printable area of the printer; the document adds no
  // margins of its own.
  printer_.setFullPage(false);
}

void PrintWindow::clearPreview() {
  // Drops the layout the preview holds and hides the pane; only a later PrintImage builds the
  // preview again.
  previewLayout_.reset();
  previewPages_ = 0;
  preview_->clear();
  preview_->setNavigationText(QString());
  preview_->setVisible(false);
}

void PrintWindow::reDoPreview() {
  // The preview is rebuilt only while it is shown; otherwise changes wait for the next Preview
  // click.
  if (previewShown_) PrintImage(-1);
}

void PrintWindow::sizeOptionChanged() {
  clearPreview();
  fillData();
}

void PrintWindow::onSelection(int index) {
  // Choosing all images (entry 0) selects half size, and a single image selects full size; the
  // scale percent field is hidden in both cases.
  if (updatingFields_ || printing_) return;
  tools_->setState(index <= 0 ? QStringLiteral("ID_HalfSize") : QStringLiteral("ID_FullSize"), 1);
  tools_->setVisible(QStringLiteral("ID_ScaleToBy"), false);
  fillData();
}

void PrintWindow::onFieldChanged(const QString& id) {
  // Only the left margin and the scale percent react here; the margin is saved as typed. The
  // percent refreshes the figures only when it reads above zero, so a field emptied while typing
  // is left alone until it loses focus.
  if (updatingFields_ || printing_) return;
  const QString lower = id.toLower();
  if (lower == QLatin1String("id_leftmargin")) {
    settings_.save(QStringLiteral("leftmargin"), tools_->text(id));
    fillData();
  } else if (lower == QLatin1String("id_scaletoby")) {
    if (leadingNumber(tools_->text(id)) > 0) fillData();
  }
}

void PrintWindow::onFieldLeft(const QString& id) {
  // On leaving the percent field, correctedPercent normalizes the text, and the figures are redone
  // only when it changed. Leaving either page field corrects both against the page count, which is
  // taken as at least 1.
  if (updatingFields_ || printing_) return;
  const QString lower = id.toLower();
  if (lower == QLatin1String("id_scaletoby")) {
    const QString text = tools_->text(id);
    const QString corrected = PrintRules::correctedPercent(text);
    if (corrected != text) {
      tools_->setText(id, corrected);
      fillData();
    }
  } else if (lower == QLatin1String("id_pagefrom") || lower == QLatin1String("id_pageto")) {
    QString from = tools_->text(QStringLiteral("ID_PageFrom"));
    QString to = tools_->text(QStringLiteral("ID_PageTo"));
    PrintRules::correctPageRange(from, to, std::max(1, tools_->itemCount(QStringLiteral("ID_PageTo"))));
    updatingFields_ = true;
    tools_->setText(QStringLiteral("ID_PageFrom"), from);
    tools_->setText(QStringLiteral("ID_PageTo"), to);
    updatingFields_ = false;
  }
}

void PrintWindow::toolClick(const QString& id) {
  // While a run draws its pages only Esc acts: the tools would change what it draws.
  if (printing_) return;
  const QString lower = id.toLower();
  if (lower == QLatin1String("id_print")) {
    setMargins();
    // 0 sends the pages to the printer; -1 draws them into the preview.
    PrintImage(0);
  } else if (lower == QLatin1String("id_printpreview")) {
    setMargins();
    previewEntry_ = true;
    PrintImage(-1);
  } else if (lower == QLatin1String("id_fullsize") || lower == QLatin1String("id_halfsize")) {
    tools_->setVisible(QStringLiteral("ID_ScaleToBy"), false);
    sizeOptionChanged();
  } else if (lower == QLatin1String("id_scaleto")) {
    // Turning scale-to on shows the percent field and starts it at 100; turning it off only redoes
    // the figures.
    if (tools_->state(id) == 1) {
      tools_->setVisible(QStringLiteral("ID_ScaleToBy"), true);
      updatingFields_ = true;
      tools_->setText(QStringLiteral("ID_ScaleToBy"), QStringLiteral("100"));
      updatingFields_ = false;
    }
    sizeOptionChanged();
  } else if (lower == QLatin1String("id_fittowidth")) {
    sizeOptionChanged();
  } else if (lower == QLatin1String("id_bw")) {
    // Grayscale is set on the printer and the preview is drawn monochrome; the layout is not
    // recomputed.
    const bool mono = tools_->state(id) == 1;
    printer_.setColorMode(mono ? QPrinter::GrayScale : QPrinter::Color);
    preview_->setMonochrome(mono);
  } else if (lower == QLatin1String("id_printersetup")) {
    printerSetup();
  } else if (lower == QLatin1String("id_help")) {
    HelpViewer::instance()->showTopic(HelpId::PrintPreview);
  } else if (lower == QLatin1String("id_close") || lower == QLatin1String("id_exit")) {
    close();
  }
}

void PrintWindow::printerSetup() {
  // An empty name (Cancel) leaves everything unchanged. Otherwise the preview is redone, then the
  // figures, and the printer's name and paper size in inches are shown.
  const QString chosen = choosePrinter(Printers::names(), Printers::nameOf(printer_));
  if (chosen.isEmpty()) return;
  Printers::select(printer_, chosen);
  reDoPreview();
  fillData();
  setMargins();
  const PageFigures f = PageFigures::of(printer_);
  prompts().inform(PrintRules::printerSettingsText(Printers::nameOf(printer_), f.paperWidthIn(), f.paperHeightIn()),
                   QStringLiteral("FYI: Current Printer Settings"), Icon::None);
}

void PrintWindow::restorePlacement() {
  // The stored placement is in twips, and tpp converts between twips and pixels at the logical
  // DPI; for example, with tpp 15, a stored width of 15000 becomes 1000 pixels.
  const double tpp = twipsPerPixel(logicalDpiX());
  QRect avail(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) avail = s->availableGeometry();
  // The available area is passed in twips so that placementFromText can judge the stored
  // rectangle; without a primary screen, 1024×768 is assumed.
  const WindowPlacement p = placementFromText(settings_.getSetting(Section::WindowSize, kPlacementKey),
                                              int(avail.width() * tpp), int(avail.height() * tpp));
  if (p.action == WindowPlacement::Action::Normal) {
    setGeometry(QRect(int(p.rect.left() / tpp), int(p.rect.top() / tpp), int(p.rect.width() / tpp),
                      int(p.rect.height() / tpp)));
  } else {
    // When the placement is not Normal, the window gets at most 1000×760, is centred on the
    // available area, and is maximized when the placement asks for it.
    resize(std::min(1000, avail.width()), std::min(760, avail.height()));
    move(avail.center() - rect().center());
    if (p.action == WindowPlacement::Action::Maximize) setWindowState(Qt::WindowMaximized);
  }
}

void PrintWindow::storePlacement() {
  const double tpp = twipsPerPixel(logicalDpiX());
  // A maximized window stores its normal geometry, so that restoring it gives a usable size. The
  // action stored is 2 for maximized, 1 for minimized and 0 otherwise.
  const QRect g = isMaximized() ? normalGeometry() : geometry();
  const QRect twips(int(g.left() * tpp), int(g.top() * tpp), int(g.width() * tpp), int(g.height() * tpp));
  settings_.saveSetting(Section::WindowSize, kPlacementKey,
                        windowPlacementText(isMaximized() ? 2 : (isMinimized() ? 1 : 0), twips));
}

}  // namespace qx
