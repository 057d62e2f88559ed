/*
 * Turns the measured arrivals and idle minutes into Markdown: the machine, the delays, the CPU
 * cost, the idle minutes and finally the targets with a verdict each. Times stay in seconds
 * throughout and are scaled only as they are printed. The targets have to follow the idle table,
 * because the loop that prints it also gathers the medians they are judged against.
 */
#include "bench/arrival_report.h"

#include <algorithm>
#include <cstdio>

#include "bench/summary.h"

namespace swaptide::bench {
namespace {

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The value below which `share` of the sorted `samples` lie.
double Percentile(std::vector<double> samples, double share) {
  // `samples` is a copy, so sorting leaves the caller's order of arrival alone.
  std::sort(samples.begin(), samples.end());
  // Rounds to the nearest rank: for 20 samples and 0.9, 0.9 * 19 + 0.5 is 17.6, so index 17, the
  // 18th smallest.
  return samples[std::size_t(share * double(samples.size() - 1) + 0.5)];
}

// `scale` turns the stored unit into the printed one: 0.01 and 0.02 s with 1e3 and no decimals
// give "10, 20".
std::string List(const std::vector<double>& values, double scale, int decimals) {
  std::string text;
  for (const double value : values)
    text += (text.empty() ? "" : ", ") + Fixed(value * scale, decimals);
  return text;
}

const char* Met(bool met) { return met ? "met" : "**missed**"; }

// The kernel counts CPU time in 10 ms ticks; a difference of one is within that, whatever the
// rounding of the seconds read.
constexpr double kTick = 0.010 + 1e-9;

}  // namespace

// Both sample lists of `run` need at least one value: Percentile indexes from `size() - 1`, and
// the CPU per arrival divides by the burst's count.
void PrintArrivalReport(std::ostream& out, const ArrivalFacts& facts, const ArrivalRun& run,
                        const IdleMinutes& idle) {
  const Machine& m = facts.machine;
  out << "- machine: " << m.cores << " cores, " << m.cpu << ", " << m.kernel << "\n"
      << "- directory: " << facts.directory << " (" << m.fileSystem << "), "
      << ArrivalScenario::kOthers << " other entries\n"
      << "- rest of the machine: " << Fixed(facts.otherBusyCores, 2) << " of " << m.cores
      << " cores busy on average during the " << Fixed(facts.wallSeconds, 0) << " s run\n\n";

  const Summary lone = Summarize(run.lone);
  const Summary burst = Summarize(run.burst);
  out << "| `-start -watch` | files | from close to new name: median ms | 90 % ms | slowest ms | "
         "fastest ms |\n"
      << "|---|---:|---:|---:|---:|---:|\n"
      << "| lone arrivals, one at a time | " << run.lone.size() << " | "
      << Fixed(lone.median * 1e3, 1) << " | " << Fixed(Percentile(run.lone, 0.9) * 1e3, 1) << " | "
      << Fixed(lone.max * 1e3, 1) << " | " << Fixed(lone.min * 1e3, 1) << " |\n"
      << "| a burst at " << ArrivalScenario::kBurstPerSecond << " a second (" << Fixed(run.burstSpan, 1)
      << " s) | " << run.burst.size() << " | " << Fixed(burst.median * 1e3, 1) << " | "
      << Fixed(Percentile(run.burst, 0.9) * 1e3, 1) << " | " << Fixed(burst.max * 1e3, 1) << " | "
      << Fixed(burst.min * 1e3, 1) << " |\n\n";
  // Seconds per file: 0.25 s over 1000 files prints as 250 µs.
  const double cpuPerArrival = run.burstCpu / double(run.burst.size());
  out << "The burst cost the program " << Fixed(run.burstCpu * 1e3, 0) << " ms of CPU, "
      << Fixed(cpuPerArrival * 1e6, 0) << " µs an arrival. A writer holding one file open for a "
         "minute: "
      << Fixed(run.held.cpuSeconds * 1e3, 0) << " ms of CPU and " << run.held.wakeups
      << " wake-ups in that minute.\n\n";

  out << "| idle minute | CPU ms, each run | median | wake-ups, each run | median |\n"
      << "|---|---|---:|---|---:|\n";
  // The medians on the scenario's directory, with the watch and without.
  double cpuMedian[2] = {};
  for (int empty = 0; empty < 2; ++empty) {
    // Here 0 means with the watch and 1 without, the order of IdleMinutes.
    for (int watch = 0; watch < 2; ++watch) {
      std::vector<double> cpu, wakeups;
      for (const IdleMinute& minute : idle[empty][watch]) {
        cpu.push_back(minute.cpuSeconds);
        wakeups.push_back(double(minute.wakeups));
      }
      // Only the scenario's directory counts for the targets, since the held file was written
      // there too.
      if (!empty) cpuMedian[watch] = Summarize(cpu).median;
      out << "| " << (empty ? "empty directory" : "the scenario's directory")
          << (watch == 0 ? ", `-start -watch`" : ", `-start`") << " | " << List(cpu, 1e3, 0)
          << " | " << Fixed(Summarize(cpu).median * 1e3, 0) << " | " << List(wakeups, 1, 0) << " | "
          << Fixed(Summarize(wakeups).median, 0) << " |\n";
    }
  }
  out << "\n";

  // Verdicts compare the unrounded seconds, so a median of 0.02004 s prints as 20.0 ms and is
  // still missed.
  out << "| target | measured | limit | |\n|---|---:|---|---|\n"
      << "| lone arrival, median | " << Fixed(lone.median * 1e3, 1) << " ms | ≤ 20 ms | "
      << Met(lone.median <= 0.020) << " |\n"
      << "| lone arrival, slowest of " << run.lone.size() << " | " << Fixed(lone.max * 1e3, 1)
      << " ms | ≤ 100 ms | " << Met(lone.max <= 0.100) << " |\n"
      << "| burst, slowest arrival | " << Fixed(burst.max * 1e3, 1) << " ms | ≤ 100 ms | "
      << Met(burst.max <= 0.100) << " |\n"
      << "| file held a minute, CPU over an idle minute with the watch (median) | "
      << Fixed((run.held.cpuSeconds - cpuMedian[0]) * 1e3, 0) << " ms | ≤ 10 ms, one tick | "
      << Met(run.held.cpuSeconds - cpuMedian[0] <= kTick) << " |\n";
  // Negative when the watching program used less CPU than the other, which also counts as met.
  const double extra = cpuMedian[0] - cpuMedian[1];
  out << "| idle minute, watch on less off (medians) | " << Fixed(extra * 1e3, 0)
      << " ms | ≤ 10 ms, one tick | " << Met(extra <= kTick) << " |\n";
}

}  // namespace swaptide::bench
