// Loading sets of 1, 3 and 6 scanned logs (2550 x 120000 1-bit G4 with scanner speckle)
// into the workspace, in a real window at fit to width: the time until every pane has
// painted its rows in view from decoded pixels (first paint), and until every log is
// decoded (all ready). Beside them the libtiff floors, one thread, no window: decoding just
// the strips in view of every log, and decoding every log whole.
//
//   quorlex_load_bench [--dir=FOLDER] [--runs=N]
//
// The logs are made once in FOLDER (default $QUORLEX_BENCH_DIR or $TMPDIR/quorlex-bench).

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
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 120000;
constexpr int kMaxLogs = 6;
constexpr int kWindowWidth = 1900;
constexpr int kWindowHeight = 1000;

// A scanned-looking log plot: grid, wandering curves, depth labels, and the speckle a
// scanner leaves (isolated dots and short dashes all over), which is what makes a scanned
// log's G4 file several times larger than a clean plot's.
bool makeScannedLog(const QString& path) {
  const QByteArray temp = (path + QStringLiteral(".part")).toLocal8Bit();
  TIFF* tif = TIFFOpen(temp.constData(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(128));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> column(0, kWidth - 1);
  std::poisson_distribution<int> specks(50.0);
  std::vector<uint8_t> row((kWidth + 7) / 8);
  const auto set = [&row](int x) {
    if (x >= 0 && x < kWidth) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  };
  const int depthTrack = kWidth / 8;
  bool ok = true;
  for (int y = 0; y < kHeight && ok; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = depthTrack; x < kWidth; x += 50) set(x);
    if (y % 20 == 0 || y % 100 == 1)
      for (int x = depthTrack; x < kWidth; ++x) set(x);
    if (y % 500 < 24)
      for (int x = 20; x < depthTrack - 40; ++x)
        if ((x / 22 + y / 500) % 5 != 0 && ((x * 131 + y * 71) % 7) < 3) set(x);
    for (int c = 0; c < 5; ++c) {
      const double track = depthTrack + (kWidth - depthTrack) * (c + 0.5) / 5.0;
      const int x = int(track + 150 * std::sin(y / (300.0 + 170.0 * c) + c) + 40 * std::sin(y / 37.0 + c * 2));
      for (int t = 0; t < 2 + c % 2; ++t) set(x + t);
    }
    for (int n = specks(rng); n > 0; --n) {
      const int x = column(rng);
      for (int t = 0, len = 1 + (x % 3); t < len; ++t) set(x + t);
    }
    ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
  }
  TIFFClose(tif);
  if (!ok) return false;
  QFile::remove(path);
  return QFile::rename(QString::fromLocal8Bit(temp), path);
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
  w.ws->fileList.reset();
  w.ws->fileList.setFolder(QFileInfo(logs[0]).absolutePath());
  for (const QString& log : logs) w.ws->fileList.append(log);
  Timing t;
  QElapsedTimer clock;
  const double cpuStart = cpuMs();
  clock.start();
  w.ws->fillCrd();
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
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) folder = QString::fromLocal8Bit(argv[i] + 6);
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  QTemporaryDir home;
  if (qgetenv("QUORLEX_HOME").isEmpty()) qputenv("QUORLEX_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);

  // Six files of the same scanned log, so that each pane reads a file of its own.
  QDir().mkpath(folder);
  QStringList logs;
  const QString first = folder + QStringLiteral("/scanned_2550x120000_g4_0.tif");
  if (!QFile::exists(first)) {
    std::printf("Making %s ...\n", qPrintable(first));
    if (!makeScannedLog(first)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(first));
      return 1;
    }
  }
  for (int i = 0; i < kMaxLogs; ++i) {
    const QString log = folder + QStringLiteral("/scanned_2550x120000_g4_%1.tif").arg(i);
    if (!QFile::exists(log)) QFile::copy(first, log);
    logs << log;
  }

  Workspace w;
  w.settings = std::make_unique<qx::SettingsStore>(w.dir.filePath(QStringLiteral("settings.ini")));
  w.prompts = std::make_unique<qx::ScopedScriptedPrompts>();
  w.ws = std::make_unique<qx::ImageWorkspace>(*w.settings, w.state, w.host);
  w.ws->resize(kWindowWidth, kWindowHeight);
  w.ws->show();

  // One thread, whole log: the floor a set of n logs is compared with is n times it.
  std::vector<double> whole, wholeCpu;
  for (int r = 0; r < runs; ++r) {
    const double c = cpuMs();
    whole.push_back(decodeFloorMs(logs[0], kHeight));
    wholeCpu.push_back(cpuMs() - c);
  }
  const double wholeFloor = median(whole), wholeCpuFloor = median(wholeCpu);

  std::printf("Loading sets of scanned logs, %d x %d 1-bit G4, %.1f MB each, %d x %d window, fit to width, "
              "median of %d runs, %d cores\n",
              kWidth, kHeight, double(QFileInfo(first).size()) / 1e6, kWindowWidth, kWindowHeight, runs,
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
