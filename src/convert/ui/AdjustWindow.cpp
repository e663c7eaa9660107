/*
 * Runs a modal window that changes the workspace's current image on three tabs and can put the
 * image back as it was when the window opened. At construction the pane's image is held in lead2
 * and its annotations are written to markupTemp.ann. Apply changes the pane's image in place for
 * the tab shown, while Cancel goes through undoIt, which copies lead2 back and restores the
 * annotations and the changed flag. Sizing text lives in the AdjustSizing member sizing_:
 * takeSizing copies the fields into it, a handler recomputes, and showSizing writes the result
 * back. releaseCopy frees lead2 on OK, Cancel, Esc or destruction, and copyHeld_ makes only the
 * first of these calls do so.
 */
#include "convert/ui/AdjustWindow.h"

#include "convert/ImageAdjust.h"
#include "interpretation/DepthIndexing.h"
#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/help/HelpTopics.h"
#include "platform/imaging/ColorReduction.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/ProgramFolder.h"
#include "platform/settings/SettingsStore.h"
#include "workspace/MemoryCheck.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qx {

namespace {
// The scratch file, resolved through programFile, that holds the annotations saved at opening;
// undoIt reads them back from it.
const QString kMarkupTemp = QStringLiteral("markupTemp.ann");
// Depths in the order of the bmbLst rows: row 0 is 24 bits and row 3 is 1 bit.
const int kBits[] = {24, 8, 4, 1};
// Dither codes in the order of the DitherLst rows; row 2 (None) is the default set in colorTab.
const int kDither[] = {DitherCode::Clustered, DitherCode::Ordered, DitherCode::None};
// Palette codes in the order of the palLst rows, looked up by index in applyColor.
const int kPalette[] = {PaletteCode::Fixed, PaletteCode::Optimized, PaletteCode::Identity, PaletteCode::Netscape};

// The validator is parented to the edit, so it is deleted with it, and text that does not match
// the pattern cannot be typed.
QLineEdit* field(const QString& name, QWidget* parent, const QString& pattern) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
  return e;
}
}  // namespace

AdjustWindow::AdjustWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), ws_(workspace), settings_(settings) {
  setObjectName(QStringLiteral("adjust"));
  setModal(true);
  if (parent) setWindowIcon(parent->windowIcon());
  tabb = new QTabWidget(this);
  tabb->setObjectName(QStringLiteral("tabb"));
  tabb->addTab(contrastTab(), QStringLiteral("Contrast/Brightness"));
  tabb->addTab(sizingTab(), QStringLiteral("Sizing"));
  tabb->addTab(colorTab(), QStringLiteral("Color"));
  applyButton = new QPushButton(QStringLiteral("&Apply"), this);
  applyButton->setToolTip(QStringLiteral("Apply change now"));
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setToolTip(QStringLiteral("Change and Exit"));
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setToolTip(QStringLiteral("Cancel change"));
  // No button is auto-default, so pressing Return in a field presses none of them.
  applyButton->setAutoDefault(false);
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { but(0); });
  connect(cancel, &QPushButton::clicked, this, [this] { but(1); });
  connect(applyButton, &QPushButton::clicked, this, [this] { but(3); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(applyButton);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabb);
  layout->addLayout(buttons);
  HelpContext::setHelpContext(this, HelpId::Adjust);

  // The state at opening: the image shares its pixels with the copy, so keeping it costs
  // no memory until the image is changed; its annotations go to a file.
  ImagePane* p = current();
  if (p && p->hasImage()) {
    // Kept so that undoIt can give the document back the changed flag it had before any Apply.
    changedAtOpen_ = p->document()->changed();
    ws_.lead2().setBitmap(p->bitmap());
    copyHeld_ = true;
    if (!p->annotations().isEmpty()) {
      // Any older markupTemp.ann is removed first. If the save then fails, no stale file is left,
      // annotationsSaved_ stays false, and undoIt keeps the pane's current annotations.
      const QString ann = programFile(kMarkupTemp);
      QFile::remove(ann);
      // A failed save is swallowed: the window still opens, but Cancel cannot bring the
      // annotations back.
      try {
        saveAnnotationSideFile(ann, p->annotations());
        annotationsSaved_ = true;
      } catch (const AppError&) {
      }
      // The question comes after the copy and the annotation file are made, so a Yes that makes
      // the annotations part of the image still leaves the earlier state in lead2 and
      // markupTemp.ann for undoIt.
      const Answer a = prompts().ask(
          QStringLiteral("Editable annotations currently on the selected image will NOT be affected by the Contrast/Brightness or "
                         "Color tab functions available on this window. Do you want to make the annotations a permanent part of "
                         "the image before preceeding?"),
          QStringLiteral("Annotation Alert!"), Buttons::YesNo, Icon::Question, Answer::Yes);
      if (a == Answer::Yes) p->annRealize();
    }
    setWindowTitle(QStringLiteral("Image Adjust : ") + fileNameOf(p->document()->path()));
  }
  // The last tab used is read back from settings, and qBound keeps any out-of-range value on a
  // real tab: 7 gives tab 2, and -3 gives tab 0.
  const int tab = int(leadingNumber(settings_.get(QStringLiteral("adjustTabb"), QStringLiteral("0"))));
  tabb->setCurrentIndex(qBound(0, tab, 2));
  connect(tabb, &QTabWidget::currentChanged, this, [this](int index) {
    // Apply can be greyed only on the Sizing tab (index 1), when sizing_ reports its fields
    // unusable; on the other tabs it is always enabled.
    applyButton->setEnabled(index != 1 || sizing_.applyEnabled());
    settings_.save(QStringLiteral("adjustTabb"), QString::number(index));
  });
  // The sizing and colour controls are filled only when there is an image. Without one they keep
  // the defaults set by the tab builders, and apply returns at once.
  if (p && p->hasImage()) {
    setupResize();
    setupColor();
  }
  adjustSize();
  // Centred on the parent's screen, or on the window's own screen when there is no parent.
  if (const QScreen* s = parent ? parent->screen() : screen()) move(s->availableGeometry().center() - rect().center());
}

// Frees lead2 if OK, Cancel or Esc has not already done so.
AdjustWindow::~AdjustWindow() { releaseCopy(); }

ImagePane* AdjustWindow::current() const { return ws_.currentPane(); }

// --- the tabs -------------------------------------------------------------------------

QWidget* AdjustWindow::contrastTab() {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  const QString levelPattern = QStringLiteral("-?[0-9]*\\.?[0-9]*");
  cChg = field(QStringLiteral("cChg"), w, levelPattern);
  bChg = field(QStringLiteral("bChg"), w, levelPattern);
  QLineEdit* boxes[2] = {cChg, bChg};
  const char* captions[2] = {"Contrast", "Brightness"};
  const char* spins[2] = {"spin_C", "spin_B"};
  // Both rows are built the same way: box i sits in grid row 2i+1, with its up (k 0) and down (k
  // 1) arrows in columns 1 and 2. The lambdas capture i and k by value, so each button knows its
  // box and its direction.
  for (int i = 0; i < 2; ++i) {
    boxes[i]->setText(QStringLiteral("0"));
    boxes[i]->setToolTip(QStringLiteral("-1000 to +1000"));
    g->addWidget(new QLabel(QString::fromLatin1(captions[i]), w), i * 2, 0);
    g->addWidget(boxes[i], i * 2 + 1, 0);
    for (int k = 0; k < 2; ++k) {
      auto* b = new QToolButton(w);
      b->setObjectName(QString::fromLatin1(spins[i]) + QString::number(k));
      b->setArrowType(k == 0 ? Qt::UpArrow : Qt::DownArrow);
      connect(b, &QToolButton::clicked, this, [this, i, k] { spin(i, k); });
      g->addWidget(b, i * 2 + 1, 1 + k);
    }
    // Leaving a box checks its text and clamps it into contrast_ or brightness_. apply calls
    // levelLeft too, so typed text counts even when the box was never left.
    connect(boxes[i], &QLineEdit::editingFinished, this, [this, i] { levelLeft(i); });
  }
  g->setRowStretch(4, 1);
  return w;
}

QWidget* AdjustWindow::sizingTab() {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  zLst = new QComboBox(w);
  zLst->setObjectName(QStringLiteral("zLst"));
  zLst->setEditable(true);
  zLst->addItems({"200", "150", "100", "75", "50", "25"});
  zLst->setCurrentText(QStringLiteral("100"));
  // The percent field takes up to six digits and nothing else.
  zLst->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), zLst));
  // Up to nine digits, so a typed size or DPI stays below 1e9.
  const QString digits = QStringLiteral("[0-9]{0,9}");
  xT = field(QStringLiteral("xT"), w, digits);
  yT = field(QStringLiteral("yT"), w, digits);
  dpiXT = field(QStringLiteral("dpiXT"), w, digits);
  dpiYT = field(QStringLiteral("dpiYT"), w, digits);
  aChk = new QCheckBox(QStringLiteral("Maintain Aspect Ratio"), w);
  aChk->setChecked(true);
  lwChk = new QCheckBox(QStringLiteral("Maintain Logical Size"), w);
  aIChk = new QCheckBox(QStringLiteral("Apply to all images"), w);
  // Hidden until setupResize finds more than one loaded image.
  aIChk->hide();
  lab0 = new QLabel(w);
  lab0->setWordWrap(true);
  sizLab = new QLabel(w);
  auto* quality = new QGroupBox(QStringLiteral("Quality"), w);
  auto* ql = new QVBoxLayout(quality);
  const char* qualities[3] = {"Normal (fastest)", "Better", "Best (slowest)"};
  for (int i = 0; i < 3; ++i) {
    qOpt[i] = new QRadioButton(QString::fromLatin1(qualities[i]), quality);
    ql->addWidget(qOpt[i]);
    // Each quality choice is saved at once as 1, 2 or 3 under useFileDPI_Quality, which
    // setupResize reads back.
    connect(qOpt[i], &QRadioButton::clicked, this,
            [this, i] { settings_.save(QStringLiteral("useFileDPI_Quality"), QString::number(i + 1)); });
  }
  g->addWidget(new QLabel(QStringLiteral("Size (%)"), w), 0, 0);
  g->addWidget(zLst, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Width (dots)"), w), 1, 0);
  g->addWidget(xT, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Height (dots)"), w), 2, 0);
  g->addWidget(yT, 2, 1);
  g->addWidget(aChk, 3, 0, 1, 2);
  g->addWidget(lwChk, 4, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("DPI X"), w), 5, 0);
  g->addWidget(dpiXT, 5, 1);
  g->addWidget(new QLabel(QStringLiteral("DPI Y"), w), 6, 0);
  g->addWidget(dpiYT, 6, 1);
  g->addWidget(sizLab, 7, 0, 1, 2);
  g->addWidget(quality, 0, 2, 4, 1);
  g->addWidget(aIChk, 4, 2);
  g->addWidget(lab0, 8, 0, 1, 3);

  // Every sizing edit goes through sizingEvent, which copies all fields into sizing_, lets an
  // AdjustSizing handler recompute them and shows the result. Picking a list entry and leaving the
  // typed percent both count as choosing a percent.
  connect(zLst, &QComboBox::textActivated, this, [this] { sizingEvent(&AdjustSizing::percentChosen); });
  connect(zLst->lineEdit(), &QLineEdit::editingFinished, this, [this] { sizingEvent(&AdjustSizing::percentChosen); });
  connect(xT, &QLineEdit::editingFinished, this, [this] { sizingEvent(&AdjustSizing::widthLeft); });
  connect(yT, &QLineEdit::editingFinished, this, [this] { sizingEvent(&AdjustSizing::heightLeft); });
  connect(dpiXT, &QLineEdit::editingFinished, this, [this] { sizingEvent(&AdjustSizing::dpiXLeft); });
  connect(dpiYT, &QLineEdit::editingFinished, this, [this] { sizingEvent(&AdjustSizing::dpiYLeft); });
  connect(aChk, &QCheckBox::clicked, this, [this] { sizingEvent(&AdjustSizing::aspectTicked); });
  // Ticking Maintain Logical Size only copies the fields into sizing_; no handler runs and the
  // fields are not rewritten.
  connect(lwChk, &QCheckBox::clicked, this, [this] { takeSizing(); });
  // While percent or DPI text is being typed, Apply follows sizing_.applyEnabled at each
  // keystroke. Width and height update Apply only when left, through showSizing.
  for (QLineEdit* e : {zLst->lineEdit(), dpiXT, dpiYT})
    connect(e, &QLineEdit::textEdited, this, [this] {
      takeSizing();
      applyButton->setEnabled(sizing_.applyEnabled());
    });
  return w;
}

QWidget* AdjustWindow::colorTab() {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  bmbLst = new QComboBox(w);
  bmbLst->setObjectName(QStringLiteral("bmbLst"));
  bmbLst->addItems({"24-bit", "8-bit", "4-bit", "1-bit"});
  DitherLst = new QComboBox(w);
  DitherLst->setObjectName(QStringLiteral("DitherLst"));
  DitherLst->addItems({"Clustered", "Ordered", "None"});
  // Starts at None, the last row.
  DitherLst->setCurrentIndex(2);
  palLst = new QComboBox(w);
  palLst->setObjectName(QStringLiteral("palLst"));
  palLst->addItems({"Fixed Palette", "Optimized Palette", "Windows Identity Palette", "Netscape Fixed Palette"});
  auto* grey = new QPushButton(QStringLiteral("&Gray Scale"), w);
  grey->setToolTip(QStringLiteral("Convert to Gray Scale"));
  auto* bw = new QPushButton(QStringLiteral("&Black and White"), w);
  bw->setToolTip(QStringLiteral("Convert to Pure B/W"));
  grey->setAutoDefault(false);
  bw->setAutoDefault(false);
  connect(grey, &QPushButton::clicked, this, [this] { but(6); });
  connect(bw, &QPushButton::clicked, this, [this] { but(5); });
  // Changing the depth shows or hides the dither and palette rows at once.
  connect(bmbLst, &QComboBox::currentIndexChanged, this, [this] { updateColorLists(); });
  g->addWidget(new QLabel(QStringLiteral("Bits per pixel"), w), 0, 0);
  g->addWidget(bmbLst, 0, 1);
  auto* ditherLabel = new QLabel(QStringLiteral("Dithering"), w);
  auto* paletteLabel = new QLabel(QStringLiteral("Palette"), w);
  g->addWidget(ditherLabel, 1, 0);
  g->addWidget(DitherLst, 1, 1);
  g->addWidget(paletteLabel, 2, 0);
  g->addWidget(palLst, 2, 1);
  // Each caption stands and goes with its list.
  ditherLabel->setBuddy(DitherLst);
  paletteLabel->setBuddy(palLst);
  // Kept so that updateColorLists can hide the captions together with their lists.
  ditherLabel_ = ditherLabel;
  paletteLabel_ = paletteLabel;
  g->addWidget(grey, 3, 0);
  g->addWidget(bw, 3, 1);
  g->setRowStretch(4, 1);
  return w;
}

void AdjustWindow::setupResize() {
  // The sizes and resolutions come from the copy in lead2, that is, the image as it was at
  // opening, not as later Apply steps left it.
  const Raster& ref = ws_.lead2().bitmap();
  sizing_.setReference(ref.width(), ref.height(), ref.xRes(), ref.yRes());
  showSizing();
  const QString q = settings_.get(QStringLiteral("useFileDPI_Quality"), QStringLiteral("1")).trimmed();
  // A stored 2 or 3 picks Better or Best; any other text, including the default 1, picks Normal.
  qOpt[q == QLatin1String("2") ? 1 : q == QLatin1String("3") ? 2 : 0]->setChecked(true);
  // The all-images box is shown, and starts ticked, only when more than one image is loaded.
  const bool several = ws_.loadedImageCount() > 1;
  aIChk->setVisible(several);
  aIChk->setChecked(several);
  if (ImagePane* p = current()) lab0->setText(imagePropertiesText(p->bitmap()));
}

void AdjustWindow::setupColor() {
  const int bits = current() ? current()->bitmapBits() : 8;
  // Maps the current depth to its bmbLst row: 1 gives row 3, 4 gives row 2, 24 gives row 0. Any
  // other depth, such as 8 or 32, or no pane at all, gives the 8-bit row.
  bmbLst->setCurrentIndex(bits == 1 ? 3 : bits == 4 ? 2 : bits == 24 ? 0 : 1);
  updateColorLists();
}

void AdjustWindow::updateColorLists() {
  // qBound puts an index of -1 (no current item) on row 0. Dithering is offered for every depth
  // below 24, while a palette choice is offered only for 8 and 4 bits.
  const int bits = kBits[qBound(0, bmbLst->currentIndex(), 3)];
  DitherLst->setVisible(bits != 24);
  palLst->setVisible(bits == 8 || bits == 4);
  ditherLabel_->setVisible(bits != 24);
  paletteLabel_->setVisible(bits == 8 || bits == 4);
}

void AdjustWindow::showSizing() {
  zLst->setCurrentText(sizing_.zLst);
  xT->setText(sizing_.xT);
  yT->setText(sizing_.yT);
  dpiXT->setText(sizing_.dpiXT);
  dpiYT->setText(sizing_.dpiYT);
  sizLab->setText(sizing_.sizeLabel());
  // Outside the Sizing tab Apply stays enabled, whatever sizing_ reports.
  applyButton->setEnabled(sizing_.applyEnabled() || tabb->currentIndex() != 1);
}

void AdjustWindow::takeSizing() {
  // Every field and tick is copied, so the handler sees the whole window state, including fields
  // the event did not touch.
  sizing_.zLst = zLst->currentText();
  sizing_.xT = xT->text();
  sizing_.yT = yT->text();
  sizing_.dpiXT = dpiXT->text();
  sizing_.dpiYT = dpiYT->text();
  sizing_.aspect = aChk->isChecked();
  sizing_.logical = lwChk->isChecked();
}

void AdjustWindow::sizingEvent(void (AdjustSizing::*handler)()) {
  // handler points to an AdjustSizing member, such as &AdjustSizing::widthLeft, and is called on
  // sizing_ between reading the fields and writing them back.
  takeSizing();
  (sizing_.*handler)();
  showSizing();
}

// --- contrast and brightness ---------------------------------------------------------------

void AdjustWindow::spin(int which, int index) {
  // Each arrow click moves the stored level by 10 through checkLevelRange, and the box is then
  // rewritten from that level. Text typed but not yet left is therefore dropped: with contrast_ 0
  // and the box showing 300, up gives 10.
  int& level = which == 0 ? contrast_ : brightness_;
  level = checkLevelRange(level + (index == 0 ? 10 : -10));
  (which == 0 ? cChg : bChg)->setText(QString::number(level));
}

void AdjustWindow::levelLeft(int which) {
  QLineEdit* box = which == 0 ? cChg : bChg;
  int& level = which == 0 ? contrast_ : brightness_;
  bool ok = false;
  const double v = box->text().trimmed().toDouble(&ok);
  if (!ok) {
    prompts().inform(QStringLiteral("Enter a number from -1000 to 1000."), QStringLiteral("Image Adjust"), Icon::Information);
    box->setText(QString::number(level));
    return;
  }
  // An out-of-range entry is shown at its limit, so 2500 becomes 1000. The level is rounded half
  // away from zero: 12.5 gives 13 and -12.5 gives -13.
  if (v < -1000) box->setText(QStringLiteral("-1000"));
  if (v > 1000) box->setText(QStringLiteral("1000"));
  level = checkLevelRange(int(std::lround(qBound(-1000.0, v, 1000.0))));
}

// --- the buttons ------------------------------------------------------------------------

void AdjustWindow::but(int index) {
  // The pane is taken before the switch so that the error path can turn its repainting back on.
  ImagePane* p = current();
  try {
    switch (index) {
      case 0:
        // OK keeps every change made with Apply; only the copy is freed.
        releaseCopy();
        accept();
        return;
      case 1:
        // The image is restored before the copy is freed, because undoIt reads the copy from
        // lead2.
        undoIt();
        releaseCopy();
        QDialog::reject();
        return;
      case 3: apply(); break;
      case 5:
        ws_.doBlackWhite();
        break;
      case 6: grayScale(); break;
      default: break;
    }
  } catch (const AppError& e) {
    if (p) p->setAutoRepaint(true);
    ws_.endProgress();
    if (e.number() != ErrorCode::Cancelled)
      prompts().inform(QStringLiteral("Error in adjust.but was ") + e.text() + QStringLiteral(", # ") + QString::number(e.number()),
                       QStringLiteral("Error"), Icon::None);
  }
  // Reached by Apply, Black and White and Gray Scale, but not by OK or Cancel, which return
  // earlier. Repainting is turned back on whatever state the step left it in.
  if (p) p->setAutoRepaint(true);
}

bool AdjustWindow::fits(ImagePane* p, qint64 width, qint64 height, int bits) {
  // The image refused is named by its own file (applying to all images resizes others too).
  const QString refusal = memoryRefusal(fileNameOf(p ? p->document()->path() : ws_.currentPath()), width, height, bits);
  // An empty refusal means the image may be made; otherwise its text is shown and the caller
  // leaves the image as it is.
  if (refusal.isEmpty()) return true;
  prompts().inform(refusal, QStringLiteral("Insufficient Memory!"), Icon::Error);
  return false;
}

void AdjustWindow::apply() {
  ImagePane* p = current();
  if (!p || !p->hasImage()) return;
  const int tab = tabb->currentIndex();
  // Sizing takes its own path, with its own progress display and per-pane repaint control.
  if (tab == 1) {
    applySizing();
    return;
  }
  // Both level boxes are read first, as leaving them would, so typed values count.
  if (tab == 0) levelLeft(0), levelLeft(1);
  ws_.beginProgress();
  p->setAutoRepaint(false);
  if (tab == 0) {
    // Brightness is changed first, and contrast is applied to that result; both report to the
    // pane's progress.
    Raster r = changeBrightness(p->bitmap(), brightness_, ws_.paneProgress(p));
    p->setBitmap(changeContrast(r, contrast_, ws_.paneProgress(p)));
    p->document()->setChanged(true);
  } else {
    applyColor();
  }
  p->setAutoRepaint(true);
  ws_.endProgress();
}

void AdjustWindow::applySizing() {
  takeSizing();
  // An empty reason means the fields are usable; otherwise the reason is shown and no image
  // changes.
  const QString reason = sizing_.invalidReason();
  if (!reason.isEmpty()) {
    prompts().inform(reason, QStringLiteral("Image Adjust"), Icon::Information);
    return;
  }
  // By default only the current pane is changed. With the all-images box shown and ticked, and the
  // question answered Yes, every pane holding an image is changed.
  QList<int> targets{ws_.currentIndex()};
  if (!aIChk->isHidden() && aIChk->isChecked()) {
    if (prompts().ask(QStringLiteral("Are you sure you want to apply these changes to all images?"), QStringLiteral("Please Confirm"),
                      Buttons::YesNo, Icon::Question, Answer::Yes) != Answer::Yes)
      return;
    targets.clear();
    for (int i = 0; i < ws_.paneCount(); ++i)
      if (ws_.pane(i)->hasImage()) targets << i;
  }
  // The current size is taken before the loop. The current pane may be resized in the loop before
  // the others, which use its size from before as the base of their change.
  const QSize currentSize(ws_.currentPane()->bitmapWidth(), ws_.currentPane()->bitmapHeight());
  // Quality row 0, 1 or 2, from the radio button that is checked.
  const int flags = resizeFlagsOfQuality(qOpt[1]->isChecked() ? 1 : qOpt[2]->isChecked() ? 2 : 0);
  ws_.beginProgress();
  for (int i : targets) {
    ImagePane* p = ws_.pane(i);
    // The image being adjusted takes the fields as they stand; the others the same change.
    const AdjustSizing::Target t =
        i == ws_.currentIndex() ? sizing_.targetFor(p->bitmapWidth(), p->bitmapHeight(), p->bitmapXRes(), p->bitmapYRes())
                             : sizing_.targetForOther(p->bitmapWidth(), p->bitmapHeight(), p->bitmapXRes(), p->bitmapYRes(),
                                                      currentSize.width(), currentSize.height());
    // A refused pane stops the loop: the panes before it stay resized, and those after it are left
    // unchanged.
    if (!fits(p, t.width, t.height, p->bitmapBits())) break;
    p->setAutoRepaint(false);
    Raster r = resizeImage(p->bitmap(), t.width, t.height, flags, ws_.paneProgress(p));
    r.setResolution(t.xRes, t.yRes);
    // followResize gets the height from before the change along with the document, whose image now
    // has the new height.
    const int oldHeight = p->bitmapHeight();
    p->setBitmap(r);
    followResize(*p->document(), oldHeight);
    p->document()->setChanged(true);
    p->setAutoRepaint(true);
    // The pane's own zoom factor is applied again after its size changed.
    p->setPaintZoomFactor(p->paintZoomFactor());
  }
  ws_.endProgress();
}

void AdjustWindow::applyColor() {
  ImagePane* p = current();
  const int bits = kBits[qBound(0, bmbLst->currentIndex(), 3)];
  // Memory is checked at the target depth before converting.
  if (!fits(p, p->bitmapWidth(), p->bitmapHeight(), bits)) return;
  // 24 bits never dithers, whatever DitherLst shows; the list is hidden then. The palette is
  // passed for every depth, even where its list is hidden.
  const int dither = bits == 24 ? DitherCode::None : kDither[qBound(0, DitherLst->currentIndex(), 2)];
  const int palette = kPalette[qBound(0, palLst->currentIndex(), 3)];
  p->setBitmap(colorRes(p->bitmap(), bits, palette, dither, ws_.paneProgress(p)));
  p->document()->setChanged(true);
}

void AdjustWindow::grayScale() {
  ImagePane* p = current();
  if (!p || !p->hasImage()) return;
  // Apply is greyed after Gray Scale, even when the memory check that follows refuses.
  applyButton->setEnabled(false);
  if (!fits(p, p->bitmapWidth(), p->bitmapHeight(), 8)) return;
  ws_.beginProgress();
  p->setAutoRepaint(false);
  const Raster& src = p->bitmap();
  Raster grey;
  if (src.bits() == 8) {
    // The pixels stay; the palette turns grey.
    grey = src;
    QVector<QRgb> pal = src.palette();
    // Each entry takes its qGray value in all three channels, (11r + 16g + 5b) / 32. Pure red
    // (255, 0, 0), for example, becomes (87, 87, 87).
    for (QRgb& c : pal) c = qRgb(qGray(c), qGray(c), qGray(c));
    grey.setPalette(pal);
  } else {
    grey = convertDepth(src, 8, ws_.paneProgress(p));
  }
  p->setBitmap(grey);
  p->document()->setChanged(true);
  p->setAutoRepaint(true);
  ws_.endProgress();
}

void AdjustWindow::undoIt() {
  ImagePane* p = current();
  if (!p) return;
  // Only while the copy is held; after releaseCopy, lead2 no longer holds the image from opening.
  if (copyHeld_ && ws_.lead2().hasImage()) {
    const int height = p->bitmapHeight();
    p->setBitmap(ws_.lead2().bitmap());
    followResize(*p->document(), height);  // depth pairs go back with the rows
  }
  const QString ann = programFile(kMarkupTemp);
  // Annotations come back only if they were saved at opening. If reading them fails, the pane
  // keeps the ones it has now.
  if (annotationsSaved_ && QFile::exists(ann)) {
    try {
      p->annotations() = loadAnnotationFile(ann);
    } catch (const AppError&) {
    }
  }
  // Changes the image had before the window opened are still unsaved.
  p->document()->setChanged(changedAtOpen_);
  p->forceRepaint();
}

void AdjustWindow::releaseCopy() {
  // The flag is cleared first, so a second call, such as the destructor after OK, frees nothing
  // more.
  if (!copyHeld_) return;
  copyHeld_ = false;
  ws_.lead2().freeBitmap();
}

void AdjustWindow::reject() {
  releaseCopy();
  QDialog::reject();
}

}  // namespace qx
