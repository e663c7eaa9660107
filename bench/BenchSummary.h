#pragma once
// The summary table the benchmark programs print after their runs: each figure with its
// ratio to a reference where there is one, its target and whether it was met.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <unistd.h>

namespace qxbench {

// Keeps each benchmark's mean real time in milliseconds for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that logs and pipes stay plain text.
  SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      ms[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1000.0;
    }
  }
};

// The first figure whose benchmark name starts with prefix; -1 when none ran.
inline double find(const std::map<std::string, double>& ms, const std::string& prefix) {
  for (const auto& [name, value] : ms)
    if (name.rfind(prefix, 0) == 0) return value;
  return -1;
}

inline void printHeader() { std::printf("  %-34s %14s %9s  %-16s\n", "figure", "value", "ratio", "target"); }

inline void printRow(const char* what, double value, const char* unit, double ratio, const char* target, bool ok) {
  if (value < 0) {
    std::printf("  %-34s %12s\n", what, "not run");
    return;
  }
  if (ratio >= 0)
    std::printf("  %-34s %10.2f %-3s %7.3fx  %-16s %s\n", what, value, unit, ratio, target, ok ? "ok" : "MISSED");
  else
    std::printf("  %-34s %10.2f %-3s %8s  %-16s %s\n", what, value, unit, "", target, target[0] ? (ok ? "ok" : "MISSED") : "");
}

// The common start of the benchmark programs: Qt's offscreen platform when there is no
// display, Google Benchmark's own flags, and the log image named by --image=. Returns the
// image path, or an empty text after printing the usage.
inline std::string startBenchmarks(int& argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  std::string image;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--image=", 8) == 0) image = argv[i] + 8;
  if (image.empty()) std::fprintf(stderr, "usage: %s --image=LOG.tif [benchmark flags]\n", argv[0]);
  return image;
}

}  // namespace qxbench
