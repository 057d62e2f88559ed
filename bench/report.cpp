/*
 * Turns the scenarios' samples into Markdown tables written straight to the given stream. Nearly
 * every time figure takes the same path: Time gathers one contender's rounds for the chosen clock
 * and summarizes them, and Ratio divides two such medians. Contender 0 is the floor throughout, so
 * the order in which the contenders were run gives the ratios their meaning. The growth tables and
 * the targets work on a sorted list of pointers into the caller's results, which must therefore
 * stay unchanged while the report is printed.
 */
#include "bench/report.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "bench/summary.h"

namespace swaptide::bench {
namespace {

// Which of the two times of a pass a figure is about.
using Clock = double PassTime::*;
// Pointers to members, so that one set of functions serves both times: `time.*clock` reads `wall`
// or `cpu` of a PassTime.
constexpr Clock kWall = &PassTime::wall;
constexpr Clock kCpu = &PassTime::cpu;

// `value` with `decimals` digits after the point.
std::string Fixed(double value, int decimals) {
  // Room for 31 characters and the terminating zero; snprintf cuts a longer figure short instead
  // of writing past the end.
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Takes seconds and gives milliseconds with one decimal: 0.01234 becomes "12.3".
std::string Ms(double seconds) { return Fixed(seconds * 1e3, 1); }

// Empty when the name is absent, which lets PrintTargets leave out the rows of a contender that
// was not run.
std::optional<std::size_t> IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

// `contender` is an index into `result.times`, which follows the order of `result.contenders`.
// Summarize needs at least one sample, so the scenario must have had at least one timed round.
Summary Time(const ScenarioResult& result, std::size_t contender, Clock clock) {
  std::vector<double> seconds;
  for (const PassTime& time : result.times[contender]) seconds.push_back(time.*clock);
  return Summarize(std::move(seconds));
}

// Contender over base: the median of the one's rounds over the median of the other's. A ratio
// per round swings with the file system's state as much as with the contender (the floor
// alone varies by a fifth from round to round); a ratio of medians is the steadier figure.
double Ratio(const ScenarioResult& result, std::size_t contender, std::size_t base, Clock clock) {
  // The two medians may come from different rounds. Rounds of 2, 4 and 9 ms over a base of 2, 1
  // and 3 ms give 4 / 2 = 2.00, while the rounds by themselves give 1, 4 and 3.
  return Time(result, contender, clock).median / Time(result, base, clock).median;
}

// Contender over base in each round, the two having run one after the other.
std::vector<double> RoundRatios(const ScenarioResult& result, std::size_t contender,
                                std::size_t base, Clock clock) {
  std::vector<double> ratios;
  // RunScenario adds one sample per contender in each round, so the same index means the same
  // round for both; the contender must have at least as many samples as the base.
  for (std::size_t round = 0; round < result.times[base].size(); ++round) {
    ratios.push_back(result.times[contender][round].*clock / result.times[base][round].*clock);
  }
  return ratios;
}

// The per-round ratios beside the ratio of medians: every one when there are few rounds,
// otherwise their range.
std::string RoundRatiosText(const std::vector<double>& ratios) {
  constexpr std::size_t kListedRounds = 5;
  // Five ratios or fewer are listed in round order, separated by spaces; from six on only the
  // extremes are shown, as in "0.98-1.12".
  if (ratios.size() > kListedRounds) {
    const Summary range = Summarize(ratios);
    return Fixed(range.min, 2) + "-" + Fixed(range.max, 2);
  }
  std::string text;
  for (const double ratio : ratios) text += (text.empty() ? "" : " ") + Fixed(ratio, 2);
  return text;
}

void PrintMachine(std::ostream& out, const RunFacts& facts) {
  const Machine& m = facts.machine;
  out << "### Machine\n\n"
      << "- CPU: " << m.cores << " cores, " << m.cpu << "\n"
      << "- memory: " << Fixed(m.memoryGiB, 1) << " GiB\n"
      << "- kernel: " << m.kernel << "\n"
      << "- scenario directories: under " << facts.benchParent << " (" << m.fileSystem << ")\n"
      << "- locale of the program's passes: " << facts.locale << "\n"
      << "- rest of the machine: " << Fixed(facts.otherBusyCores, 2) << " of " << m.cores
      << " cores busy on average during the " << Fixed(facts.wallSeconds, 0) << " s run\n\n";
}

// Prints one row per contender of each scenario. The floor is divided by itself as well, so its
// row reads 1.00 in the ratio columns as long as its times are not zero.
void PrintTimes(std::ostream& out, const std::vector<ScenarioResult>& results) {
  out << "### Time per pass\n\n"
      << "| scenario | matching | others | runs | contender | wall ms median (min-max) | "
         "wall x floor | per round | CPU ms median | CPU x floor | per round |\n"
      << "|---|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|\n";
  for (const ScenarioResult& result : results) {
    const Scenario& s = result.scenario;
    const std::vector<std::string>& contenders = result.contenders;
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      const Summary wall = Time(result, i, kWall);
      out << "| " << s.name << " | " << s.matching << " | " << s.others << " | " << s.repetitions
          << " | " << contenders[i] << " | " << Ms(wall.median) << " (" << Ms(wall.min) << "-"
          << Ms(wall.max) << ") | " << Fixed(Ratio(result, i, 0, kWall), 2) << " | "
          << RoundRatiosText(RoundRatios(result, i, 0, kWall)) << " | "
          << Ms(Time(result, i, kCpu).median) << " | " << Fixed(Ratio(result, i, 0, kCpu), 2)
          << " | " << RoundRatiosText(RoundRatios(result, i, 0, kCpu)) << " |\n";
    }
  }
  out << "\nx floor: the contender's median time over the floor's. per round: the contender's "
         "time over the floor's in the same round, each round when there are five, else their "
         "range. CPU: user and system time of the bench and of the processes it "
         "started for the pass. program: the launch on the scenario's directory less the launch "
         "on an empty one, each timed to the title it prints; its CPU is the program's own, "
         "from /proc at that moment (10 ms ticks).\n\n";
}

// Sorted by size whatever order the scenarios ran in: PrintTargets takes front() as the smallest
// backlog and back() as the largest. The pointers refer to elements of `results` and do not own
// them.
std::vector<const ScenarioResult*> Backlogs(const std::vector<ScenarioResult>& results) {
  std::vector<const ScenarioResult*> backlogs;
  for (const ScenarioResult& result : results) {
    if (result.scenario.isBacklog) backlogs.push_back(&result);
  }
  std::sort(backlogs.begin(), backlogs.end(),
            [](auto* a, auto* b) { return a->scenario.matching < b->scenario.matching; });
  return backlogs;
}

// A growth table's heading: a row per backlog size, a column per contender.
void PrintGrowthHeading(std::ostream& out, const char* title,
                        const std::vector<std::string>& contenders) {
  // Opens the table only; the caller's rows must give the size first and then one cell per
  // contender in this same order.
  out << "### " << title << "\n\n| matching |";
  for (const std::string& name : contenders) out << " " << name << " |";
  out << "\n|---:|";
  for (std::size_t i = 0; i < contenders.size(); ++i) out << "---:|";
  out << "\n";
}

// The plot reads the numeric rows of this table; its columns are the contenders in order.
void PrintGrowth(std::ostream& out, const std::vector<std::string>& contenders,
                 const std::vector<const ScenarioResult*>& backlogs) {
  PrintGrowthHeading(out, "Growth: median wall ms per pass", contenders);
  for (const ScenarioResult* backlog : backlogs) {
    out << "| " << backlog->scenario.matching << " |";
    // The headings come from one backlog and the cells from each in turn by index, so all backlogs
    // must have been run with the same contenders in the same order.
    for (std::size_t i = 0; i < contenders.size(); ++i)
      out << " " << Ms(Time(*backlog, i, kWall).median) << " |";
    out << "\n";
  }
  out << "\n";
}

// Where the growth series stops being linear, and whether the contenders or the system calls
// they share make it so.
void PrintPerEntry(std::ostream& out, const std::vector<std::string>& contenders,
                   const std::vector<const ScenarioResult*>& backlogs) {
  PrintGrowthHeading(out, "Per matching entry: median wall (CPU) microseconds", contenders);
  for (const ScenarioResult* backlog : backlogs) {
    const double entries = backlog->scenario.matching;
    out << "| " << backlog->scenario.matching << " |";
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      // Seconds per entry, scaled to microseconds: a median of 0.25 s over 10,000 entries prints
      // as 25.0.
      out << " " << Fixed(Time(*backlog, i, kWall).median / entries * 1e6, 1) << " ("
          << Fixed(Time(*backlog, i, kCpu).median / entries * 1e6, 1) << ") |";
    }
    out << "\n";
  }
  out << "\n";
}

void PrintMemory(std::ostream& out, const std::vector<ScenarioResult>& results) {
  out << "### Peak memory above the baseline\n\n"
      << "| scenario | matching | contender | MB | bytes per matching entry |\n"
      << "|---|---:|---|---:|---:|\n";
  for (const ScenarioResult& result : results) {
    // The rows follow the memory measures, which are a list apart from the timed contenders; a
    // scenario without measures adds no row.
    for (const auto& [name, peak] : result.peakBytes) {
      const double bytes = static_cast<double>(peak);
      out << "| " << result.scenario.name << " | " << result.scenario.matching << " | " << name
          << " | " << Fixed(bytes / 1e6, 1) << " | " << Fixed(bytes / result.scenario.matching, 0)
          << " |\n";
    }
  }
  out << "\nLargest of three passes. engine: each in a forked child that first returns its free "
         "heap (malloc_trim), maps in the file pages it shares with the bench "
         "(MADV_POPULATE_READ) and resets its peak (/proc/self/clear_refs); the figure is VmHWM "
         "after the pass minus VmHWM before it. program: VmHWM of the program at its printed "
         "title, less the same on an empty directory (its idle peak). MB = 10^6 bytes.\n\n";
}

// Points into `results`, or is null when no scenario has that name, in which case the caller drops
// the rows that depend on it.
const ScenarioResult* Named(const std::vector<ScenarioResult>& results, const std::string& name) {
  const auto found = std::find_if(results.begin(), results.end(),
                                  [&](const ScenarioResult& r) { return r.scenario.name == name; });
  return found == results.end() ? nullptr : &*found;
}

// One row of the targets table.
void PrintTarget(std::ostream& out, const std::string& what, double wall, double cpu,
                 const std::string& limit, bool met) {
  // The caller decides `met` on the unrounded ratios, so 1.104 can print as 1.10 and still be
  // MISSED against a limit of 1.10.
  out << "| " << what << " | " << Fixed(wall, 2) << " | " << Fixed(cpu, 2) << " | " << limit
      << " | " << (met ? "met" : "MISSED") << " |\n";
}

void PrintTargets(std::ostream& out, const std::vector<ScenarioResult>& results,
                  const std::vector<const ScenarioResult*>& backlogs) {
  // Without a backlog the whole table is left out, the idle and end-to-end targets included.
  if (backlogs.empty()) return;
  // The limits apply to the largest backlog, and the growth rows compare it with the smallest.
  // With a single backlog both are the same scenario and growth compares it with itself.
  const ScenarioResult& backlog = *backlogs.back();
  const ScenarioResult& smallest = *backlogs.front();
  const std::vector<std::string>& contenders = backlog.contenders;
  // These indices are looked up in the largest backlog but also used on the idle scenario and the
  // smallest backlog, so those must list their contenders in the same order.
  const auto engine = IndexOf(contenders, "engine");
  const auto window = IndexOf(contenders, "window");
  const auto peer = IndexOf(contenders, "peer");
  if (!engine) return;
  const std::string& backlogName = backlog.scenario.name;
  out << "### Targets\n\n| target | wall | CPU | limit | |\n|---|---:|---:|---|---|\n";
  // `below` asks for a ratio under the limit, otherwise one at most as large; in wall-clock
  // and in CPU time alike.
  const auto ratioTarget = [&](const ScenarioResult& result, std::size_t contender,
                               std::size_t base, const std::string& what, double limit,
                               bool below = false) {
    const double wall = Ratio(result, contender, base, kWall);
    const double cpu = Ratio(result, contender, base, kCpu);
    const auto within = [&](double ratio) { return below ? ratio < limit : ratio <= limit; };
    // One row covers both clocks, and either of them over the limit is enough for MISSED.
    PrintTarget(out, what, wall, cpu, (below ? "below " : "at most ") + Fixed(limit, 2),
                within(wall) && within(cpu));
  };
  if (const ScenarioResult* idle = Named(results, "idle"))
    ratioTarget(*idle, *engine, 0, "idle: engine / floor", 1.2);
  ratioTarget(backlog, *engine, 0, backlogName + ": engine / floor", 1.1);
  if (window) ratioTarget(backlog, *window, 0, backlogName + ": window / floor", 1.5);
  // `engine` is known to be set here, while `window` and `peer` may be empty. The comparison is
  // strict, so a contender exactly as fast as the peer misses the target.
  for (const auto contender : {engine, window}) {
    if (contender && peer) {
      ratioTarget(backlog, *contender, *peer,
                  backlogName + ": " + contenders[*contender] + " / peer", 1, true);
    }
  }
  const ScenarioResult* endToEnd = Named(results, "end to end");
  // This scenario may have contenders of its own, so the index is looked up in its own list and
  // not taken from the backlog's.
  const auto program = endToEnd ? IndexOf(endToEnd->contenders, "program") : std::nullopt;
  if (program) ratioTarget(*endToEnd, *program, 0, "end to end: program / floor", 1.10);

  // Growth as the engine's share over the floor's, so that what the system calls alone grow by
  // does not count against the engine.
  const std::string sizes = std::to_string(backlog.scenario.matching) + " / at " +
                            std::to_string(smallest.scenario.matching);
  // With the engine at 110 ms over a floor of 100 ms in the largest backlog, and 10.5 over 10 in
  // the smallest, this is 1.10 / 1.05, about 1.05, although both times grew about tenfold.
  const auto growth = [&](Clock clock) {
    return Ratio(backlog, *engine, 0, clock) / Ratio(smallest, *engine, 0, clock);
  };
  PrintTarget(out, "growth: engine / floor at " + sizes, growth(kWall), growth(kCpu),
              "at most 1.10", growth(kWall) <= 1.1 && growth(kCpu) <= 1.1);
  // No target: how much the system calls alone grow per entry.
  const auto floorGrowth = [&](Clock clock) {
    // A floor of 0.2 s for 10,000 entries and 0.01 s for 1,000 costs 20 and 10 microseconds per
    // entry, which prints as 2.00; 1.00 would mean linear growth.
    const auto perEntry = [&](const ScenarioResult& r) {
      return Time(r, 0, clock).median / r.scenario.matching;
    };
    return perEntry(backlog) / perEntry(smallest);
  };
  out << "| growth: floor time per entry at " << sizes << " | " << Fixed(floorGrowth(kWall), 2)
      << " | " << Fixed(floorGrowth(kCpu), 2) << " | (reference) | |\n";

  // Holds each measure of the scenario to the same limit, in units of 10^6 bytes. The row is
  // written here and not by PrintTarget because memory has one figure, so the CPU cell stays
  // empty.
  const auto peakTarget = [&](const ScenarioResult& result, const std::string& what, double limit) {
    for (const auto& [name, peak] : result.peakBytes) {
      const double mb = static_cast<double>(peak) / 1e6;
      out << "| " << result.scenario.name << ": " << name << " " << what << ", MB | "
          << Fixed(mb, 1) << " | | at most " << Fixed(limit, 0) << " | "
          << (mb <= limit ? "met" : "MISSED") << " |\n";
    }
  };
  peakTarget(backlog, "peak memory above baseline", 40);
  if (endToEnd) peakTarget(*endToEnd, "peak memory above its idle peak", 80);
  out << "\n";
}

}  // namespace

void PrintReport(std::ostream& out, const RunFacts& facts,
                 const std::vector<ScenarioResult>& results) {
  const auto backlogs = Backlogs(results);
  PrintMachine(out, facts);
  PrintTimes(out, results);
  // The growth tables take their columns from the first backlog, so they need at least one;
  // PrintTargets makes this check itself.
  if (!backlogs.empty()) {
    PrintGrowth(out, backlogs.front()->contenders, backlogs);
    PrintPerEntry(out, backlogs.front()->contenders, backlogs);
  }
  PrintMemory(out, results);
  PrintTargets(out, results, backlogs);
}

}  // namespace swaptide::bench
