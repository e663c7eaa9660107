// Tracing the gamma ray of a 10,000 ft log (20,000 depth steps half a foot apart, drawn
// by the converter's renderer at 200 dpi, 1-bit, 1:240: about 100,000 rows) from its top
// to its base, with the tracer the digitizing tool and `quorlex --digitize` use (the trace
// fitted through the sample rows), and the values sampled every half foot. Target: under
// 1 s for the trace.
//   quorlex_digitize_bench [benchmark flags...]

#include "DefaultPlot.h"
#include "GeneratedWell.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "digitize/CurveTracer.h"
#include "digitize/DigitizedCurve.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSteps = 20000;

struct Log {
  qx::LasFile las;
  qx::Raster image;
  double topRow = 0, rowsPerFoot = 0;
};

const Log& theLog() {
  static const Log log = [] {
    Log l{qx::LasFile::parse(qx::test::generatedWellLas(1000, kSteps, 3), QStringLiteral("bench.las")), {}, 0, 0};
    const qx::LogPlotOptions options = qx::DefaultPlot::options(l.las, 200);
    const qx::LogPlotRenderer renderer(l.las, options);
    l.image = renderer.render();
    l.topRow = renderer.layout().rowOfDepth(1000);
    l.rowsPerFoot = renderer.layout().pixelsPerUnit();
    std::printf("log image: %d x %d, 1 bit, %.0f rows a foot\n", l.image.width(), l.image.height(), l.rowsPerFoot);
    return l;
  }();
  return log;
}

qx::digitize::TraceRequest request(const Log& l) {
  qx::digitize::TraceRequest r;
  r.x0 = 0;
  r.x1 = 500;
  r.row0 = int(l.topRow);
  r.row1 = int(l.topRow + 9999.5 * l.rowsPerFoot);
  r.startRow = r.row0;
  r.startX = l.las.value(0, 1) / 150 * 2.5 * 200 - 2.5;
  r.dpi = 200;
  // The track's edges where the Gamma Ray scale puts them, as the digitizing tool passes
  // them: the tracer looks for the borders there.
  r.leftEdge = qx::digitize::TrackScale::columnOfInches(0, 200);
  r.rightEdge = qx::digitize::TrackScale::columnOfInches(2.5, 200);
  // The rows of the half-foot samples: the trace is fitted through them.
  for (double depth : qx::digitize::depthSteps(1000, 10999.5, 0.5))
    r.sampleRows.push_back(l.topRow + (depth - 1000) * l.rowsPerFoot);
  return r;
}

void BM_TraceGammaRay10000ft(benchmark::State& state) {
  const Log& l = theLog();
  const qx::digitize::InkRows ink(l.image);
  const qx::digitize::TraceRequest r = request(l);
  double coverage = 0;
  for (auto _ : state) {
    const qx::digitize::Trace t = qx::digitize::traceCurve(ink, r);
    coverage = t.coverage();
    benchmark::DoNotOptimize(coverage);
  }
  state.counters["rows"] = r.row1 - r.row0 + 1;
  state.counters["found_pct"] = 100 * coverage;
}
BENCHMARK(BM_TraceGammaRay10000ft)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_TraceAndSample10000ft(benchmark::State& state) {
  const Log& l = theLog();
  const qx::digitize::InkRows ink(l.image);
  const qx::digitize::TraceRequest r = request(l);
  const qx::DepthRegistration reg({{l.topRow, 1000}, {l.topRow + 9000 * l.rowsPerFoot, 10000}});
  const std::vector<double> depths = qx::digitize::depthSteps(1000, 10999.5, 0.5);
  qx::digitize::TrackScale scale{0, 150, 0, 2.5, false};
  double rms = 0, close = 0;
  for (auto _ : state) {
    const qx::digitize::Trace t = qx::digitize::traceCurve(ink, r);
    const std::vector<double> v = qx::digitize::sampleCurve(t, scale, reg, depths, 200);
    double sum = 0;
    int n = 0, within = 0;
    for (size_t k = 0; k < v.size(); ++k)
      if (v[k] != qx::digitize::kNullValue) {
        const double e = v[k] - l.las.value(int(k), 1);
        sum += e * e, ++n;
        within += std::fabs(e) <= 1.5;  // 1 % of the scale range
      }
    rms = n ? std::sqrt(sum / n) : 0;
    close = 100.0 * within / double(v.size());
  }
  state.counters["rms_gapi"] = rms;
  state.counters["within_1pct"] = close;
}
BENCHMARK(BM_TraceAndSample10000ft)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  // The renderer draws text: fonts need a GUI application (offscreen without a display).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  theLog();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
