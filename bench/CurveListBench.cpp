// Filling the frame's curve list from a long scales file: the list of the "Curve Values"
// toolbar, with the toolbar shown on a frame, as a click on Values finds it.
//
//   quorlex_curve_list_bench [--scales=N] [benchmark flags]
//
// Filling must grow linearly with the number of scales: 20,000 in well under 0.2 s.

#include "app/FrameCatalogue.h"
#include "interpretation/CurveScale.h"
#include "platform/tools/ToolCatalogue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>

#include <cstring>
#include <memory>

namespace {

int g_scales = 20000;

QString scalesText(int n) {
  QString text;
  for (int i = 0; i < n; ++i) text += QStringLiteral("Curve %1|0|150|0|2.5|0\r\n").arg(i);
  return text;
}

struct Frame {
  QMainWindow window;
  std::unique_ptr<qx::ToolCatalogue> tools = std::make_unique<qx::ToolCatalogue>(qx::frameCatalogue());
  Frame() {
    tools->install(&window);
    window.resize(1280, 800);
    window.show();
    tools->setToolBarVisible(qx::kCurveValuesToolBar, true);
    QApplication::processEvents();
  }
};

void BM_ParseScales(benchmark::State& state) {
  const QString text = scalesText(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qx::parseCurveScales(text));
  state.SetComplexityN(state.range(0));
}

// The whole list at once, as start-up fills it.
void BM_FillCurveList(benchmark::State& state) {
  Frame frame;
  const QStringList names = qx::curveNames(qx::parseCurveScales(scalesText(int(state.range(0)))));
  for (auto _ : state) {
    frame.tools->setItems(QStringLiteral("ID_Curve"), names);
    QApplication::processEvents();
  }
  state.SetComplexityN(state.range(0));
}

// One item at a time, as a caller that adds items finds it.
void BM_AddCurvesOneByOne(benchmark::State& state) {
  Frame frame;
  const QStringList names = qx::curveNames(qx::parseCurveScales(scalesText(int(state.range(0)))));
  for (auto _ : state) {
    frame.tools->clearItems(QStringLiteral("ID_Curve"));
    for (const QString& n : names) frame.tools->addItem(QStringLiteral("ID_Curve"), n);
    QApplication::processEvents();
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--scales=", 9) == 0) g_scales = std::atoi(argv[i] + 9);
  QApplication app(argc, argv);
  for (auto* bm : {benchmark::RegisterBenchmark("ParseScales", BM_ParseScales),
                   benchmark::RegisterBenchmark("FillCurveList", BM_FillCurveList),
                   benchmark::RegisterBenchmark("AddCurvesOneByOne", BM_AddCurvesOneByOne)})
    bm->RangeMultiplier(4)->Range(g_scales / 16, g_scales)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
