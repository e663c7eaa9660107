// Converting a LAS well of 20,000 depth steps (ten curves, half a foot apart) into a
// 200 dpi 1-bit CCITT G4 TIFF through the converter library, loaded as the viewer loads
// it. Reports the wall time of a conversion (each in a process forked for it) and the
// memory it takes on top of what the process held before (peak resident size, reset
// before the run), against the packed size of the result. Targets: under 2 s, memory under twice the packed file.
//   quorlex_convert_bench [benchmark flags...]

#include "BenchSummary.h"
#include "PlotwiseConvert.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QTemporaryDir* workDir = nullptr;
PlotwiseConvertFn convertFn = nullptr;
double peakGrowthMb = 0, packedMb = 0, bestMs = 0, bestCpuMs = 0;

double childCpuMs() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

constexpr int kSteps = 20000;

QString lasPath() { return workDir->filePath(QStringLiteral("well_20000.las")); }

void writeLas() {
  QFile f(lasPath());
  f.open(QIODevice::WriteOnly);
  QByteArray text =
      "~VERSION INFORMATION\n VERS.  2.0 : CWLS LOG ASCII STANDARD\n WRAP.  NO  : one line per depth step\n"
      "~WELL INFORMATION\n STRT.FT 1000.0 : start\n STOP.FT 10999.5 : stop\n STEP.FT 0.5 : step\n"
      " NULL.  -999.25 : null\n WELL.  BENCH 1 : well\n COMP.  QUORLEX : company\n"
      "~CURVE INFORMATION\n DEPT.FT : depth\n GR.GAPI : gamma ray\n SP.MV : spontaneous potential\n"
      " CALI.IN : caliper\n ILD.OHMM : deep\n ILM.OHMM : medium\n SFLU.OHMM : shallow\n NPHI.V/V : neutron\n"
      " RHOB.G/C3 : density\n DT.US/F : sonic\n PEF.B/E : pe\n~A\n";
  for (int i = 0; i < kSteps; ++i) {
    const double d = 1000 + i * 0.5, t = i * 0.01;
    char line[256];
    std::snprintf(line, sizeof line, "%.1f %.3f %.3f %.3f %.4f %.4f %.4f %.4f %.4f %.3f %.3f\n", d,
                  75 + 60 * std::sin(t) * std::cos(t * 0.13), -40 + 30 * std::sin(t * 0.7), 8.5 + std::sin(t * 3),
                  2 * std::pow(10.0, 1.5 * std::sin(t * 0.21)), 3 * std::pow(10.0, std::sin(t * 0.23)),
                  5 * std::pow(10.0, 0.8 * std::sin(t * 0.3)), 0.2 + 0.12 * std::sin(t * 0.9),
                  2.45 + 0.2 * std::cos(t * 0.4), 90 + 30 * std::sin(t * 0.5), 3 + std::sin(t));
    text += line;
  }
  f.write(text);
}

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// One conversion in a child process forked from this one: the child resets its peak
// resident size, converts, and reports how far the peak rose above where it started, so
// that memory freed by an earlier run cannot hide the growth of this one.
bool convertInChild(const QByteArray& in, const QByteArray& out, double& growthMb) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    resetPeak();
    const long before = statusKb("VmRSS:");
    int32_t w = 0, h = 0, status = 0;
    const int32_t rc = convertFn(in.constData(), out.constData(), 0, 0, 0, 0, 200, 4, &w, &h, &status);
    const double growth = rc == 0 ? (statusKb("VmHWM:") - before) / 1024.0 : -1;
    (void)!write(fds[1], &growth, sizeof growth);
    _exit(rc == 0 ? 0 : 1);
  }
  close(fds[1]);
  double growth = -1;
  (void)!read(fds[0], &growth, sizeof growth);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  growthMb = growth;
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && growth >= 0;
}

void BM_ConvertLasToG4(benchmark::State& state) {
  const QByteArray in = lasPath().toUtf8();
  const QByteArray out = workDir->filePath(QStringLiteral("well_20000.tif")).toUtf8();
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = childCpuMs();
    double growth = 0;
    if (!convertInChild(in, out, growth)) {
      state.SkipWithError("the conversion failed");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (bestMs == 0 || ms < bestMs) bestMs = ms;
    const double cpu = childCpuMs() - cpuBefore;
    if (bestCpuMs == 0 || cpu < bestCpuMs) bestCpuMs = cpu;
    worst = std::max(worst, growth);
  }
  peakGrowthMb = worst;
  packedMb = QFileInfo(QString::fromUtf8(out)).size() / (1024.0 * 1024.0);
  state.counters["packed_mb"] = packedMb;
  state.counters["peak_growth_mb"] = peakGrowthMb;
}
BENCHMARK(BM_ConvertLasToG4)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  workDir = &dir;
  writeLas();
  QLibrary library(QStringLiteral(QX_CONVERTER_LIBRARY));
  convertFn = reinterpret_cast<PlotwiseConvertFn>(library.resolve("PlotwiseConvert"));
  if (!convertFn) {
    std::fprintf(stderr, "quorlex_convert_bench: %s\n", qPrintable(library.errorString()));
    return 1;
  }
  // Fonts and the rest of Qt's one-time state are loaded by a first small conversion, as
  // in a viewer that has drawn text before.
  {
    const QString small = dir.filePath(QStringLiteral("small.las"));
    QFile f(small);
    f.open(QIODevice::WriteOnly);
    f.write("~V\n VERS. 2.0 : v\n WRAP. NO : w\n~W\n WELL. W : w\n~C\n DEPT.FT : d\n GR.GAPI : g\n~A\n1 1\n2 2\n");
    f.close();
    int32_t w = 0, h = 0, st = 0;
    convertFn(small.toUtf8().constData(), dir.filePath(QStringLiteral("small.tif")).toUtf8().constData(), 0, 0, 0, 0,
              200, 4, &w, &h, &st);
  }
  benchmark::Initialize(&argc, argv);
  qxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ms = bestMs;  // the fastest run, the least disturbed by other work
  std::printf("\nLAS of %d depth steps to a 200 dpi G4 TIFF\n", kSteps);
  std::printf("  time          %8.0f ms    target < 2000 ms   %s\n", ms, ms > 0 && ms < 2000 ? "met" : "MISSED");
  std::printf("  processor     %8.0f ms    (the conversion's own processor time, user and system)\n", bestCpuMs);
  std::printf("  memory        %8.1f MB    packed result %.2f MB, target < %.2f MB   %s\n", peakGrowthMb, packedMb,
              2 * packedMb, peakGrowthMb < 2 * packedMb ? "met" : "MISSED");
  benchmark::Shutdown();
  return 0;
}
