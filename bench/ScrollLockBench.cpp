// Scrolling three copies of one log in step at fit to width: the time of one step of the
// scroll-lock bar, from moving the bar to all three panes repainted, with the panes' scaled
// tiles kept (warm) and emptied before every step (cold: the panes draw a quick stand-in
// at once and have the exact tiles made in the background). Also the time of a cold step
// until the exact tiles have been made and painted. The workspace runs in a real window
// (offscreen when there is no display) with a minimal host.
//
//   quorlex_scroll_bench --image=LOG.tif [benchmark flags]

#include "BenchHost.h"
#include "BenchSummary.h"
#include "platform/settings/AppState.h"
#include "platform/settings/SettingsStore.h"
#include "platform/core/ScriptedPrompts.h"
#include "workspace/ui/ImageWorkspace.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPanes = 3;
constexpr int kWindowWidth = 1900;
constexpr int kWindowHeight = 1000;

using BenchHost = qxbench::BenchHost;

struct Scene {
  QTemporaryDir dir;
  std::unique_ptr<qx::SettingsStore> settings;
  qx::AppState state;
  BenchHost host{kWindowWidth, kWindowHeight};
  std::unique_ptr<qx::ScopedScriptedPrompts> prompts;
  std::unique_ptr<qx::ImageWorkspace> ws;
  std::vector<int> positions;  // bar values, down the log a page step at a time and back
  size_t next = 0;
};

std::string g_image;
Scene* g_scene = nullptr;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Builds the window, loads the log three times and switches scroll lock on.
bool buildScene(Scene& s, QString& error) {
  if (!s.dir.isValid()) {
    error = QStringLiteral("no temporary folder");
    return false;
  }
  s.settings = std::make_unique<qx::SettingsStore>(s.dir.filePath(QStringLiteral("settings.ini")));
  s.prompts = std::make_unique<qx::ScopedScriptedPrompts>();
  s.ws = std::make_unique<qx::ImageWorkspace>(*s.settings, s.state, s.host);
  s.ws->setFitToWidth(true);
  s.ws->resize(kWindowWidth, kWindowHeight);
  s.ws->show();
  const QString path = QFileInfo(QString::fromStdString(g_image)).absoluteFilePath();
  s.ws->setFolder(QFileInfo(path).absolutePath());
  s.ws->fillCrd(QStringList(kPanes, path));
  s.ws->waitForSetLoad();
  if (!s.prompts->texts().isEmpty()) {
    error = s.prompts->texts().join(QStringLiteral(" / "));
    return false;
  }
  if (s.ws->paneCount() != kPanes || s.ws->loadedImageCount() != kPanes) {
    error = QStringLiteral("the three images did not load");
    return false;
  }
  s.ws->setScrollLock(true);
  QApplication::processEvents();

  QScrollBar* bar = s.ws->scrollLockBar();
  const int step = std::max(1, bar->pageStep());
  for (int v = 0; v < bar->maximum(); v += step) s.positions.push_back(v);
  s.positions.push_back(bar->maximum());
  for (size_t i = s.positions.size() - 1; i-- > 1;) s.positions.push_back(s.positions[i]);
  if (s.positions.size() < 2) {
    error = QStringLiteral("the scroll-lock bar has no range");
    return false;
  }
  return true;
}

void stepAndRepaint(Scene& s);

// One step must move every pane and paint each exactly once, or the figures mean nothing.
bool checkStep(Scene& s, QString& error) {
  std::vector<std::unique_ptr<PaintCounter>> counters;
  std::vector<int> tops;
  for (int i = 0; i < kPanes; ++i) {
    counters.push_back(std::make_unique<PaintCounter>());
    s.ws->pane(i)->viewport()->installEventFilter(counters.back().get());
    tops.push_back(s.ws->pane(i)->dstTop());
  }
  s.next = 1;
  stepAndRepaint(s);
  for (int i = 0; i < kPanes; ++i) {
    s.ws->pane(i)->viewport()->removeEventFilter(counters[size_t(i)].get());
    if (counters[size_t(i)]->paints != 1 || s.ws->pane(i)->dstTop() == tops[size_t(i)]) {
      error = QStringLiteral("pane %1: %2 paints, display top %3 -> %4")
                  .arg(i)
                  .arg(counters[size_t(i)]->paints)
                  .arg(tops[size_t(i)])
                  .arg(s.ws->pane(i)->dstTop());
      return false;
    }
  }
  return true;
}

// One step of the bar, then the panes painted at once (the pane container repaints its
// dirty children in one pass, so each pane is painted exactly once).
void stepAndRepaint(Scene& s) {
  s.ws->scrollLockBar()->setValue(s.positions[s.next]);
  s.next = (s.next + 1) % s.positions.size();
  s.ws->pane(0)->parentWidget()->repaint();
}

// Waits for every pane's background tiles, lets their arrival reach the panes and paints
// the exact result.
void settle(Scene& s) {
  for (int i = 0; i < kPanes; ++i) s.ws->pane(i)->waitForTiles();
  QApplication::processEvents();
  s.ws->pane(0)->parentWidget()->repaint();
}

// Empties every pane's tiles; the tile being made (of the step before) is waited for, so
// that no work of an earlier step runs during the next one.
void emptyTiles(Scene& s) {
  for (int i = 0; i < kPanes; ++i) {
    s.ws->pane(i)->mutableBitmap();
    s.ws->pane(i)->bitmapChanged();
  }
  QApplication::processEvents();
}

// state.range(0): 1 empties every pane's scaled tiles before each step (cold), 0 keeps
// them after one warming round over the same positions (warm).
void BM_ScrollLockStep(benchmark::State& state) {
  Scene& s = *g_scene;
  const bool cold = state.range(0) != 0;
  s.next = 0;
  if (!cold)
    for (size_t i = 0; i < s.positions.size(); ++i) {
      stepAndRepaint(s);
      settle(s);
    }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      emptyTiles(s);
      state.ResumeTiming();
    }
    stepAndRepaint(s);
  }
  QApplication::processEvents();
}

// A cold step until the exact tiles of all three panes are made and painted.
void BM_ScrollLockSettle(benchmark::State& state) {
  Scene& s = *g_scene;
  s.next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    emptyTiles(s);
    state.ResumeTiming();
    stepAndRepaint(s);
    settle(s);
  }
}

BENCHMARK(BM_ScrollLockStep)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollLockSettle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  g_image = qxbench::startBenchmarks(argc, argv);
  if (g_image.empty()) return 2;
  QTemporaryDir home;
  if (qgetenv("QUORLEX_HOME").isEmpty()) qputenv("QUORLEX_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);

  Scene scene;
  QString error;
  if (!buildScene(scene, error) || !checkStep(scene, error)) {
    std::fprintf(stderr, "cannot set up the workspace with %s: %s\n", g_image.c_str(), qPrintable(error));
    return 1;
  }
  g_scene = &scene;
  const qx::ImagePane* first = scene.ws->pane(0);
  const QScrollBar* bar = scene.ws->scrollLockBar();

  qxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double warm = qxbench::find(reporter.ms, "BM_ScrollLockStep/cold:0");
  const double cold = qxbench::find(reporter.ms, "BM_ScrollLockStep/cold:1");
  const double settled = qxbench::find(reporter.ms, "BM_ScrollLockSettle");
  const int range = scene.ws->scrollLockState().maxBottom() - scene.ws->scrollLockState().minTop() - first->scaleHeight();
  std::printf("\nSummary: scrolling %d panes in step, %d x %d window, panes %d x %d at %.2f %%, "
              "page step %d of %d (%d pixels)\n",
              kPanes, kWindowWidth, kWindowHeight, first->scaleWidth(), first->scaleHeight(),
              first->paintZoomFactor(), bar->pageStep(), bar->maximum(),
              int(qint64(range) * bar->pageStep() / std::max(1, bar->maximum())));
  qxbench::printHeader();
  qxbench::printRow("scroll-lock step, 3 panes, warm", warm, "ms", -1, "< 16 ms", warm >= 0 && warm < 16);
  qxbench::printRow("scroll-lock step, 3 panes, cold", cold, "ms", -1, "< 16 ms", cold >= 0 && cold < 16);
  qxbench::printRow("cold step until exact tiles shown", settled, "ms", -1, "", true);
  scene.ws.reset();
  return 0;
}
