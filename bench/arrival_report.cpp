/*
 * Turns the measured runs into three Markdown tables: one of latencies and passes per run, one of
 * idle minutes, and one that holds the figures against fixed limits. The idle table's loop also
 * keeps the two medians that the last row of the target table subtracts, so it has to run first.
 * Verdicts compare the unrounded figures, not the printed ones.
 */
#include "arrival_report.h"

#include <algorithm>
#include <cstdio>

#include "summary.h"

namespace swaptide::bench {
namespace {

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The value below which `share` of the sorted `samples` lie.
double Percentile(std::vector<double> samples, double share) {
  std::sort(samples.begin(), samples.end());
  // Takes the nearest rank: for 200 samples and a share of 0.9, 0.9 * 199 + 0.5 is 179.6, so index
  // 179. There must be at least one sample, since size() - 1 wraps round at zero.
  return samples[std::size_t(share * double(samples.size() - 1) + 0.5)];
}

// The scale changes the unit for printing only, as 1e3 does from seconds to milliseconds.
std::string List(const std::vector<double>& values, double scale, int decimals) {
  std::string text;
  for (const double value : values)
    text += (text.empty() ? "" : ", ") + Fixed(value * scale, decimals);
  return text;
}

const char* Met(bool met) { return met ? "met" : "**missed**"; }

}  // namespace

void PrintArrivalReport(std::ostream& out, const ArrivalFacts& facts,
                        const std::vector<ArrivalRun>& runs, const IdleMinutes& idle) {
  const Machine& m = facts.machine;
  out << "- machine: " << m.cores << " cores, " << m.cpu << ", " << m.kernel << "\n"
      << "- directory: " << facts.directory << " (" << m.fileSystem << "), "
      << ArrivalScenario::kOthers << " other entries\n"
      << "- rest of the machine: " << Fixed(facts.otherBusyCores, 2) << " of " << m.cores
      << " cores busy on average during the " << Fixed(facts.wallSeconds, 0) << " s run\n\n";

  out << "| program | latency median s | 90 % s | slowest s | fastest s | passes per burst |\n"
      << "|---|---:|---:|---:|---:|---|\n";
  for (const ArrivalRun& run : runs) {
    const Summary latency = Summarize(run.latencies);
    std::string passes;
    for (const int count : run.passesPerBurst)
      passes += (passes.empty() ? "" : ", ") + std::to_string(count);
    out << "| `-start" << (run.watch ? " -watch" : "") << "` | " << Fixed(latency.median, 3)
        << " | " << Fixed(Percentile(run.latencies, 0.9), 3) << " | " << Fixed(latency.max, 3)
        << " | " << Fixed(latency.min, 3) << " | " << passes << " |\n";
  }
  out << "\n| idle minute | CPU ms, each run | median | wake-ups, each run | median |\n"
      << "|---|---|---:|---|---:|\n";
  // The medians of CPU seconds on the scenario's directory, with the watch and without.
  double cpuMedian[2] = {};
  for (int empty = 0; empty < 2; ++empty) {
    // Index 0 is the run with the watch and 1 the one without, the reverse of what a flag of that
    // name suggests; the labels below follow the index.
    for (int watch = 0; watch < 2; ++watch) {
      std::vector<double> cpu, wakeups;
      for (const IdleMinute& minute : idle[empty][watch]) {
        cpu.push_back(minute.cpuSeconds);
        wakeups.push_back(double(minute.wakeups));
      }
      // The target covers the scenario's directory alone, so the empty directory's medians are
      // printed but not kept.
      if (!empty) cpuMedian[watch] = Summarize(cpu).median;
      out << "| " << (empty ? "empty directory" : "the scenario's directory")
          << (watch == 0 ? ", `-start -watch`" : ", `-start`") << " | " << List(cpu, 1e3, 0)
          << " | " << Fixed(Summarize(cpu).median * 1e3, 0) << " | " << List(wakeups, 1, 0) << " | "
          << Fixed(Summarize(wakeups).median, 0) << " |\n";
    }
  }
  out << "\n";

  out << "| target | measured | limit | |\n|---|---:|---|---|\n";
  for (const ArrivalRun& run : runs) {
    if (!run.watch) continue;
    const Summary latency = Summarize(run.latencies);
    // The worst burst decides, not the average. The run needs at least one burst, or there is no
    // element to read.
    const int passes = *std::max_element(run.passesPerBurst.begin(), run.passesPerBurst.end());
    // A median of 0.4003 s prints as 0.400 and is still missed.
    out << "| latency, median | " << Fixed(latency.median, 3) << " s | ≤ 0.4 s | "
        << Met(latency.median <= 0.4) << " |\n"
        << "| latency, slowest | " << Fixed(latency.max, 3) << " s | ≤ 1.0 s | "
        << Met(latency.max <= 1.0) << " |\n"
        << "| passes per burst, most | " << passes << " | ≤ 3 | " << Met(passes <= 3) << " |\n";
  }
  // Medians of 0.034 s with the watch and 0.028 s without give 0.006 s, printed as 6 ms and met. A
  // negative difference, from noise, is met too.
  const double extra = cpuMedian[0] - cpuMedian[1];
  out << "| idle minute, watch on less off (medians) | " << Fixed(extra * 1e3, 0)
      << " ms | ≤ 10 ms | " << Met(extra <= 0.010) << " |\n";
}

}  // namespace swaptide::bench
