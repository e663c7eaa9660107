/*
 * A preview window for the segment captured in the workspace's second imaging control (lead2),
 * which sizes that capture and writes it as segment files or as a new image opened in the main
 * workspace. showSenderThing reads the "segmentOption" setting and either builds the window, adds
 * the segment and closes it at once, or shows it, optionally adding first; g_current tracks the
 * one current window. The constructor installs the tool catalogue, loads the sizing option from
 * the settings and takes the capture; doSegmentApply then runs the sizing and hands each resulting
 * image to addSegmentButClick or saveAndOpen2Main. Each activation takes the capture again, and
 * closing stores the placement and emits closed.
 */
#include "segments/ui/SegmentPreviewWindow.h"

#include "platform/core/AppError.h"
#include "platform/core/Prompts.h"
#include "platform/help/HelpContext.h"
#include "platform/imaging/view/ImagingControl.h"
#include "platform/settings/KeyFilter.h"
#include "platform/settings/PathHelpers.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tools/ToolCatalogue.h"
#include "segments/SegmentFiles.h"
#include "segments/SegmentSizing.h"
#include "segments/ui/SegmentWindowSupport.h"
#include "workspace/MemoryCheck.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

namespace {

constexpr int kPreviewHelpContext = 1053;
// Settings key of the sizing option text: setupWindow reads it through parseSizingOption, and
// storeOptions rewrites it on every sizing choice and every time a size box is left.
const QString kOptionKey = QStringLiteral("segmentSizeOption");
// A QPointer, so it turns null by itself when the window deletes itself on close, and current()
// then returns null.
QPointer<SegmentPreviewWindow> g_current;

// The tools of the window: the File, Edit and hidden pop-up menus, the main toolbar with the
// sizing combo, width and height boxes and zoom combo, and a property bar whose label
// updatePropLabel fills.
CatalogueSpec previewCatalogue() {
  using K = ToolKind;
  CatalogueSpec spec;
  spec.menuBar = {QStringLiteral("prevMenubar"), {"ID_FileMN", "ID_Editmn", "ID_PopUp"}};
  spec.toolBars = {{QStringLiteral("prevtoolbar"),
                    {"ID_AddImageSegment", "ID_AddImage", "-", "ID_Print", "-", "ID_SegmentSizing", "ID_Width",
                     "ID_Height", "-", "ID_ZoomList"}},
                   {QStringLiteral("propertyBar"), {"ID_propLab"}}};
  // Preset zoom percentages for the zoom combo, whose text starts at 100.
  QStringList zooms;
  for (int z : {10, 25, 50, 75, 100, 125, 150, 200}) zooms << QString::number(z);
  spec.tools = {
      {.id = "ID_FileMN", .caption = "&File", .kind = K::Menu,
       .members = {"ID_AddImageSegment", "ID_AddImage", "-", "ID_Print", "-", "ID_Exit"}},
      {.id = "ID_Editmn", .caption = "&Edit", .kind = K::Menu, .members = {"ID_Copy"}},
      {.id = "ID_PopUp", .caption = "Pop Up", .kind = K::Menu, .members = {"ID_PROP"}, .hidden = true},
      {.id = "ID_AddImageSegment", .caption = "Add Image to Segment List", .tooltip = "Add Image to Segment List",
       .iconText = "Add to List"},
      {.id = "ID_AddImage", .caption = "Add Image", .tooltip = "Add segment to main window", .iconText = "Add Image"},
      {.id = "ID_Print", .caption = "&Print", .tooltip = "Print segment now", .iconText = "Print"},
      {.id = "ID_Exit", .caption = "E&xit"},
      {.id = "ID_Copy", .caption = "&Copy"},
      {.id = "ID_PROP", .caption = "&Properties"},
      {.id = "ID_SegmentSizing", .caption = "Sizing Option", .kind = K::Combo, .tooltip = "Sizing Option",
       .width = 150},
      {.id = "ID_Width", .caption = "Width", .kind = K::Edit, .tooltip = "Target Width (in)", .width = 50},
      {.id = "ID_Height", .caption = "Height", .kind = K::Edit, .tooltip = "Target Height (in)", .width = 50},
      {.id = "ID_ZoomList", .caption = "Zoom", .kind = K::Combo, .tooltip = "Segment Zoom Level", .width = 90,
       .items = zooms, .text = "100"},
      {.id = "ID_propLab", .caption = "", .kind = K::Label},
  };
  return spec;
}


}  // namespace

// The steps run in order: tools are installed before setupWindow writes their texts, hiddenMode_
// is known before placement is restored, and source_ is set before sourceFile is first read.
SegmentPreviewWindow::SegmentPreviewWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), ws_(workspace), settings_(settings) {
  // The window deletes itself when closed, so no caller may keep a plain pointer to it past close.
  setAttribute(Qt::WA_DeleteOnClose);
  tools_ = new ToolCatalogue(previewCatalogue(), this);
  tools_->install(this);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  preview_ = new ImagingControl(central);
  preview_->setObjectName(QStringLiteral("LEAD1"));
  preview_->setStyleSheet(QStringLiteral("background-color: #404040"));
  label_ = new QLabel(QStringLiteral("Segment Preview"), central);
  addButton_ = new QPushButton(QStringLiteral("&Add to Segment List"), central);
  closeButton_ = new QPushButton(QStringLiteral("&Close"), central);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(label_, 1);
  buttons->addWidget(addButton_);
  buttons->addWidget(closeButton_);
  layout->addWidget(preview_, 1);
  layout->addLayout(buttons);
  setCentralWidget(central);
  resize(640, 520);
  // Lets eventFilter see right-button presses on the add button.
  addButton_->installEventFilter(this);

  connect(tools_, &ToolCatalogue::toolClicked, this, &SegmentPreviewWindow::onTool);
  connect(tools_, &ToolCatalogue::selectionChanged, this, [this](const QString& id, int) {
    if (sameToolId(id, "ID_SegmentSizing")) sizingChosen();
    if (sameToolId(id, "ID_ZoomList")) applyZoom();
  });
  connect(tools_, &ToolCatalogue::fieldLeft, this, [this](const QString& id) {
    if (sameToolId(id, "ID_Width") || sameToolId(id, "ID_Height")) sizeBoxLeft(id);
    // Leaving the zoom box rewrites its text as the number zoomBoxPercent reads from it, without
    // applying the zoom.
    if (sameToolId(id, "ID_ZoomList")) tools_->setText(id, QString::number(zoomBoxPercent(tools_->text(id))));
  });
  connect(tools_, &ToolCatalogue::keyPressed, this, [this](const QString& id, int key) {
    // Enter (key 13) in the zoom box applies the typed zoom.
    if (sameToolId(id, "ID_ZoomList") && key == 13) applyZoom();
  });
  connect(tools_, &ToolCatalogue::menuAboutToShow, this, [this](const QString& id) {
    // Copy is enabled only when the preview holds an image, checked each time the Edit menu opens.
    if (sameToolId(id, "ID_Editmn")) tools_->setEnabled(QStringLiteral("ID_Copy"), preview_->hasImage());
  });
  // Width and height accept unsigned decimals with at most one dot; zoom accepts digits only.
  tools_->setKeyFilter(QStringLiteral("ID_Width"), [](const QString& t, int k) { return rejectSecondDot(t, filterKey(k, KeyMode::UnsignedDecimal)); });
  tools_->setKeyFilter(QStringLiteral("ID_Height"), [](const QString& t, int k) { return rejectSecondDot(t, filterKey(k, KeyMode::UnsignedDecimal)); });
  tools_->setKeyFilter(QStringLiteral("ID_ZoomList"), [](const QString&, int k) { return filterKey(k, KeyMode::Digits); });
  connect(addButton_, &QPushButton::clicked, this, [this] {
    doSegmentApply(ApplyMode::AddToSegmentList);
    close();
  });
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

  HelpContext::setHelpContext(this, kPreviewHelpContext);
  // In the "No Preview, Just Add" mode the window is never shown, so its placement is neither
  // restored here nor stored in closeEvent.
  hiddenMode_ = settings_.get(QStringLiteral("segmentOption"), QStringLiteral("Preview, Don't Add")) ==
                QLatin1String("No Preview, Just Add");
  if (!hiddenMode_) restorePlacement(this, settings_, QStringLiteral("prev_window"));
  setupWindow();
  // With no current pane, source_ stays null and sourceFile falls back to the workspace's current
  // path.
  if (const ImagePane* p = ws_.currentPane()) source_ = p->document();
  pFile = sourceFile();
  pPath = folderOf(pFile);
  setWindowTitle(QStringLiteral("Segment Preview :") + pFile);
  takeCapture();
}

SegmentPreviewWindow::~SegmentPreviewWindow() = default;

QString SegmentPreviewWindow::sourceFile() const { return source_ ? source_->path() : ws_.currentPath(); }

SegmentPreviewWindow* SegmentPreviewWindow::current() { return g_current.data(); }

// Returns the shown window, or null both for an option text it does not know and for the "No
// Preview, Just Add" mode, where the window adds the segment and closes without being shown.
SegmentPreviewWindow* SegmentPreviewWindow::showSenderThing(ImageWorkspace& workspace, SettingsStore& settings,
                                                            QWidget* parent) {
  const QString option = settings.get(QStringLiteral("segmentOption"), QStringLiteral("Preview, Don't Add"));
  const bool preview = option == QLatin1String("Preview, Don't Add");
  const bool previewAdd = option == QLatin1String("Preview + Add");
  const bool justAdd = option == QLatin1String("No Preview, Just Add");
  if (!preview && !previewAdd && !justAdd) return nullptr;
  // Closing the earlier window first keeps one preview window at a time.
  if (g_current) g_current->close();
  auto* w = new SegmentPreviewWindow(workspace, settings, parent);
  w->setWindowFlag(Qt::Window);
  g_current = w;
  if (justAdd) {
    w->doSegmentApply(ApplyMode::AddToSegmentList);
    w->close();
    return nullptr;
  }
  w->show();
  // "Preview + Add" writes the segment at once and leaves the window open with a label saying so.
  if (previewAdd) {
    w->doSegmentApply(ApplyMode::AddToSegmentList);
    w->label_->setText(QStringLiteral("Segment Just Added to List!"));
  } else {
    w->label_->setText(QStringLiteral("Segment Preview"));
  }
  return w;
}

// The width and height texts are set before the sizing index, because sizingChosen stores all
// three back to the settings.
void SegmentPreviewWindow::setupWindow() {
  const SizingOption o = parseSizingOption(settings_.get(kOptionKey, QStringLiteral("0|8|10")));
  tools_->setText(QStringLiteral("ID_Width"), o.width);
  tools_->setText(QStringLiteral("ID_Height"), o.height);
  tools_->setItems(QStringLiteral("ID_SegmentSizing"), segmentSizingTexts());
  tools_->setSelectedIndex(QStringLiteral("ID_SegmentSizing"), o.position);
  sizingChosen();
}

void SegmentPreviewWindow::sizingChosen() {
  addButton_->setEnabled(true);
  storeOptions();
  // An index of -1 (nothing selected) is taken as position 0.
  const SizeBoxes boxes = sizeBoxesShown(std::max(0, tools_->selectedIndex(QStringLiteral("ID_SegmentSizing"))));
  tools_->setVisible(QStringLiteral("ID_Width"), boxes.width);
  tools_->setVisible(QStringLiteral("ID_Height"), boxes.height);
}

void SegmentPreviewWindow::storeOptions() {
  settings_.save(kOptionKey, sizingOptionText(std::max(0, tools_->selectedIndex(QStringLiteral("ID_SegmentSizing"))),
                                              tools_->text(QStringLiteral("ID_Width")),
                                              tools_->text(QStringLiteral("ID_Height"))));
}

// The settings receive the text as typed; correctedSizeBox then gets the preview image (null when
// the preview is empty), and an empty result leaves the box unchanged.
void SegmentPreviewWindow::sizeBoxLeft(const QString& id) {
  storeOptions();
  const bool width = sameToolId(id, "ID_Width");
  const Raster* image = preview_->hasImage() ? &preview_->bitmap() : nullptr;
  const QString corrected = correctedSizeBox(tools_->text(id), image, width);
  if (!corrected.isEmpty()) tools_->setText(id, corrected);
}

// Without a capture in lead2 the preview keeps whatever it showed before; the property label is
// refreshed either way.
void SegmentPreviewWindow::takeCapture() {
  if (ws_.lead2().hasImage()) {
    preview_->setBitmap(ws_.lead2().bitmap());
    preview_->document()->annotations() = ws_.lead2().document()->annotations();
  }
  updatePropLabel();
}

void SegmentPreviewWindow::updatePropLabel() {
  tools_->setCaption(QStringLiteral("ID_propLab"),
                     preview_->hasImage() ? imagePropertiesText(preview_->bitmap()) : QStringLiteral("."));
}

void SegmentPreviewWindow::applyZoom() {
  preview_->setPaintZoomFactor(zoomBoxPercent(tools_->text(QStringLiteral("ID_ZoomList"))));
}

// Returns the paths written in the order they were written. The preview is hidden during the work
// and always shown again afterwards, and the workspace progress is begun and ended around it;
// AppError and bad_alloc end the work quietly and keep the paths already written.
QStringList SegmentPreviewWindow::doSegmentApply(ApplyMode mode) {
  QStringList written;
  const Raster capture = ws_.lead2().hasImage() ? ws_.lead2().bitmap() : Raster();
  // An empty capture returns before the preview or the progress is touched.
  if (capture.isNull()) return written;  // nothing captured: no segment
  const AnnContainer captured = ws_.lead2().document()->annotations();
  preview_->hide();
  preview_->setBitmap(capture);
  preview_->document()->annotations() = captured;
  ws_.beginProgress();
  try {
    const int position = std::max(0, tools_->selectedIndex(QStringLiteral("ID_SegmentSizing")));
    // Each target size in inches comes from its box text together with the capture's pixel count
    // and resolution along that axis.
    const double w = targetInches(tools_->text(QStringLiteral("ID_Width")), capture.width(), capture.xRes());
    const double h = targetInches(tools_->text(QStringLiteral("ID_Height")), capture.height(), capture.yRes());
    const QSize size(capture.width(), capture.height());
    // The annotation pieces use the same position and sizes as the pixel sizing, so notes[i]
    // belongs to sized[i]; notes.value(i) gives an empty container past the end.
    const QList<Raster> sized = applySegmentSizing(capture, position, w, h);
    // The annotations of the capture go with its pixels into every image made of it.
    const QList<AnnContainer> notes =
        sizeSegmentAnnotations(captured, segmentPieces(size, capture.xRes(), capture.yRes(), position, w, h));
    if (position == Sizing::MultiImage) {
      // The tiles are written as segments whatever the mode; the preview shows the image
      // resized to the width, which "Add Image" opens.
      for (int i = 0; i < sized.size(); ++i) {
        const QString p = addSegmentButClick(sized[i], notes.value(i));
        if (!p.isEmpty()) written << p;
      }
      // The preview holds the fit-to-width image, so saveAndOpen2Main writes that image rather
      // than a tile.
      preview_->setBitmap(applySegmentSizing(capture, Sizing::FitToWidth, w, h).first());
      preview_->document()->annotations() = sizeSegmentAnnotations(
          captured, segmentPieces(size, capture.xRes(), capture.yRes(), Sizing::FitToWidth, w, h)).value(0);
      if (mode == ApplyMode::OpenAsNewImage) {
        const QString p = saveAndOpen2Main();
        if (!p.isEmpty()) written << p;
      }
    } else if (!sized.isEmpty()) {
      preview_->setBitmap(sized.first());
      preview_->document()->annotations() = notes.value(0);
      // Both modes write the same first sized image; they differ in whether it goes beside the
      // source and is opened or is stored as a segment.
      const QString p = mode == ApplyMode::OpenAsNewImage ? saveAndOpen2Main()
                                                          : addSegmentButClick(sized.first(), notes.value(0));
      if (!p.isEmpty()) written << p;
    }
  } catch (const AppError&) {
    // ends without a message of its own
  } catch (const std::bad_alloc&) {
  }
  preview_->show();
  updatePropLabel();
  ws_.endProgress();
  return written;
}

// Writes the image and annotations as a segment of the source file; the path written, or an empty
// text on AppError.
QString SegmentPreviewWindow::addSegmentButClick(const Raster& image, const AnnContainer& annotations) {
  try {
    return writeSegmentFile(image, sourceFile(), annotations);
  } catch (const AppError&) {
    return QString();  // any failure ends the operation silently
  }
}

// Writes the preview's current bitmap and annotations beside the source image and then adds the
// written file to the workspace. A failed write is reported in a message box and returns an empty
// text without opening anything.
QString SegmentPreviewWindow::saveAndOpen2Main() {
  if (!preview_->hasImage()) return QString();
  QString path;
  try {
    path = writeSegmentBesideSource(preview_->bitmap(), sourceFile(), preview_->document()->annotations());
  } catch (const AppError& e) {
    prompts().inform(QStringLiteral("Error in save_raster was ") + e.text() + QStringLiteral(", # ") +
                         QString::number(e.number()),
                     QStringLiteral("Error Saving Raster"), Icon::Error);
    return QString();
  }
  ws_.DoAddImageToList(path, 1);
  return path;
}

void SegmentPreviewWindow::copyImage() {
  if (preview_->hasImage()) copyRasterToClipboard(preview_->bitmap());
}

QString SegmentPreviewWindow::labelText() const { return label_->text(); }

// Both add tools close the window after the apply, even when nothing was written; Print works only
// when a print hook is set and the preview has an image.
void SegmentPreviewWindow::onTool(const QString& id) {
  if (sameToolId(id, "ID_AddImageSegment")) {
    doSegmentApply(ApplyMode::AddToSegmentList);
    close();
  } else if (sameToolId(id, "ID_AddImage")) {
    doSegmentApply(ApplyMode::OpenAsNewImage);
    close();
  } else if (sameToolId(id, "ID_Print")) {
    if (preview_->hasImage() && printSegment) printSegment(preview_->bitmap());
  } else if (sameToolId(id, "ID_Exit")) {
    close();
  } else if (sameToolId(id, "ID_Copy")) {
    copyImage();
  }
}

// Returning true consumes the press, so the button's own click (add and close) does not follow a
// right-button press.
bool SegmentPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  // The right button on "Add to Segment List" writes the preview as it is beside the
  // source image and opens it, leaving the window open.
  if (watched == addButton_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    saveAndOpen2Main();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Each activation takes the capture again, so the preview follows lead2; activeChanged is emitted
// on losing focus as well as on gaining it.
void SegmentPreviewWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) takeCapture();
    emit activeChanged(isActiveWindow());
  }
  QMainWindow::changeEvent(event);
}

// closed is emitted on every close, whether or not the placement is stored.
void SegmentPreviewWindow::closeEvent(QCloseEvent* event) {
  if (!hiddenMode_) storePlacement(this, settings_, QStringLiteral("prev_window"));
  emit closed();
  QMainWindow::closeEvent(event);
}

}  // namespace qx
