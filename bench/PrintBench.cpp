// Printing a 2550 x 120000 1-bit log at full size to a PDF file: the time and the PDF's
// size against tiff2pdf of the same G4 file, the peak memory of the print against the
// image's packed size (the batch print of the file, and the print of an image already
// loaded as the print window prints it, each split into the fixed cost of any print, shown
// by the same print of a tiny image, and the part that grows with the image), and the time
// to show one preview page in the real preview widget (the page recorded into the preview
// document, then painted at screen size).
//
//   quorlex_print_bench --image=LOG.tif [benchmark flags]

#include "BenchSummary.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/RasterPrinting.h"
#include "platform/printing/Printers.h"
#include "printing/BatchPrint.h"
#include "printing/PageLayout.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

QString gImage;
QTemporaryDir* gDir = nullptr;

// Resident memory high-water mark of this process, bytes.
qint64 peakRss() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}
void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }
qint64 currentRss() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

void BM_QuorlexPrintFullSize(benchmark::State& state) {
  const QString out = gDir->filePath("quorlex.pdf");
  for (auto _ : state) {
    qx::PrintOptions o;
    const qx::BatchPrintResult r = qx::printFilesToPdf({gImage}, out, o);
    benchmark::DoNotOptimize(r.pages);
  }
  state.counters["pdf_bytes"] = double(QFileInfo(out).size());
}

// The load alone, and the print of an image already loaded (as the print window prints).
void BM_Load(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qx::imageio::load(gImage).height());
}

void BM_PrintLoaded(benchmark::State& state) {
  static qx::Raster image = qx::imageio::load(gImage);
  const QString out = gDir->filePath("loaded.pdf");
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    qx::Printers::select(printer, qx::Printers::pdfPrinterName(), out);
    const qx::PageLayout layout({qx::PrintedImage{image, QStringLiteral("WELL"), 0, {}}}, qx::PrintOptions{},
                                qx::PageFigures::of(printer));
    qx::PrintDocument doc(printer);
    benchmark::DoNotOptimize(layout.print(doc, 1, layout.pageCount()));
    doc.finish();
  }
}

void BM_Tiff2Pdf(benchmark::State& state) {
  const QString out = gDir->filePath("tiff2pdf.pdf");
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("tiff2pdf"), {QStringLiteral("-o"), out, gImage});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
      state.SkipWithError("tiff2pdf failed or missing (package libtiff-tools)");
      return;
    }
  }
  state.counters["pdf_bytes"] = double(QFileInfo(out).size());
}

// The preview widget of the print window, offscreen at a screen size, showing one page.
struct PreviewRig {
  QPrinter printer{QPrinter::HighResolution};
  QPrintPreviewWidget* view = nullptr;
  std::unique_ptr<qx::PageLayout> layout;
  int first = 1, last = 1;
  PreviewRig(const qx::Raster& image) {
    qx::Printers::select(printer, qx::Printers::pdfPrinterName(), gDir->filePath("unused.pdf"));
    layout = std::make_unique<qx::PageLayout>(QList<qx::PrintedImage>{qx::PrintedImage{image, QStringLiteral("WELL"), 0, {}}},
                                              qx::PrintOptions{}, qx::PageFigures::of(printer));
    view = new QPrintPreviewWidget(&printer);
    view->setViewMode(QPrintPreviewWidget::SinglePageView);
    view->resize(900, 1000);
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, [this](QPrinter* p) {
      qx::PrintDocument doc(*p);
      for (int i = first; i <= last; ++i) {
        if (i > first) doc.newPage();
        layout->drawPage(doc.painter(), i, layout->page().dpiX(), layout->page().dpiY(), 100);
      }
      doc.finish();
    });
    view->show();
  }
  ~PreviewRig() { delete view; }
};

// Building the preview document of three pages (as the window does without the consent
// to more), per page.
void BM_PreviewBuild(benchmark::State& state) {
  static qx::Raster image = qx::imageio::load(gImage);
  PreviewRig rig(image);
  rig.first = 1;
  rig.last = 3;
  for (auto _ : state) {
    rig.view->updatePreview();
    benchmark::DoNotOptimize(rig.view->pageCount());
  }
  state.SetItemsProcessed(state.iterations() * 3);
}

// One page of a built preview painted at screen size, fit to the window (turning pages).
void BM_PreviewPaint(benchmark::State& state) {
  static qx::Raster image = qx::imageio::load(gImage);
  PreviewRig rig(image);
  rig.first = 1;
  rig.last = 3;
  rig.view->updatePreview();
  rig.view->fitInView();
  int i = 0;
  for (auto _ : state) {
    rig.view->setCurrentPage(1 + (i++ % 3));
    const QPixmap shot = rig.view->grab();
    benchmark::DoNotOptimize(shot.width());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string image = qxbench::startBenchmarks(argc, argv);
  if (image.empty()) return 2;
  QApplication app(argc, argv);
  gImage = QString::fromStdString(image);
  QTemporaryDir dir;
  gDir = &dir;

  // Peak memory, before anything else has grown the process. The resident size of the
  // process before any print; then a print of a tiny image, whose peak is the fixed cost of
  // any print (fonts, the PDF writer, the platform); then the batch print of the log, and
  // the print of the log loaded beforehand as the window prints it.
  const qx::FileInfo info = qx::imageio::queryFileInfo(gImage);
  const double packed = double(qint64(info.width + 7) / 8 * info.height);
  const double start = double(currentRss());
  {
    const QString tinyFile = dir.filePath("tiny.tif");
    qx::Raster tiny(64, 64, 1);
    tiny.setResolution(100, 100);
    tiny.fill(qRgb(255, 255, 255));
    qx::imageio::save(tiny, tinyFile, 29, 1);
    qx::printFilesToPdf({tinyFile}, dir.filePath("tiny.pdf"), qx::PrintOptions{});
  }
  const double fixed = double(peakRss()) - start;
  resetPeakRss();
  QElapsedTimer t;
  t.start();
  const qx::BatchPrintResult first = qx::printFilesToPdf({gImage}, dir.filePath("first.pdf"), qx::PrintOptions{});
  const double firstMs = t.nsecsElapsed() / 1e6;
  const double batchPeak = double(peakRss()) - start;
  resetPeakRss();
  double loadedPeak = 0, loadedExtra = 0;
  {
    const double before = double(currentRss());
    const qx::Raster loaded = qx::imageio::load(gImage);
    const double loadPeak = double(peakRss());
    const double held = double(currentRss());
    resetPeakRss();
    QPrinter printer(QPrinter::HighResolution);
    qx::Printers::select(printer, qx::Printers::pdfPrinterName(), dir.filePath("loaded-first.pdf"));
    const qx::PageLayout layout({qx::PrintedImage{loaded, QStringLiteral("WELL"), 0, {}}}, qx::PrintOptions{},
                                qx::PageFigures::of(printer));
    qx::PrintDocument doc(printer);
    layout.print(doc, 1, layout.pageCount());
    doc.finish();
    loadedExtra = double(peakRss()) - held;
    loadedPeak = std::max(loadPeak, double(peakRss())) - before + fixed;
  }

  qxbench::SummaryReporter reporter;
  benchmark::RegisterBenchmark("print/quorlex_full_size_pdf", BM_QuorlexPrintFullSize)
      ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
  benchmark::RegisterBenchmark("print/load_only", BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
  benchmark::RegisterBenchmark("print/print_loaded_image", BM_PrintLoaded)
      ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
  benchmark::RegisterBenchmark("print/tiff2pdf", BM_Tiff2Pdf)
      ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
  benchmark::RegisterBenchmark("print/preview_build_3_pages", BM_PreviewBuild)
      ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
  benchmark::RegisterBenchmark("print/preview_page_paint", BM_PreviewPaint)
      ->Unit(benchmark::kMillisecond)->Iterations(9)->Repetitions(3)->ReportAggregatesOnly(false);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double ours = qxbench::find(reporter.ms, "print/quorlex_full_size_pdf");
  const double peer = qxbench::find(reporter.ms, "print/tiff2pdf");
  const double build = qxbench::find(reporter.ms, "print/preview_build_3_pages");
  const double paint = qxbench::find(reporter.ms, "print/preview_page_paint");
  const double preview = build >= 0 && paint >= 0 ? build / 3 + paint : -1;
  const double ourBytes = double(QFileInfo(dir.filePath("quorlex.pdf")).size());
  const double peerBytes = double(QFileInfo(dir.filePath("tiff2pdf.pdf")).size());
  std::printf("\nPrinting %s (%d x %d, %d bit), %d pages on %.2f x %.2f in\n", QFileInfo(gImage).fileName().toLocal8Bit().constData(),
              info.width, info.height, info.bits, first.pages, first.page.paperWidthIn(), first.page.paperHeightIn());
  qxbench::printHeader();
  qxbench::printRow("first print, load included", firstMs, "ms", -1, "", true);
  qxbench::printRow("fixed cost of any print (tiny image)", fixed / 1048576.0, "MiB", -1, "", true);
  qxbench::printRow("peak of the batch print", batchPeak / 1048576.0, "MiB", batchPeak / packed, "< 1.5x packed",
                    batchPeak < 1.5 * packed);
  qxbench::printRow("  k = (peak - fixed) / packed", (batchPeak - fixed) / 1048576.0, "MiB", (batchPeak - fixed) / packed,
                    "", true);
  qxbench::printRow("peak, image loaded then printed", loadedPeak / 1048576.0, "MiB", loadedPeak / packed,
                    "< 1.5x packed", loadedPeak < 1.5 * packed);
  qxbench::printRow("  of which the print over the held image", loadedExtra / 1048576.0, "MiB", loadedExtra / packed, "",
                    true);
  qxbench::printRow("print to PDF (load included)", ours, "ms", peer > 0 ? ours / peer : -1, "<= 3x tiff2pdf",
                    peer > 0 && ours <= 3 * peer);
  qxbench::printRow("  of which loading", qxbench::find(reporter.ms, "print/load_only"), "ms", -1, "", true);
  qxbench::printRow("  print of the loaded image", qxbench::find(reporter.ms, "print/print_loaded_image"), "ms", -1, "",
                    true);
  qxbench::printRow("PDF size", ourBytes / 1048576.0, "MiB", peerBytes > 0 ? ourBytes / peerBytes : -1,
                    "<= 3x tiff2pdf", peerBytes > 0 && ourBytes <= 3 * peerBytes);
  qxbench::printRow("tiff2pdf PDF size", peerBytes / 1048576.0, "MiB", -1, "", true);
  qxbench::printRow("preview page shown (build + paint)", preview, "ms", -1, "< 100 ms", preview >= 0 && preview < 100);
  qxbench::printRow("  build, per page", build >= 0 ? build / 3 : -1, "ms", -1, "", true);
  qxbench::printRow("  paint at screen size", paint, "ms", -1, "", true);
  return 0;
}
