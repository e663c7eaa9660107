// Printing a 2550 x 120000 1-bit log at full size to a PDF file: the time and the PDF's
// size against tiff2pdf of the same G4 file, the peak memory of the print against the
// image's packed size, and the time to render one preview page (the page drawn into a
// recorded picture as the preview does, then painted at screen size).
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
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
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
    const qx::PageLayout layout({qx::PrintedImage{image, QStringLiteral("WELL"), 0}}, qx::PrintOptions{},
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

// One preview page: drawn into a recorded picture (as the preview records its pages) and
// painted at screen size, fit to the page.
void BM_PreviewPage(benchmark::State& state) {
  static qx::Raster image = qx::imageio::load(gImage);
  QPrinter printer(QPrinter::HighResolution);
  qx::Printers::select(printer, qx::Printers::pdfPrinterName(), gDir->filePath("unused.pdf"));
  const qx::PageFigures page = qx::PageFigures::of(printer);
  const qx::PageLayout layout({qx::PrintedImage{image, QStringLiteral("WELL"), 0}}, qx::PrintOptions{}, page);
  QImage screen(850, 1100, QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, int(page.printableWidthPx()), int(page.printableHeightPx())));
    {
      QPainter p(&picture);
      layout.drawPage(p, 1 + (i++ % layout.pageCount()), page.dpiX(), page.dpiY());
    }
    screen.fill(Qt::white);
    QPainter s(&screen);
    s.setRenderHint(QPainter::SmoothPixmapTransform);
    s.scale(screen.height() / page.printableHeightPx(), screen.height() / page.printableHeightPx());
    picture.play(&s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string image = qxbench::startBenchmarks(argc, argv);
  if (image.empty()) return 2;
  QGuiApplication app(argc, argv);
  gImage = QString::fromStdString(image);
  QTemporaryDir dir;
  gDir = &dir;

  // Peak memory of one print, before anything else has grown the process.
  const qx::FileInfo info = qx::imageio::queryFileInfo(gImage);
  const double packed = double(qint64(info.width + 7) / 8 * info.height);
  // The font system and the PDF writer are set up once per process by a small print
  // first; then the load alone, then the load and the print.
  {
    QPrinter printer(QPrinter::HighResolution);
    qx::Printers::select(printer, qx::Printers::pdfPrinterName(), dir.filePath("warm.pdf"));
    qx::Raster tiny(64, 64, 1);
    tiny.setResolution(100, 100);
    qx::RasterPrinting::print(printer, tiny, 1.0);
    QPainter p(&printer);
    p.drawText(10, 10, QStringLiteral("Tarvek Quorlex : WELL"));
  }
  const double warmPeak = double(peakRss());
  resetPeakRss();
  qint64 base = currentRss();
  { const qx::Raster loaded = qx::imageio::load(gImage); }
  const double loadPeak = double(peakRss() - base);
  resetPeakRss();
  base = currentRss();
  QElapsedTimer t;
  t.start();
  const qx::BatchPrintResult first = qx::printFilesToPdf({gImage}, dir.filePath("first.pdf"), qx::PrintOptions{});
  const double firstMs = t.nsecsElapsed() / 1e6;
  const double peak = double(peakRss() - base);

  qxbench::SummaryReporter reporter;
  benchmark::RegisterBenchmark("print/quorlex_full_size_pdf", BM_QuorlexPrintFullSize)
      ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
  benchmark::RegisterBenchmark("print/load_only", BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
  benchmark::RegisterBenchmark("print/print_loaded_image", BM_PrintLoaded)
      ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
  benchmark::RegisterBenchmark("print/tiff2pdf", BM_Tiff2Pdf)
      ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
  benchmark::RegisterBenchmark("print/preview_page", BM_PreviewPage)->Unit(benchmark::kMillisecond)->Iterations(10);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double ours = qxbench::find(reporter.ms, "print/quorlex_full_size_pdf");
  const double peer = qxbench::find(reporter.ms, "print/tiff2pdf");
  const double preview = qxbench::find(reporter.ms, "print/preview_page");
  const double ourBytes = double(QFileInfo(dir.filePath("quorlex.pdf")).size());
  const double peerBytes = double(QFileInfo(dir.filePath("tiff2pdf.pdf")).size());
  std::printf("\nPrinting %s (%d x %d, %d bit), %d pages on %.2f x %.2f in\n", QFileInfo(gImage).fileName().toLocal8Bit().constData(),
              info.width, info.height, info.bits, first.pages, first.page.paperWidthIn(), first.page.paperHeightIn());
  qxbench::printHeader();
  qxbench::printRow("first print, load included", firstMs, "ms", -1, "", true);
  qxbench::printRow("peak memory of a print", peak / 1048576.0, "MiB", peak / packed, "< 1.5x packed", peak < 1.5 * packed);
  qxbench::printRow("process after a first small print", warmPeak / 1048576.0, "MiB", -1, "", true);
  qxbench::printRow("  of which the load alone", loadPeak / 1048576.0, "MiB", loadPeak / packed, "", true);
  qxbench::printRow("print to PDF (load included)", ours, "ms", peer > 0 ? ours / peer : -1, "<= 3x tiff2pdf",
                    peer > 0 && ours <= 3 * peer);
  qxbench::printRow("  of which loading", qxbench::find(reporter.ms, "print/load_only"), "ms", -1, "", true);
  qxbench::printRow("  print of the loaded image", qxbench::find(reporter.ms, "print/print_loaded_image"), "ms", -1, "",
                    true);
  qxbench::printRow("PDF size", ourBytes / 1048576.0, "MiB", peerBytes > 0 ? ourBytes / peerBytes : -1,
                    "<= 3x tiff2pdf", peerBytes > 0 && ourBytes <= 3 * peerBytes);
  qxbench::printRow("tiff2pdf PDF size", peerBytes / 1048576.0, "MiB", -1, "", true);
  qxbench::printRow("preview page render", preview, "ms", -1, "< 100 ms", preview >= 0 && preview < 100);
  return 0;
}
