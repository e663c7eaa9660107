// Converting a LAS well of 20,000 depth steps (ten curves, half a foot apart) into a
// 200 dpi 1-bit CCITT G4 TIFF through the converter library, loaded as the viewer's
// conversion child loads it. Each run is a fresh process (this program started again with
// --child): it loads the library, converts a tiny well first (so that Qt, the fonts and the
// converter's code are in memory: the fixed cost), then the large one. Reported: the
// conversion's wall and processor time, the fixed cost (resident size after the tiny
// conversion), the growth of the peak resident size during the large conversion, and the
// process's whole peak, against the packed size of the result: peak = fixed + k x packed.
// Targets: under 2 s; the growth under twice the packed file (k < 2).
//   quorlex_convert_bench [benchmark flags...]
//   quorlex_convert_bench --write-las=PATH   (writes the well and ends, for bench/run.sh)

#include "BenchSummary.h"
#include "PlotwiseConvert.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

QTemporaryDir* workDir = nullptr;
QString selfPath;
double peakGrowthMb = 0, fixedMb = 0, peakMb = 0, packedMb = 0, bestMs = 0, bestCpuMs = 0;

double selfCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

constexpr int kSteps = 20000;

QString lasPath() { return workDir->filePath(QStringLiteral("well_20000.las")); }
QString smallLasPath() { return workDir->filePath(QStringLiteral("small.las")); }

void writeSmallLas(const QString& path) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("~V\n VERS. 2.0 : v\n WRAP. NO : w\n~W\n WELL. W : w\n~C\n DEPT.FT : d\n GR.GAPI : g\n~A\n1 1\n2 2\n");
}

void writeLas(const QString& path) {
  QFile f(path);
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

// The child: converts the tiny well, then the large one, and prints on one line the
// resident size after the tiny one, the growth of the peak during the large one, the
// process's whole peak (kilobytes), and the large conversion's wall and processor time.
int runChild(const QString& library, const QString& small, const QString& large, const QString& out) {
  QLibrary lib(library);
  const auto convert = reinterpret_cast<PlotwiseConvertFn>(lib.resolve("PlotwiseConvert"));
  if (!convert) {
    std::fprintf(stderr, "quorlex_convert_bench: %s\n", qPrintable(lib.errorString()));
    return 1;
  }
  int32_t w = 0, h = 0, status = 0;
  const QString smallOut = QFileInfo(out).absolutePath() + QStringLiteral("/small.tif");
  if (convert(small.toUtf8().constData(), smallOut.toUtf8().constData(), 0, 0, 0, 0, 200, 4, &w, &h, &status) != 0)
    return 1;
  const long fixed = statusKb("VmRSS:");
  const long peakSoFar = statusKb("VmHWM:");
  resetPeak();
  const long before = statusKb("VmRSS:");
  const double cpuBefore = selfCpuMs();
  const auto start = std::chrono::steady_clock::now();
  if (convert(large.toUtf8().constData(), out.toUtf8().constData(), 0, 0, 0, 0, 200, 4, &w, &h, &status) != 0)
    return 1;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpu = selfCpuMs() - cpuBefore;
  const long peak = statusKb("VmHWM:");
  std::printf("%ld %ld %ld %.1f %.1f\n", fixed, peak - before, std::max(peak, peakSoFar), ms, cpu);
  return 0;
}

// One conversion in a fresh child process; false when it failed.
bool convertInChild(const QString& large, const QString& out, double& fixedKb, double& growthKb, double& peakKb,
                    double& ms, double& cpuMs) {
  QProcess child;
  child.start(selfPath, {QStringLiteral("--child"), QStringLiteral(QX_CONVERTER_LIBRARY), smallLasPath(), large, out});
  if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    std::fprintf(stderr, "quorlex_convert_bench: the child failed: %s\n", child.readAllStandardError().constData());
    return false;
  }
  const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
  if (f.size() != 5) return false;
  fixedKb = f[0].toDouble();
  growthKb = f[1].toDouble();
  peakKb = f[2].toDouble();
  ms = f[3].toDouble();
  cpuMs = f[4].toDouble();
  return true;
}

void BM_ConvertLasToG4(benchmark::State& state) {
  const QString out = workDir->filePath(QStringLiteral("well_20000.tif"));
  double worst = 0, fixed = 0, peak = 0;
  for (auto _ : state) {
    double fixedKb = 0, growthKb = 0, peakKb = 0, ms = 0, cpu = 0;
    if (!convertInChild(lasPath(), out, fixedKb, growthKb, peakKb, ms, cpu)) {
      state.SkipWithError("the conversion failed");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    if (bestMs == 0 || ms < bestMs) bestMs = ms;
    if (bestCpuMs == 0 || cpu < bestCpuMs) bestCpuMs = cpu;
    worst = std::max(worst, growthKb / 1024.0);
    fixed = std::max(fixed, fixedKb / 1024.0);
    peak = std::max(peak, peakKb / 1024.0);
  }
  peakGrowthMb = worst;
  fixedMb = fixed;
  peakMb = peak;
  packedMb = QFileInfo(out).size() / (1024.0 * 1024.0);
  state.counters["packed_mb"] = packedMb;
  state.counters["peak_growth_mb"] = peakGrowthMb;
  state.counters["fixed_mb"] = fixedMb;
}
BENCHMARK(BM_ConvertLasToG4)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 6 && std::strcmp(argv[1], "--child") == 0) {
    QGuiApplication app(argc, argv);
    return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                    QString::fromLocal8Bit(argv[5]));
  }
  if (argc == 2 && std::strncmp(argv[1], "--write-las=", 12) == 0) {
    writeLas(QString::fromLocal8Bit(argv[1] + 12));
    return 0;
  }
  QGuiApplication app(argc, argv);
  selfPath = QCoreApplication::applicationFilePath();
  QTemporaryDir dir;
  workDir = &dir;
  writeLas(lasPath());
  writeSmallLas(smallLasPath());
  benchmark::Initialize(&argc, argv);
  qxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ms = bestMs;  // the fastest run, the least disturbed by other work
  const double k = packedMb > 0 ? peakGrowthMb / packedMb : 0;
  std::printf("\nLAS of %d depth steps to a 200 dpi G4 TIFF (packed result %.2f MB)\n", kSteps, packedMb);
  std::printf("  time          %8.0f ms    target < 2000 ms   %s\n", ms, ms > 0 && ms < 2000 ? "met" : "MISSED");
  std::printf("  processor     %8.0f ms    (the conversion's own processor time, user and system)\n", bestCpuMs);
  std::printf("  growth        %8.1f MB    = %.2f x packed, target < 2 x   %s\n", peakGrowthMb, k,
              k > 0 && k < 2 ? "met" : "MISSED");
  std::printf("  fixed         %8.1f MB    (Qt, fonts and the converter's code, after a tiny conversion)\n", fixedMb);
  std::printf("  process peak  %8.1f MB    = fixed + %.2f x packed\n", peakMb, packedMb > 0 ? (peakMb - fixedMb) / packedMb : 0);
  benchmark::Shutdown();
  return 0;
}
