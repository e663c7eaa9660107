// Loading sets of 1, 3 and 6 scanned logs (2550 x 120000 1-bit G4 with scanner speckle)
// into the workspace, in a real window at fit to width: the time until every pane has
// painted its rows in view from decoded pixels (first paint), and until every log is
// decoded (all ready). Beside them the libtiff floors, one thread, no window: decoding just
// the strips in view of every log, and decoding every log whole.
//
//   quorlex_load_bench --image=SCANNED.tif [--dir=FOLDER] [--runs=N]
//
// SCANNED.tif is a log made by `quorlex_make_log_image --scanned`; it is copied once into
// FOLDER (default $QUORLEX_BENCH_DIR or $TMPDIR/quorlex-bench) so that each pane reads a
// file of its own.

#include "BenchHost.h"
#include "BenchSummary.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/settings/AppState.h"
#include "platform/settings/SettingsStore.h"
#include "workspace/ui/ImageWorkspace.h"

#include <sys/resource.h>
#include <tiffio.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxLogs = 6;
constexpr int kWindowWidth = 1900;
constexpr int kWindowHeight = 1000;

// The size of page 1 of a TIFF, or 0 x 0 when it cannot be read.
QSize tiffSize(const QString& path) {
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
  if (!tif) return {};
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFClose(tif);
  return QSize(int(w), int(h));
}

// Processor time of the whole program so far (every thread), milliseconds: on a machine
// busy with other work the wall times above stretch, this does not.
double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One thread, plain libtiff: opens the log and decodes the strips holding rows 0..rows-1.
double decodeFloorMs(const QString& path, int rows) {
  QElapsedTimer t;
  t.start();
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
  if (!tif) return -1;
  uint32_t rps = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
  std::vector<uint8_t> buffer(size_t(TIFFStripSize(tif)));
  const uint32_t strips = std::min<uint32_t>(TIFFNumberOfStrips(tif), (uint32_t(rows) + rps - 1) / rps);
  for (uint32_t s = 0; s < strips; ++s) TIFFReadEncodedStrip(tif, s, buffer.data(), tmsize_t(buffer.size()));
  TIFFClose(tif);
  return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Workspace {
  QTemporaryDir dir;
  std::unique_ptr<qx::SettingsStore> settings;
  qx::AppState state;
  qxbench::BenchHost host{kWindowWidth, kWindowHeight};
  std::unique_ptr<qx::ScopedScriptedPrompts> prompts;
  std::unique_ptr<qx::ImageWorkspace> ws;
};

struct Timing {
  double firstPaint = -1;
  double allReady = -1;
  double cpu = -1;  // processor time until all ready
  int visibleRows = 0;  // rows in view of the first pane
};

// Loads the logs as a set from an empty workspace and times it until every pane painted
// its decoded rows in view, then until every log is decoded.
Timing loadSet(Workspace& w, const QStringList& logs, QString& error) {
  w.ws->setFolder(QFileInfo(logs[0]).absolutePath());
  Timing t;
  QElapsedTimer clock;
  const double cpuStart = cpuMs();
  clock.start();
  w.ws->fillCrd(logs);
  const auto allPainted = [&w] {
    for (int i = 0; i < w.ws->paneCount(); ++i)
      if (!w.ws->pane(i)->visibleRowsPainted()) return false;
    return true;
  };
  while (w.ws->setLoading() || t.firstPaint < 0) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (t.firstPaint < 0 && allPainted()) t.firstPaint = double(clock.nsecsElapsed()) / 1e6;
    if (!w.ws->setLoading() && t.firstPaint < 0) break;
  }
  t.allReady = double(clock.nsecsElapsed()) / 1e6;
  t.cpu = cpuMs() - cpuStart;
  if (!w.prompts->texts().isEmpty()) error = w.prompts->texts().join(QStringLiteral(" / "));
  if (w.ws->loadedImageCount() != logs.size()) error = QStringLiteral("not every log loaded");
  const qx::ImagePane* p = w.ws->pane(0);
  t.visibleRows = int(std::ceil(p->scaleHeight() * 100.0 / p->paintZoomFactor())) + 1;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QString folder = qEnvironmentVariable("QUORLEX_BENCH_DIR",
                                        qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")) + QStringLiteral("/quorlex-bench"));
  int runs = 3;
  QString image;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) folder = QString::fromLocal8Bit(argv[i] + 6);
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--image=", 8) == 0) image = QString::fromLocal8Bit(argv[i] + 8);
  }
  const QSize size = tiffSize(image);
  if (size.isEmpty()) {
    std::fprintf(stderr, "usage: quorlex_load_bench --image=SCANNED.tif [--dir=FOLDER] [--runs=N]\n");
    return 2;
  }
  QTemporaryDir home;
  if (qgetenv("QUORLEX_HOME").isEmpty()) qputenv("QUORLEX_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);

  // Six copies of the scanned log, so that each pane reads a file of its own.
  QDir().mkpath(folder);
  QStringList logs;
  const QString tag = QStringLiteral("/load_%1_").arg(QFileInfo(image).completeBaseName());
  for (int i = 0; i < kMaxLogs; ++i) {
    const QString log = folder + tag + QString::number(i) + QStringLiteral(".tif");
    if (QFileInfo(log).size() != QFileInfo(image).size()) {
      QFile::remove(log);
      if (!QFile::copy(image, log)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(log));
        return 1;
      }
    }
    logs << log;
  }

  Workspace w;
  w.settings = std::make_unique<qx::SettingsStore>(w.dir.filePath(QStringLiteral("settings.ini")));
  w.prompts = std::make_unique<qx::ScopedScriptedPrompts>();
  w.ws = std::make_unique<qx::ImageWorkspace>(*w.settings, w.state, w.host);
  w.ws->setFitToWidth(true);
  w.ws->resize(kWindowWidth, kWindowHeight);
  w.ws->show();

  // One thread, whole log: the floor a set of n logs is compared with is n times it.
  std::vector<double> whole, wholeCpu;
  for (int r = 0; r < runs; ++r) {
    const double c = cpuMs();
    whole.push_back(decodeFloorMs(logs[0], size.height()));
    wholeCpu.push_back(cpuMs() - c);
  }
  const double wholeFloor = median(whole), wholeCpuFloor = median(wholeCpu);

  std::printf("Loading sets of scanned logs, %d x %d 1-bit G4, %.1f MB each, %d x %d window, fit to width, "
              "median of %d runs, %d cores\n",
              size.width(), size.height(), double(QFileInfo(image).size()) / 1e6, kWindowWidth, kWindowHeight, runs,
              QThread::idealThreadCount());
  qxbench::printHeader();
  for (const int n : {1, 3, kMaxLogs}) {
    std::vector<double> paints, readies, visibleFloors, cpus;
    for (int r = 0; r < runs; ++r) {
      QString error;
      const Timing t = loadSet(w, logs.mid(0, n), error);
      if (!error.isEmpty()) {
        std::fprintf(stderr, "loading %d logs: %s\n", n, qPrintable(error));
        return 1;
      }
      paints.push_back(t.firstPaint);
      readies.push_back(t.allReady);
      cpus.push_back(t.cpu);
      double floor = 0;
      for (int i = 0; i < n; ++i) floor += decodeFloorMs(logs[i], t.visibleRows);
      visibleFloors.push_back(floor);
    }
    const double paint = median(paints), ready = median(readies), visible = median(visibleFloors);
    const double paintTarget = 1.3 * visible + 100.0;
    const double readyFloor = n * wholeFloor;
    char what[64], target[32];
    std::snprintf(what, sizeof what, "strips in view, %d log%s, 1 thread", n, n > 1 ? "s" : "");
    qxbench::printRow(what, visible, "ms", -1, "", true);
    std::snprintf(what, sizeof what, "first paint, %d log%s", n, n > 1 ? "s" : "");
    std::snprintf(target, sizeof target, "< %.0f ms", paintTarget);
    qxbench::printRow(what, paint, "ms", paint / visible, target, paint < paintTarget);
    std::snprintf(what, sizeof what, "whole logs, %d, 1 thread (floor)", n);
    qxbench::printRow(what, readyFloor, "ms", -1, "", true);
    std::snprintf(what, sizeof what, "all ready, %d log%s", n, n > 1 ? "s" : "");
    qxbench::printRow(what, ready, "ms", ready / readyFloor, "< 0.6x floor", ready < 0.6 * readyFloor);
    // Processor time against the floor's: near 1x means the two cores share the work
    // without waste, so that on an otherwise idle machine all ready is near 0.5x.
    const double cpu = median(cpus);
    std::snprintf(what, sizeof what, "processor time, %d log%s", n, n > 1 ? "s" : "");
    qxbench::printRow(what, cpu, "ms", cpu / (n * wholeCpuFloor), "", true);
  }
  const qx::Raster& held = w.ws->pane(0)->bitmap();
  std::printf("\nEach log is held at %d bit per pixel: %.1f MB in memory.\n", held.bits(), double(held.byteSize()) / 1e6);
  w.ws.reset();
  return 0;
}
