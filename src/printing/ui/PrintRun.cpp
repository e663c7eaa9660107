// The print run of the print window: into the preview or to the printer, in black and
// white from 1-bit copies of the images when asked.

#include "printing/ui/PrintWindow.h"

#include "platform/core/Prompts.h"
#include "platform/imaging/ColorReduction.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/PdfTarget.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/PrintPreviewPane.h"
#include "platform/printing/Printers.h"
#include "platform/tools/ToolCatalogue.h"
#include "printing/PrintFieldRules.h"
#include "workspace/ui/ImageWorkspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace qx {

namespace {
// The busy pointer for the length of the run.
struct BusyPointer {
  BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

// The run's state for its length: Esc asks to stop it, the message bar shows the progress
// and gets the summary line back at the end.
struct RunState {
  RunState(bool& printing, ToolCatalogue& tools) : printing_(printing), tools_(tools) {
    summary_ = tools_.caption(QStringLiteral("ID_message"));
    printing_ = true;
  }
  ~RunState() {
    printing_ = false;
    tools_.setCaption(QStringLiteral("ID_message"), summary_);
  }
  bool& printing_;
  ToolCatalogue& tools_;
  QString summary_;
};
}  // namespace

// The preview shows 1-bit logs at no less than this many pixels an inch of paper: sharp on
// screen at any zoom of the preview up to its page width, without holding each page at the
// printer's resolution.
constexpr double kPreviewDpi = 100;

bool PrintWindow::printProgress(int percent) {
  if (abortConfirmed_) return false;
  tools_->setCaption(QStringLiteral("ID_message"), QStringLiteral("Printing: ") + QString::number(percent) +
                                                     QStringLiteral(" %      Press 'ESC' to cancel operation in progress...."));
  QApplication::processEvents();
  if (!escPressed_) return true;
  escPressed_ = false;
  const Answer a = prompts().ask(QStringLiteral("Esc pressed by user. Please confirm abort request. (Click No to continue)"),
                                 QStringLiteral("Please Confirm"), Buttons::YesNo, Icon::Information, Answer::No);
  abortConfirmed_ = a == Answer::Yes;
  return !abortConfirmed_;
}

bool PrintWindow::PrintImage(int prView) {
  const bool intoPreview = prView == -1;
  QStringList closed;
  const QList<ImagePane*> panes = printedPanes(&closed);
  if (!closed.isEmpty()) {
    const QString names = closed.join(QStringLiteral(", "));
    prompts().inform(this,
                     QStringLiteral("Closed since this window opened, so not printed: ") + names +
                         QStringLiteral(". Close the window and open it again to print the images open now."),
                     QStringLiteral("Image Printing"), Icon::Information);
    return false;
  }
  if (panes.isEmpty()) return false;
  const QList<QPointer<ImagePane>> held(panes.begin(), panes.end());
  preview_->setNavigationText(QString());
  bool ok = false;
  try {
    std::unique_ptr<PageLayout> layout = std::make_unique<PageLayout>(currentLayout());
    const int n = layout->pageCount();
    int maxPages = n;
    if (intoPreview && n > 3) {
      const Answer a = prompts().ask(PrintRules::largePreviewQuestion(n), QStringLiteral("Image Preview Warning!"),
                                     Buttons::YesNoCancel, Icon::Question, Answer::No);
      if (a == Answer::Cancel) return false;
      if (a == Answer::No) maxPages = 3;
    }
    if (intoPreview) {
      previewShown_ = true;
      setWindowTitle(QStringLiteral("Image Printing - Preview (") + Printers::nameOf(printer_) + QStringLiteral(")"));
    } else {
      setWindowTitle(QStringLiteral("Image Printing (") + Printers::nameOf(printer_) + QStringLiteral(")"));
    }
    BusyPointer busy;
    RunState run(printing_, *tools_);
    escPressed_ = false;
    abortConfirmed_ = false;
    for (ImagePane* p : panes) p->setAutoRepaint(false);
    // Black and white prints from 1-bit copies of the images: the panes keep theirs.
    if (tools_->state(QStringLiteral("ID_BW")) == 1) layout = std::make_unique<PageLayout>(blackWhiteLayout(*layout));
    if (intoPreview) {
      previewLayout_ = std::move(layout);
      previewPages_ = maxPages;
      previewError_.reset();
      // Built before it is shown: the preview widget builds a document of its own the
      // first time it is shown, which would draw every page twice.
      preview_->updatePreview();
      preview_->setVisible(true);
      if (previewError_) {
        const AppError e = *previewError_;
        previewError_.reset();
        throw e;
      }
      preview_->setNavigationText(QStringLiteral("Previewing pages 1-") + QString::number(preview_->pageCount()) +
                                  QStringLiteral(" of ") + QString::number(n));
      ok = true;
    } else {
      ok = printToPrinter(*layout);
    }
  } catch (const AppError& e) {
    reportFailure(e, !intoPreview);
  }
  // A run lets events in: a pane may have gone meanwhile.
  for (const QPointer<ImagePane>& p : held)
    if (p) {
      p->setAutoRepaint(true);
      p->forceRepaint();
    }
  return ok;
}

void PrintWindow::paintPreview(QPrinter* printer) {
  if (!previewLayout_ || previewPages_ <= 0) return;
  try {
    PrintDocument doc(*printer);
    const PageLayout& l = *previewLayout_;
    const int last = std::min(previewPages_, l.pageCount());
    for (int i = 1; i <= last; ++i) {
      preview_->setNavigationText(QStringLiteral("Creating page ") + QString::number(i) + QStringLiteral("..."));
      if (i > 1) doc.newPage();
      l.drawPage(doc.painter(), i, l.page().dpiX(), l.page().dpiY(), kPreviewDpi);
      doc.checkPainter();
      // Stopped by the user: the pages built so far are shown.
      if (printing_ && !printProgress(i * 100 / last)) break;
    }
    doc.finish();
  } catch (const AppError& e) {
    previewError_ = std::make_unique<AppError>(e);
  }
}

bool PrintWindow::printToPrinter(const PageLayout& layout) {
  int first = 1, last = layout.pageCount();
  PrintRules::printedPages(tools_->text(QStringLiteral("ID_PageFrom")).toInt(),
                           tools_->text(QStringLiteral("ID_PageTo")).toInt(),
                           tools_->itemCount(QStringLiteral("ID_PageTo")), layout.pageCount(), first, last);
  std::unique_ptr<PdfTarget> target;
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    const ImagePane* printed = printedPanes().value(0);
    const QString source = printed ? printed->document()->path() : QString();
    FileDialogRequest req;
    req.title = Printers::pdfPrinterName();
    req.filter = QStringLiteral("PDF Files|*.pdf");
    req.initialName = QFileInfo(source).completeBaseName() + QStringLiteral(".pdf");
    req.initialFolder = QFileInfo(source).absolutePath();
    req.confirmOverwrite = true;
    const FileDialogResult chosen = prompts().saveFile(req);
    if (!chosen.accepted || chosen.paths.isEmpty()) return false;
    QString path = chosen.paths.first();
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    target = std::make_unique<PdfTarget>(printer_, path);
  }
  {
    PrintDocument doc(printer_);
    layout.print(doc, first, last, [this](int percent) { return printProgress(percent); });
    doc.finish();
  }
  if (target) target->commit();
  return true;
}

PageLayout PrintWindow::blackWhiteLayout(const PageLayout& layout) {
  QList<PrintedImage> images;
  for (int p = 0; p < layout.imageCount(); ++p) {
    PrintedImage img = layout.image(p);
    if (!img.image.isNull() && img.image.bits() > 1) {
      // Only the 1-bit copy is allocated, never one at the image's own depth.
      if (Raster::memoryNeeded(img.image.width(), img.image.height(), 1) > Raster::machineMemoryLimit())
        throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory for a black and white copy of the images"));
      img.image = toBlackWhite(img.image, [this](int percent) { return printProgress(percent); });
      img.rows.reset();
    }
    images << img;
  }
  return PageLayout(images, layout.options(), layout.page());
}

void PrintWindow::reportFailure(const AppError& e, bool toPrinter) {
  preview_->setNavigationText(QString());
  if (e.number() == ErrorCode::Cancelled) return;
  if (toPrinter && e.number() == ErrorCode::PrintRender)
    prompts().inform(PrintRules::incompatiblePrinterText(Printers::nameOf(printer_)),
                     QStringLiteral("Incompatible Printer!"), Icon::Error);
  else
    prompts().inform(PrintRules::printErrorText(e), QStringLiteral("Unexpected Printing Error"), Icon::Error);
}

}  // namespace qx
