// Markup: drawing 200 items onto a 2550 x 120000 1-bit log, with the undo copy the markup
// window keeps, drawing 10,000 items onto it, and loading and saving a 10,000-row .lmu table.
//
//   quorlex_markup_bench [benchmark flags]
//
// Targets: drawing under 200 ms with process memory growth under 1.2 x the image's packed
// size (the log stays 1 bit per pixel; the undo copy keeps only the rows drawn on);
// loading and saving the table under 500 ms each.

#include "platform/imaging/DepthIndex.h"
#include "markup/LmuFile.h"
#include "markup/MarkupRenderer.h"
#include "markup/MarkupUndo.h"
#include "platform/imaging/Raster.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using namespace qx;
using namespace qx::markup;

constexpr int kWidth = 2550, kHeight = 120000;
// 200 dots per inch; one depth unit (a foot) every 40 rows: depths 1000 to 4000.
const DepthIndex kIndex{0, 1000, 120000, 4000};

// Resident and peak resident memory of the process, bytes.
qint64 statusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
  return 0;
}
void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

Raster makeLog() {
  Raster log(kWidth, kHeight, 1);
  log.fill(qRgb(255, 255, 255));
  log.setResolution(200, 200);
  // A curve track's grid lines, so that the pages are really there.
  for (int y = 0; y < kHeight; y += 40) std::memset(log.scanLine(y), 0, size_t(log.bytesPerLine()));
  return log;
}

MarkupTable markupTable(int items, double spacing = 14.5) {
  static const char* types[] = {"Top", "Perf1", "Perf2", "DST", "Core", "Tubular", "Packer", "Other",
                                "Top (Unconformity)"};
  MarkupTable table;
  for (int i = 0; i < items; ++i) {
    MarkupItem item = MarkupItem::ofType(types[i % 9]);
    const double shallow = 1010 + i * spacing;
    item.shallowDepth = QString::number(shallow, 'f', 1);
    if (!item.type.contains("Top")) item.deepDepth = QString::number(shallow + 6, 'f', 1);
    item.remark = QStringLiteral("Item %1\nremark").arg(i);
    table << item;
  }
  return table;
}

void BM_DrawMarkup200(benchmark::State& state) {
  Raster log = makeLog();
  const MarkupTable table = markupTable(200);
  MarkupRenderer renderer;
  MarkupUndo undo;
  const qint64 packed = log.byteSize();
  resetPeak();
  const qint64 before = statusBytes("VmRSS:");
  qint64 growth = 0, undoBytes = 0;
  int drawn = 0, rows = 0;
  for (auto _ : state) {
    const MarkupDrawResult r = renderer.drawMarkup(log, kIndex, table, &undo);
    drawn = r.itemsDrawn;
    rows = r.rowsChanged;
    state.PauseTiming();
    undoBytes = undo.byteSize();
    growth = std::max(growth, statusBytes("VmHWM:") - before);
    undo.restore(log);
    state.ResumeTiming();
  }
  state.counters["items"] = drawn;
  state.counters["rows_changed"] = rows;
  state.counters["undo_MB"] = double(undoBytes) / (1 << 20);
  state.counters["packed_MB"] = double(packed) / (1 << 20);
  state.counters["growth_MB"] = double(growth) / (1 << 20);
  state.counters["growth_x_packed"] = double(growth) / double(packed);
}

// A table as long as a whole field's tops and perforations: 10,000 items over the log,
// drawn as the batch form draws them (no undo copy).
void BM_DrawMarkup10000(benchmark::State& state) {
  Raster log = makeLog();
  const MarkupTable table = markupTable(10000, 0.29);
  MarkupRenderer renderer;
  int drawn = 0;
  for (auto _ : state) drawn = renderer.drawMarkup(log, kIndex, table).itemsDrawn;
  state.counters["items"] = drawn;
}

QString g_tableFile;

void BM_SaveLmu10000(benchmark::State& state) {
  const MarkupTable table = markupTable(10000);
  for (auto _ : state) writeLmuFile(g_tableFile, table);
  state.counters["bytes"] = double(QFile(g_tableFile).size());
}

void BM_LoadLmu10000(benchmark::State& state) {
  writeLmuFile(g_tableFile, markupTable(10000));
  int rows = 0;
  for (auto _ : state) rows = int(readLmuFile(g_tableFile).table.size());
  state.counters["rows"] = rows;
}

BENCHMARK(BM_DrawMarkup200)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawMarkup10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLmu10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLmu10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the remarks
  QTemporaryDir dir;
  g_tableFile = dir.filePath(QStringLiteral("table.lmu"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
