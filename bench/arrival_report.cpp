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
  return samples[std::size_t(share * double(samples.size() - 1) + 0.5)];
}

std::string List(const std::vector<double>& values, double scale, int decimals) {
  std::string text;
  for (const double value : values)
    text += (text.empty() ? "" : ", ") + Fixed(value * scale, decimals);
  return text;
}

const char* Met(bool met) { return met ? "met" : "**missed**"; }

}  // namespace

void PrintArrivalReport(std::ostream& out, const ArrivalFacts& facts,
                        const std::vector<ArrivalRun>& runs,
                        const std::vector<IdleMinute> (&idle)[2]) {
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
  // CPU seconds and wake-ups of each idle minute, with the watch and without.
  std::vector<double> cpu[2], wakeups[2];
  for (int watch = 0; watch < 2; ++watch) {
    for (const IdleMinute& minute : idle[watch]) {
      cpu[watch].push_back(minute.cpuSeconds);
      wakeups[watch].push_back(double(minute.wakeups));
    }
  }
  out << "\n| idle minute | CPU ms, each run | median | wake-ups, each run | median |\n"
      << "|---|---|---:|---|---:|\n";
  for (int watch = 0; watch < 2; ++watch) {
    out << (watch == 0 ? "| `-start -watch`" : "| `-start`") << " | " << List(cpu[watch], 1e3, 0)
        << " | " << Fixed(Summarize(cpu[watch]).median * 1e3, 0) << " | "
        << List(wakeups[watch], 1, 0) << " | " << Fixed(Summarize(wakeups[watch]).median, 0)
        << " |\n";
  }
  out << "\n";
  const Summary on = Summarize(cpu[0]);
  const Summary off = Summarize(cpu[1]);

  out << "| target | measured | limit | |\n|---|---:|---|---|\n";
  for (const ArrivalRun& run : runs) {
    if (!run.watch) continue;
    const Summary latency = Summarize(run.latencies);
    const int passes = *std::max_element(run.passesPerBurst.begin(), run.passesPerBurst.end());
    out << "| latency, median | " << Fixed(latency.median, 3) << " s | ≤ 0.4 s | "
        << Met(latency.median <= 0.4) << " |\n"
        << "| latency, slowest | " << Fixed(latency.max, 3) << " s | ≤ 1.0 s | "
        << Met(latency.max <= 1.0) << " |\n"
        << "| passes per burst, most | " << passes << " | ≤ 3 | " << Met(passes <= 3) << " |\n";
  }
  const double extra = on.median - off.median;
  out << "| idle minute, watch on less off (medians) | " << Fixed(extra * 1e3, 0)
      << " ms | ≤ 10 ms | " << Met(extra <= 0.010) << " |\n";
}

}  // namespace swaptide::bench
