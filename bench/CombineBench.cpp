// Combining, resizing and overlay painting of large 1-bit logs:
//  - three copies of the log combined side by side (1 bit per pixel), against decoding the
//    three files and copying their packed bytes into one buffer (the floor);
//  - the log resized to 25 % with the "Better" quality (1-bit area reduction), decoding
//    included, against `vips resize` of the same file (timed by bench/run.sh);
//  - one frame of dragging the transparent overlay at fit to width: pane 0 and the cropped
//    overlay drawn from their scaled tiles into a pane-sized picture.
// Peak memory of the batch form is measured by bench/run.sh with /usr/bin/time.
//
//   quorlex_combine_bench --image=LOG.tif [benchmark flags]

#include "convert/ImageAdjust.h"
#include "platform/imaging/RasterOps.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"
#include "workspace/SideBySide.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_path;
double g_floorMs = 0, g_combineMs = 0, g_resizeMs = 0, g_overlayMs = 0;

double msPerIteration(const benchmark::State& state, double seconds) { return seconds * 1e3 / double(state.iterations()); }

// Decode three copies, then copy their packed bytes into one buffer of their total size.
void BM_DecodeAndCopyFloor(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<qx::Raster> images;
    for (int i = 0; i < 3; ++i) images.push_back(qx::imageio::load(QString::fromStdString(g_path)));
    qint64 bytes = 0;
    for (const qx::Raster& r : images) bytes += r.byteSize();
    std::vector<uchar> out(static_cast<size_t>(bytes));
    qint64 at = 0;
    for (const qx::Raster& r : images)
      for (int y = 0; y < r.height(); ++y, at += r.bytesPerLine())
        std::memcpy(out.data() + at, r.constScanLine(y), size_t(r.bytesPerLine()));
    benchmark::DoNotOptimize(out.data());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_floorMs = msPerIteration(state, total);
}

void BM_DecodeAndCombine(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<qx::Raster> images;
    for (int i = 0; i < 3; ++i) images.push_back(qx::imageio::load(QString::fromStdString(g_path)));
    // A gap of 0.1 inch: the second and third logs start at bit offsets inside a byte.
    const int gap = int(0.1 * images[0].xRes()) | 1;
    const qx::Raster out =
        qx::combineSideBySide({&images[0], &images[1], &images[2]}, {0, 0, 0}, gap, 1, {});
    if (out.bits() != 1) state.SkipWithError("the combined image is not 1 bit per pixel");
    benchmark::DoNotOptimize(out.constScanLine(0));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_combineMs = msPerIteration(state, total);
}

void BM_DecodeAndResize25(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const qx::Raster log = qx::imageio::load(QString::fromStdString(g_path));
    const qx::Raster small = qx::resizeImage(log, log.width() / 4, log.height() / 4, qx::resizeFlagsOfQuality(1));
    benchmark::DoNotOptimize(small.constScanLine(0));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_resizeMs = msPerIteration(state, total);
}

// One frame of the drag: both panes repainted from their tiles at fit to width.
void BM_OverlayFrame(benchmark::State& state) {
  const qx::Raster log = qx::imageio::load(QString::fromStdString(g_path));
  const QSize pane(680, 900);
  const double zoom = 100.0 * (pane.width() - 19) / log.width();
  qx::ImagingControl base, over;
  base.resize(pane);
  over.resize(pane);
  base.setBitmap(log);
  base.setPaintZoomFactor(zoom);
  base.setDstTop(-40000);
  // The overlay keeps the rows in view only.
  const int rows = int(pane.height() * 100.0 / zoom);
  qx::Raster crop(log.width(), rows, 1);
  qx::copyRect(log, QRect(0, 52000, log.width(), rows), crop, 0, 0);
  over.setBitmap(crop);
  over.setPaintZoomFactor(zoom);
  over.setTransparentWhite(true);
  QImage frame(pane, QImage::Format_RGB32);
  const QRect view(QPoint(0, 0), pane);
  {  // the tiles of the view are made once, as they are while the overlay stands still
    QPainter p(&frame);
    base.render(p, view);
    over.render(p, view);
  }
  double total = 0;
  int dx = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&frame);
    base.render(p, view);
    p.translate(++dx % 40, 0);  // the overlay slid sideways
    over.render(p, view);
    p.end();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_overlayMs = msPerIteration(state, total);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--image=", 0) == 0)
      g_path = a.substr(8);
    else
      args.push_back(argv[i]);
  }
  if (g_path.empty()) {
    std::fprintf(stderr, "usage: quorlex_combine_bench --image=LOG.tif [benchmark flags]\n");
    return 2;
  }
  int n = int(args.size());
  QApplication app(n, args.data());
  benchmark::Initialize(&n, args.data());
  benchmark::RegisterBenchmark("decode 3 + copy packed bytes (floor)", BM_DecodeAndCopyFloor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
  benchmark::RegisterBenchmark("decode 3 + combine side by side", BM_DecodeAndCombine)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
  benchmark::RegisterBenchmark("decode + resize to 25 % (Better)", BM_DecodeAndResize25)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
  benchmark::RegisterBenchmark("overlay drag frame at fit to width", BM_OverlayFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(50);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nSummary\n");
  if (g_floorMs > 0 && g_combineMs > 0)
    std::printf("  combine 3 logs: %.0f ms, %.2f x the floor of %.0f ms (target under 1.5 x)\n", g_combineMs,
                g_combineMs / g_floorMs, g_floorMs);
  if (g_resizeMs > 0) std::printf("  decode + resize to 25 %%: %.0f ms (compare with vips resize below)\n", g_resizeMs);
  if (g_overlayMs > 0) std::printf("  overlay drag frame: %.2f ms (target under 16 ms)\n", g_overlayMs);
  return 0;
}
