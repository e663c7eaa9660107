// Decode, save, memory and painting figures for large 1-bit log images (a clean plot and
// a scanned one, side by side), set against libtiff's own loops and tiffcp, with a summary
// table of ratios at the end.
//
// The decode floors run libtiff's strip loop into one packed buffer: with plain malloc (4 KiB
// pages faulted in one by one), and with the product's own allocation on one thread and on
// every core, which is the fair measure for the product's decoding on every core.
// Saving writes CCITT Group 4 through the product's save; tiffcp -c g4 of the same image,
// read from an uncompressed copy, is the peer.
//
//   quorlex_bench --image=LOG.tif [--image=LOG2.tif ...] [benchmark flags]

#include "BenchSummary.h"
#include "LibtiffFloor.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/imaging/view/ImagingControl.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kView = 1000;

struct LogImage {
  std::string label;  // the file name without its extension
  std::string path;
  std::string uncompressed;  // the same pixels without compression, for tiffcp
  qx::Raster raster;
  double rssGrowth = -1;
};

std::vector<LogImage> g_images;
std::unique_ptr<QTemporaryDir> g_scratch;
int g_cores = 1;

qint64 residentBytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// CPU time of this process (every thread) and of its finished children, in milliseconds.
double cpuMs(int who) {
  rusage u{};
  getrusage(who, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Adds the CPU time of every thread per iteration (cpu_ms) to a benchmark's figures: on
// a busy machine the wall times of threaded runs say little, the CPU they take still does.
class CpuCounter {
 public:
  explicit CpuCounter(benchmark::State& state, int who = RUSAGE_SELF) : state_(state), who_(who), start_(cpuMs(who)) {}
  ~CpuCounter() {
    if (state_.iterations() > 0) state_.counters["cpu_ms"] = (cpuMs(who_) - start_) / double(state_.iterations());
  }

 private:
  benchmark::State& state_;
  int who_;
  double start_;
};

std::string scratchFile(const std::string& name) { return g_scratch->filePath(QString::fromStdString(name)).toStdString(); }

void decodeFloor(benchmark::State& state, const LogImage* image, qxbench::FloorMemory memory, int threads) {
  std::string error;
  CpuCounter cpu(state);
  for (auto _ : state)
    if (!qxbench::decodeFloor(image->path, memory, threads, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
}

void decodeRaster(benchmark::State& state, const LogImage* image) {
  CpuCounter cpu(state);
  for (auto _ : state) {
    qx::Raster r = qx::imageio::load(QString::fromStdString(image->path));
    benchmark::DoNotOptimize(r.constScanLine(0));
  }
}

void encodeFloor(benchmark::State& state, const LogImage* image) {
  const std::string out = scratchFile(image->label + "-floor.tif");
  CpuCounter cpu(state);
  for (auto _ : state)
    if (!qxbench::encodeG4Floor(image->raster, out)) {
      state.SkipWithError("libtiff could not write the G4 file");
      return;
    }
}

void saveG4(benchmark::State& state, const LogImage* image) {
  const QString out = QString::fromStdString(scratchFile(image->label + "-saved.tif"));
  CpuCounter cpu(state);
  for (auto _ : state) qx::imageio::save(image->raster, out, qx::FileFormat::TiffG4, 1);
}

void tiffcpG4(benchmark::State& state, const LogImage* image) {
  const std::string out = scratchFile(image->label + "-tiffcp.tif");
  CpuCounter cpu(state, RUSAGE_CHILDREN);
  for (auto _ : state) {
    const double seconds = qxbench::runProgram({"tiffcp", "-c", "g4", image->uncompressed, out});
    if (seconds < 0) {
      state.SkipWithError("tiffcp failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

std::unique_ptr<qx::ImagingControl> makeControl(const qx::Raster& raster, double zoom) {
  auto control = std::make_unique<qx::ImagingControl>();
  control->setFrameShape(QFrame::NoFrame);
  control->setAutoScroll(false);
  control->resize(kView, kView);
  control->setBitmap(raster);
  control->setPaintZoomFactor(zoom);
  // A view in the middle of the log.
  control->setDstTop(-control->dstHeight() / 2);
  return control;
}

// Painting a 1000 x 1000 view at zoom percent; first: the cache is emptied before every
// paint (first paint), else kept (repaint).
void paint(benchmark::State& state, const LogImage* image, int zoom, bool first) {
  auto control = makeControl(image->raster, zoom);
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

std::string name(const LogImage& image, const char* what) { return image.label + "/" + what; }

void registerBenchmarks(bool haveTiffcp) {
  using qxbench::FloorMemory;
  const std::string cores = "floor_product_alloc_" + std::to_string(g_cores) + "_threads";
  for (const LogImage& image : g_images) {
    const LogImage* p = &image;
    auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); };
    // Runs repeated one at a time, summed up by the fastest.
    auto fastest = [](benchmark::internal::Benchmark* b, int runs) {
      b->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->Repetitions(runs)
          ->ComputeStatistics("min", qxbench::fastestOf)
          ->DisplayAggregatesOnly(true);
      return b;
    };
    fastest(benchmark::RegisterBenchmark(name(image, "floor_malloc_1_thread").c_str(), decodeFloor, p, FloorMemory::Malloc, 1), 5)
        ->UseRealTime();
    fastest(benchmark::RegisterBenchmark(name(image, "floor_product_alloc_1_thread").c_str(), decodeFloor, p,
                                         FloorMemory::Product, 1),
            5)
        ->UseRealTime();
    fastest(benchmark::RegisterBenchmark(name(image, cores.c_str()).c_str(), decodeFloor, p, FloorMemory::Product, g_cores), 5)
        ->UseRealTime();
    fastest(benchmark::RegisterBenchmark(name(image, "decode_raster").c_str(), decodeRaster, p), 5)->UseRealTime();
    fastest(benchmark::RegisterBenchmark(name(image, "encode_g4_floor_1_thread").c_str(), encodeFloor, p), 3)->UseRealTime();
    fastest(benchmark::RegisterBenchmark(name(image, "save_g4").c_str(), saveG4, p), 3)->UseRealTime();
    if (haveTiffcp && !image.uncompressed.empty())
      fastest(benchmark::RegisterBenchmark(name(image, "tiffcp_g4").c_str(), tiffcpG4, p), 3)->UseManualTime();
    for (int zoom : {25, 100})
      for (bool first : {true, false}) {
        const std::string what = "paint_zoom" + std::to_string(zoom) + (first ? "_first" : "_repaint");
        ms(benchmark::RegisterBenchmark(name(image, what.c_str()).c_str(), paint, p, zoom, first));
      }
  }
}

// One row of the summary: the figure of every image, with its ratio to the reference
// figure when one is named.
struct SummaryRow {
  const char* what;
  const char* figure;
  const char* reference;  // nullptr: no ratio
  const char* target;
  double limit;        // the ratio (or, without a reference, the value) must not exceed it; <= 0: none
  bool cpu = false;    // CPU time of every thread (cpu_ms) instead of wall time
};

void printSummary(const qxbench::SummaryReporter& reporter) {
  const std::string cores = "floor_product_alloc_" + std::to_string(g_cores) + "_threads";
  const std::string coresRow = "libtiff decode, product alloc, " + std::to_string(g_cores) + " thr";
  const SummaryRow rows[] = {
      {"libtiff decode, malloc, 1 thread", "floor_malloc_1_thread", nullptr, "", 0},
      {"libtiff decode, product alloc, 1 thr", "floor_product_alloc_1_thread", nullptr, "", 0},
      {coresRow.c_str(), cores.c_str(), nullptr, "", 0},
      {"decode into Raster / 1-thread floor", "decode_raster", "floor_product_alloc_1_thread", "", 0},
      {"decode into Raster / all-cores floor", "decode_raster", cores.c_str(), "<= 1.2x", 1.2},
      {"libtiff G4 encode, 1 thread (floor)", "encode_g4_floor_1_thread", nullptr, "", 0},
      {"tiffcp -c g4 (peer)", "tiffcp_g4", nullptr, "", 0},
      {"save G4 / 1-thread encode floor", "save_g4", "encode_g4_floor_1_thread", "", 0},
      {"save G4 / tiffcp -c g4", "save_g4", "tiffcp_g4", "<= 0.6x", 0.6},
      {"CPU: decode / 1-thread floor", "decode_raster", "floor_product_alloc_1_thread", "", 0, true},
      {"CPU: save G4 / 1-thread encode floor", "save_g4", "encode_g4_floor_1_thread", "", 0, true},
      {"CPU: save G4 / tiffcp -c g4", "save_g4", "tiffcp_g4", "", 0, true},
      {"paint 1000x1000 at 25%, first", "paint_zoom25_first", nullptr, "< 150 ms", 150},
      {"paint 1000x1000 at 25%, cached", "paint_zoom25_repaint", nullptr, "< 10 ms", 10},
      {"paint 1000x1000 at 100%, first", "paint_zoom100_first", nullptr, "", 0},
      {"paint 1000x1000 at 100%, repaint", "paint_zoom100_repaint", nullptr, "", 0},
  };
  std::vector<std::string> labels;
  for (const LogImage& image : g_images) labels.push_back(image.label);
  std::printf("\nSummary (%d cores): wall ms, the fastest of 3 or 5 runs for decoding and saving (CPU ms of every\n"
              "thread where marked), and the ratio to the figure named\n",
              g_cores);
  qxbench::printColumnsHeader(labels);
  for (const SummaryRow& row : rows) {
    std::vector<qxbench::Cell> cells;
    for (const LogImage& image : g_images) {
      const std::map<std::string, double>& ms = row.cpu ? reporter.cpuMs : reporter.ms;
      const double value = qxbench::find(ms, image.label + "/" + row.figure);
      const double ref = row.reference ? qxbench::find(ms, image.label + "/" + row.reference) : -1;
      const double ratio = value >= 0 && ref > 0 ? value / ref : -1;
      const double checked = row.reference ? ratio : value;
      cells.push_back({value, ratio, row.limit <= 0 || (checked >= 0 && checked <= row.limit)});
    }
    qxbench::printColumnsRow(row.what, cells, row.target);
  }
  std::printf("\nMemory: packed size w*h/8, the Raster's bytes, and the resident growth of loading it\n");
  qxbench::printColumnsHeader(labels);
  std::vector<qxbench::Cell> packed, held, rss;
  for (const LogImage& image : g_images) {
    const double bytes = double(image.raster.width()) * image.raster.height() / 8.0;
    const double byteSize = double(image.raster.byteSize());
    packed.push_back({bytes / 1e6, -1, true});
    held.push_back({byteSize / 1e6, byteSize / bytes, byteSize / bytes <= 1.1});
    rss.push_back({image.rssGrowth / 1e6, image.rssGrowth / bytes, image.rssGrowth / bytes <= 1.1});
  }
  qxbench::printColumnsRow("packed size w*h/8 (MB)", packed, "");
  qxbench::printColumnsRow("Raster::byteSize (MB) / packed", held, "<= 1.1x");
  qxbench::printColumnsRow("RSS growth after load (MB) / packed", rss, "<= 1.1x");
}

}  // namespace

int main(int argc, char** argv) {
  qxbench::startBenchmarks(argc, argv);
  const std::vector<std::string> paths = qxbench::imagesFromArguments(argc, argv);
  if (paths.empty()) return 2;
  QApplication app(argc, argv);
  g_scratch = std::make_unique<QTemporaryDir>();
  g_cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const bool haveTiffcp = qxbench::haveProgram("tiffcp");

  // Memory first, in a fresh process: what each decoded image adds.
  for (const std::string& path : paths) {
    LogImage image;
    image.path = path;
    image.label = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    const qint64 before = residentBytes();
    try {
      image.raster = qx::imageio::load(QString::fromStdString(path));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), e.what());
      return 1;
    }
    image.rssGrowth = double(residentBytes() - before);
    std::printf("%s: %d x %d, %d bit, %.1f MB on disk\n", path.c_str(), image.raster.width(), image.raster.height(),
                image.raster.bits(), QFileInfo(QString::fromStdString(path)).size() / 1e6);
    if (haveTiffcp) {
      image.uncompressed = scratchFile(image.label + "-none.tif");
      if (qxbench::runProgram({"tiffcp", "-c", "none", path, image.uncompressed}) < 0) image.uncompressed.clear();
    }
    g_images.push_back(std::move(image));
  }
  if (!haveTiffcp) std::printf("tiffcp is not installed (libtiff-tools): the save peer is not run\n");

  registerBenchmarks(haveTiffcp);
  qxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printSummary(reporter);
  return 0;
}
