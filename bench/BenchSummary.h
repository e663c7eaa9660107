#pragma once
// The summary table the benchmark programs print after their runs: each figure with its
// ratio to a reference where there is one, its target and whether it was met.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace qxbench {

// Keeps each benchmark's mean real time in milliseconds for the summary (the fastest run
// for those repeated with a "min" statistic).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that logs and pipes stay plain text.
  SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> ms;
  std::map<std::string, double> cpuMs;  // the cpu_ms counter of the benchmarks that set it
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // Benchmarks repeated with a "min" statistic are summed up by their fastest run.
      const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
      if (r.run_type != Run::RT_Iteration && !fastest) continue;
      const std::string name = fastest ? r.run_name.str() : r.benchmark_name();
      ms[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1000.0;
      const auto cpu = r.counters.find("cpu_ms");
      if (cpu != r.counters.end()) cpuMs[name] = cpu->second.value;
    }
  }
};

// The first figure whose benchmark name starts with prefix; -1 when none ran.
inline double find(const std::map<std::string, double>& ms, const std::string& prefix) {
  for (const auto& [name, value] : ms)
    if (name.rfind(prefix, 0) == 0) return value;
  return -1;
}

// The fastest of a benchmark's repetitions: on a machine that other work shares, the run
// least disturbed by it.
inline double fastestOf(const std::vector<double>& v) {
  double best = v.empty() ? 0 : v[0];
  for (double x : v) best = x < best ? x : best;
  return best;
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

// Every image named by --image= (more than one may be given), in order; empty after
// printing the usage when none is.
inline std::vector<std::string> imagesFromArguments(int argc, char** argv) {
  std::vector<std::string> images;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--image=", 8) == 0 && argv[i][8]) images.push_back(argv[i] + 8);
  if (images.empty()) std::fprintf(stderr, "usage: %s --image=LOG.tif [--image=LOG2.tif ...] [benchmark flags]\n", argv[0]);
  return images;
}

// A figure of one image in a table with a column for each image: its value, its ratio to
// a reference (-1: none) and whether it met its target.
struct Cell {
  double value;
  double ratio;
  bool ok;
};

inline void printColumnsHeader(const std::vector<std::string>& columns) {
  std::printf("  %-38s", "figure");
  for (const std::string& c : columns) std::printf(" %24s", c.substr(0, 24).c_str());
  std::printf("  %-9s\n", "target");
}

// The verdict names the columns that missed the target.
inline void printColumnsRow(const std::string& what, const std::vector<Cell>& cells, const char* target) {
  std::printf("  %-38s", what.c_str());
  std::string missed;
  bool ran = false;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    if (c.value < 0)
      std::printf(" %24s", "not run");
    else if (c.ratio >= 0)
      std::printf(" %14.2f %8.3fx", c.value, c.ratio);
    else
      std::printf(" %14.2f %9s", c.value, "");
    if (target[0] && c.value >= 0 && !c.ok) missed += (missed.empty() ? "" : ",") + std::to_string(i + 1);
    if (c.value >= 0) ran = true;
  }
  if (target[0] && ran)
    std::printf("  %-9s %s\n", target, missed.empty() ? "ok" : ("MISSED (column " + missed + ")").c_str());
  else
    std::printf("\n");
}

}  // namespace qxbench
