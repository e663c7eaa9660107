// Decode, memory and painting figures for one large 1-bit log image, set against the
// libtiff decode floor and the packed size, with a summary table of ratios at the end.
//
//   quorlex_bench --image=LOG.tif [benchmark flags]

#include "BenchSummary.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

std::string g_image;
qx::Raster g_raster;  // the decoded image the painting benchmarks use
constexpr int kView = 1000;

qint64 residentBytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// The floor: libtiff decoding every strip, one after the other, into one packed buffer.
void BM_DecodeLibtiffFloor(benchmark::State& state) {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(g_image.c_str(), "r");
    if (!tif) {
      state.SkipWithError("cannot open the image");
      return;
    }
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(rowBytes) * height));
    tmsize_t offset = 0;
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    for (tstrip_t s = 0; s < strips; ++s) {
      const tmsize_t n = TIFFReadEncodedStrip(tif, s, buffer + offset, -1);
      if (n < 0) break;
      offset += n;
    }
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
    TIFFClose(tif);
  }
}

void BM_DecodeRaster(benchmark::State& state) {
  for (auto _ : state) {
    qx::Raster r = qx::imageio::load(QString::fromStdString(g_image));
    benchmark::DoNotOptimize(r.constScanLine(0));
  }
}

std::unique_ptr<qx::ImagingControl> makeControl(double zoom) {
  auto control = std::make_unique<qx::ImagingControl>();
  control->setFrameShape(QFrame::NoFrame);
  control->setAutoScroll(false);
  control->resize(kView, kView);
  control->setBitmap(g_raster);
  control->setPaintZoomFactor(zoom);
  // A view in the middle of the log.
  control->setDstTop(-control->dstHeight() / 2);
  return control;
}

// Painting a 1000 x 1000 view: state.range(0) is the zoom in percent; range(1) 1 means
// the cache is emptied before every paint (first paint), 0 that it is kept (repaint).
void BM_Paint(benchmark::State& state) {
  const double zoom = double(state.range(0));
  const bool first = state.range(1) != 0;
  auto control = makeControl(zoom);
  QImage target(kView, kView, QImage::Format_ARGB32_Premultiplied);
  const QRect view(0, 0, kView, kView);
  {
    QPainter warm(&target);
    control->render(warm, view);
  }
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      control->bitmapChanged();
      state.ResumeTiming();
    }
    QPainter painter(&target);
    control->render(painter, view);
  }
  benchmark::DoNotOptimize(target.constBits());
}

BENCHMARK(BM_DecodeLibtiffFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DecodeRaster)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Paint)
    ->ArgNames({"zoom", "first"})
    ->Args({25, 1})
    ->Args({25, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

using qxbench::find;
using qxbench::printRow;

}  // namespace

int main(int argc, char** argv) {
  g_image = qxbench::startBenchmarks(argc, argv);
  if (g_image.empty()) return 2;
  QApplication app(argc, argv);

  // Memory first, in a fresh process: what one decoded image holds.
  const qint64 rssBefore = residentBytes();
  try {
    g_raster = qx::imageio::load(QString::fromStdString(g_image));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot load %s: %s\n", g_image.c_str(), e.what());
    return 1;
  }
  const qint64 rssGrowth = residentBytes() - rssBefore;
  const double packed = double(g_raster.width()) * g_raster.height() / 8.0;

  qxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double floorMs = find(reporter.ms, "BM_DecodeLibtiffFloor");
  const double loadMs = find(reporter.ms, "BM_DecodeRaster");
  const double first25 = find(reporter.ms, "BM_Paint/zoom:25/first:1");
  const double cached25 = find(reporter.ms, "BM_Paint/zoom:25/first:0");
  const double first100 = find(reporter.ms, "BM_Paint/zoom:100/first:1");
  const double cached100 = find(reporter.ms, "BM_Paint/zoom:100/first:0");
  std::printf("\nSummary: %d x %d, %d bit, %s\n", g_raster.width(), g_raster.height(), g_raster.bits(),
              g_image.c_str());
  qxbench::printHeader();
  printRow("libtiff strip decode (floor)", floorMs, "ms", -1, "", true);
  printRow("decode into Raster (imageio::load)", loadMs, "ms", floorMs > 0 ? loadMs / floorMs : -1,
           "<= 1.2x floor", floorMs > 0 && loadMs / floorMs <= 1.2);
  printRow("packed size w*h/8", packed / 1e6, "MB", -1, "", true);
  printRow("Raster::byteSize", g_raster.byteSize() / 1e6, "MB", g_raster.byteSize() / packed, "<= 1.1x packed",
           g_raster.byteSize() / packed <= 1.1);
  printRow("RSS growth after load", rssGrowth / 1e6, "MB", rssGrowth / packed, "<= 1.1x packed",
           rssGrowth / packed <= 1.1);
  printRow("paint 1000x1000 at 25%, first", first25, "ms", -1, "< 150 ms", first25 >= 0 && first25 < 150);
  printRow("paint 1000x1000 at 25%, cached", cached25, "ms", -1, "< 10 ms", cached25 >= 0 && cached25 < 10);
  printRow("paint 1000x1000 at 100%, first", first100, "ms", -1, "", true);
  printRow("paint 1000x1000 at 100%, repaint", cached100, "ms", -1, "", true);
  return 0;
}
