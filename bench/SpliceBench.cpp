// Splicing three 1-bit G4 segments of 2550 x 40000 end to end, against a plain libtiff
// loop that decodes the same three files into one buffer, side by side in one run; the
// peak memory of the splice against the canvas plus one segment; and "Keep Splice" of the
// 1-bit result as CCITT G4 against `tiffcp -c g4` of the same image.
//
//   quorlex_splice_bench --image=LOG.tif [benchmark flags]
//
// LOG.tif is a 1-bit log of at least 40000 rows (bench/run.sh makes one); its rows
// 0..39999, 40000..79999 and 80000..119999 (or the first 40000 three times when it is
// shorter) become the three segments.

#include "BenchSummary.h"
#include "LibtiffFloor.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "segments/Splice.h"

#include <tiffio.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSegmentRows = 40000;
std::unique_ptr<QTemporaryDir> g_dir;
QStringList g_segments;
QString g_uncompressed;  // the splice as uncompressed TIFF, tiffcp's input
qx::Raster g_splice;

// Peak resident memory since the last reset, bytes (VmHWM; reset through clear_refs).
qint64 peakResident() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}
qint64 currentResident() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}
// Anonymous resident memory (heap and buffers, not the mapped input files), bytes.
qint64 anonymousResident() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}

// Samples the anonymous resident memory every millisecond while it lives; peak() is the
// highest value seen.
class AnonSampler {
 public:
  AnonSampler() : thread_([this] {
    while (!stop_) {
      peak_ = std::max<qint64>(peak_, anonymousResident());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }) {}
  ~AnonSampler() { finish(); }
  qint64 finish() {
    if (!stop_.exchange(true)) thread_.join();
    return peak_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<qint64> peak_{0};
  std::thread thread_;
};

bool resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

qx::Raster spliceOnce() {
  const QList<qx::SpliceSegment> segs = qx::spliceSegmentsOf(g_segments);
  const qx::SplicePlan plan = qx::planSplice(segs, 0.5);
  return qx::combineFilesEndToEnd(segs, plan, plan.bits, false);
}

// libtiff alone: every strip of the three files decoded, in order, into one buffer.
bool floorThreeIntoOne() {
  std::vector<TIFF*> files;
  tmsize_t total = 0;
  for (const QString& p : g_segments) {
    TIFF* t = TIFFOpen(p.toLocal8Bit().constData(), "r");
    if (!t) return false;
    files.push_back(t);
    total += TIFFScanlineSize(t) * tmsize_t([&] {
      uint32_t h = 0;
      TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
      return h;
    }());
  }
  auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(total)));
  bool ok = buffer != nullptr;
  tmsize_t at = 0;
  for (TIFF* t : files) {
    const uint32_t strips = TIFFNumberOfStrips(t);
    for (uint32_t s = 0; ok && s < strips; ++s) {
      const tmsize_t n = TIFFReadEncodedStrip(t, s, buffer + at, total - at);
      if (n < 0) ok = false;
      else at += n;
    }
    TIFFClose(t);
  }
  benchmark::DoNotOptimize(buffer);
  std::free(buffer);
  return ok;
}

void spliceBench(benchmark::State& state) {
  for (auto _ : state) {
    qx::Raster r = spliceOnce();
    benchmark::DoNotOptimize(r.constScanLine(0));
  }
}

void floorBench(benchmark::State& state) {
  for (auto _ : state)
    if (!floorThreeIntoOne()) {
      state.SkipWithError("libtiff could not decode the segments");
      return;
    }
}

void keepSpliceG4(benchmark::State& state) {
  const QString out = g_dir->filePath(QStringLiteral("kept.tif"));
  for (auto _ : state) qx::imageio::save(g_splice, out, qx::FileFormat::TiffG4, 1);
}

void tiffcpG4(benchmark::State& state) {
  const std::string out = g_dir->filePath(QStringLiteral("tiffcp.tif")).toStdString();
  for (auto _ : state) {
    const double seconds = qxbench::runProgram({"tiffcp", "-c", "g4", g_uncompressed.toStdString(), out});
    if (seconds < 0) {
      state.SkipWithError("tiffcp failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string image = qxbench::startBenchmarks(argc, argv);
  if (image.empty()) return 2;
  QCoreApplication app(argc, argv);
  g_dir = std::make_unique<QTemporaryDir>();
  qx::Raster log;
  try {
    log = qx::imageio::load(QString::fromStdString(image));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot load %s: %s\n", image.c_str(), e.what());
    return 1;
  }
  if (log.bits() != 1 || log.height() < kSegmentRows) {
    std::fprintf(stderr, "%s must be a 1-bit log of at least %d rows\n", image.c_str(), kSegmentRows);
    return 1;
  }
  for (int i = 0; i < 3; ++i) {
    const int top = log.height() >= 3 * kSegmentRows ? i * kSegmentRows : 0;
    const QString path = g_dir->filePath(QStringLiteral("segment_%1.tif").arg(i + 1));
    qx::imageio::save(log.copy(QRect(0, top, log.width(), kSegmentRows)), path, qx::FileFormat::TiffG4, 1);
    g_segments << path;
  }
  const qint64 segmentBytes = qx::Raster::memoryNeeded(log.width(), kSegmentRows, 1);
  log = qx::Raster();

  // Peak memory of one splice, in a quiet moment before the timed runs.
  const qint64 before = currentResident();
  const qint64 anonBefore = anonymousResident();
  const bool peakKnown = resetPeak();
  qint64 anonPeak = 0;
  {
    AnonSampler sampler;
    g_splice = spliceOnce();
    anonPeak = sampler.finish() - anonBefore;
  }
  const qint64 peak = peakResident() - before;
  const qint64 canvasBytes = g_splice.byteSize();
  std::printf("splice: %d x %d, %d bit; canvas %.1f MB, one segment %.1f MB\n", g_splice.width(), g_splice.height(),
              g_splice.bits(), canvasBytes / 1e6, segmentBytes / 1e6);
  const bool haveTiffcp = qxbench::haveProgram("tiffcp");
  if (haveTiffcp) {
    g_uncompressed = g_dir->filePath(QStringLiteral("splice-none.tif"));
    qx::imageio::save(g_splice, g_uncompressed, qx::FileFormat::Tiff, 1);
  }

  auto fastest = [](benchmark::internal::Benchmark* b, int runs) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(runs)
        ->ComputeStatistics("min", qxbench::fastestOf)
        ->DisplayAggregatesOnly(true);
    return b;
  };
  fastest(benchmark::RegisterBenchmark("splice/libtiff_floor_3_into_1", floorBench), 5)->UseRealTime();
  fastest(benchmark::RegisterBenchmark("splice/combineFilesEndToEnd", spliceBench), 5)->UseRealTime();
  fastest(benchmark::RegisterBenchmark("keep_splice/save_g4", keepSpliceG4), 3)->UseRealTime();
  if (haveTiffcp) fastest(benchmark::RegisterBenchmark("keep_splice/tiffcp_g4", tiffcpG4), 3)->UseManualTime();

  qxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nSummary\n");
  qxbench::printHeader();
  const double floorMs = qxbench::find(reporter.ms, "splice/libtiff_floor");
  const double spliceMs = qxbench::find(reporter.ms, "splice/combineFilesEndToEnd");
  qxbench::printRow("splice 3 x 2550x40000 G4", spliceMs, "ms", floorMs > 0 ? spliceMs / floorMs : -1,
                    "<= 1.2x floor", floorMs > 0 && spliceMs <= 1.2 * floorMs);
  qxbench::printRow("libtiff floor, 3 files into 1", floorMs, "ms", -1, "", true);
  // The peak resident set also holds the pages of the compressed segment file being read
  // (mapped); the anonymous peak is the memory the splice allocates itself.
  const double limit = 1.1 * double(canvasBytes + segmentBytes);
  if (peakKnown && peak > 0)
    qxbench::printRow("splice peak resident (VmHWM)", peak / 1e6, "MB", peak / double(canvasBytes + segmentBytes),
                      "<= 1.1x canvas+seg", double(peak) <= limit);
  else
    qxbench::printRow("splice peak resident (VmHWM)", -1, "MB", -1, "", false);
  qxbench::printRow("splice peak anonymous (sampled)", anonPeak / 1e6, "MB",
                    anonPeak / double(canvasBytes + segmentBytes), "<= 1.1x canvas+seg", double(anonPeak) <= limit);
  const double keepMs = qxbench::find(reporter.ms, "keep_splice/save_g4");
  const double tiffcpMs = qxbench::find(reporter.ms, "keep_splice/tiffcp_g4");
  qxbench::printRow("keep splice as G4", keepMs, "ms", tiffcpMs > 0 ? keepMs / tiffcpMs : -1, "<= 1.0x tiffcp",
                    tiffcpMs > 0 && keepMs <= tiffcpMs);
  qxbench::printRow("tiffcp -c g4", tiffcpMs, "ms", -1, "", true);
  return 0;
}
