#include "report.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace swaptide::bench {
namespace {

// `value` with `decimals` digits after the point.
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Ms(double seconds) { return Fixed(seconds * 1e3, 2); }

std::optional<std::size_t> IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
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

void PrintTimes(std::ostream& out, const std::vector<std::string>& contenders,
                const std::vector<ScenarioResult>& results) {
  out << "### Time per pass\n\n"
      << "| scenario | matching | others | runs | contender | median ms | min ms | max ms | "
         "spread | x floor |\n"
      << "|---|---:|---:|---:|---|---:|---:|---:|---:|---:|\n";
  for (const ScenarioResult& result : results) {
    const Scenario& s = result.scenario;
    const double floor = result.seconds.front().median;
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      const Summary& t = result.seconds[i];
      out << "| " << s.name << " | " << s.matching << " | " << s.others << " | " << s.repetitions
          << " | " << contenders[i] << " | " << Ms(t.median) << " | " << Ms(t.min) << " | "
          << Ms(t.max) << " | " << Fixed(100 * (t.max - t.min) / t.median, 0) << "% | "
          << Fixed(t.median / floor, 2) << " |\n";
    }
  }
  out << "\nspread = (max - min) / median; x floor = median / the floor's median in the same "
         "scenario.\n\n";
}

std::vector<const ScenarioResult*> Backlogs(const std::vector<ScenarioResult>& results) {
  std::vector<const ScenarioResult*> backlogs;
  for (const ScenarioResult& result : results) {
    if (result.scenario.isBacklog) backlogs.push_back(&result);
  }
  std::sort(backlogs.begin(), backlogs.end(),
            [](auto* a, auto* b) { return a->scenario.matching < b->scenario.matching; });
  return backlogs;
}

// The plot reads the numeric rows of this table; its columns are the contenders in order.
void PrintGrowth(std::ostream& out, const std::vector<std::string>& contenders,
                 const std::vector<const ScenarioResult*>& backlogs) {
  out << "### Growth: median ms per pass\n\n| matching |";
  for (const std::string& name : contenders) out << " " << name << " |";
  out << "\n|---:|";
  for (std::size_t i = 0; i < contenders.size(); ++i) out << "---:|";
  out << "\n";
  for (const ScenarioResult* backlog : backlogs) {
    out << "| " << backlog->scenario.matching << " |";
    for (const Summary& t : backlog->seconds) out << " " << Ms(t.median) << " |";
    out << "\n";
  }
  out << "\n";
}

void PrintMemory(std::ostream& out, const std::vector<const ScenarioResult*>& backlogs) {
  out << "### Engine: peak memory above its baseline\n\n"
      << "| matching | MB | bytes per matching entry |\n|---:|---:|---:|\n";
  for (const ScenarioResult* backlog : backlogs) {
    const double bytes = static_cast<double>(*backlog->peakBytes);
    out << "| " << backlog->scenario.matching << " | " << Fixed(bytes / 1e6, 1) << " | "
        << Fixed(bytes / backlog->scenario.matching, 0) << " |\n";
  }
  out << "\nLargest of three passes, each in a forked child that first returns its free heap "
         "(malloc_trim) and resets its peak (/proc/self/clear_refs); the figure is VmHWM after "
         "the pass minus VmHWM before it. MB = 10^6 bytes.\n\n";
}

void PrintTarget(std::ostream& out, const std::string& what, double measured,
                 const std::string& limitText, bool met) {
  out << "| " << what << " | " << Fixed(measured, 2) << " | " << limitText << " | "
      << (met ? "met" : "MISSED") << " |\n";
}

void PrintAtMost(std::ostream& out, const std::string& what, double measured, double limit) {
  PrintTarget(out, what, measured, "at most " + Fixed(limit, 2), measured <= limit);
}

void PrintTargets(std::ostream& out, const std::vector<std::string>& contenders,
                  const std::vector<ScenarioResult>& results,
                  const std::vector<const ScenarioResult*>& backlogs) {
  const auto engine = IndexOf(contenders, "engine");
  const auto window = IndexOf(contenders, "window");
  const auto peer = IndexOf(contenders, "peer");
  if (!engine || backlogs.empty()) return;
  const auto median = [](const ScenarioResult& r, std::size_t i) { return r.seconds[i].median; };
  const ScenarioResult& backlog = *backlogs.back();
  const std::string backlogName = backlog.scenario.name;
  out << "### Targets\n\n| target | measured | limit | |\n|---|---:|---|---|\n";
  for (const ScenarioResult& result : results) {
    if (result.scenario.isBacklog) continue;
    PrintAtMost(out, result.scenario.name + ": engine / floor",
                median(result, *engine) / median(result, 0), 1.2);
  }
  PrintAtMost(out, backlogName + ": engine / floor", median(backlog, *engine) / median(backlog, 0),
              1.15);
  if (window) {
    PrintAtMost(out, backlogName + ": window / floor",
                median(backlog, *window) / median(backlog, 0), 1.5);
  }
  if (peer) {
    for (const auto contender : {engine, window}) {
      if (!contender) continue;
      const double ratio = median(backlog, *contender) / median(backlog, *peer);
      PrintTarget(out, backlogName + ": " + contenders[*contender] + " / peer", ratio, "below 1",
                  ratio < 1);
    }
  }
  const ScenarioResult& smallest = *backlogs.front();
  const auto perEntry = [&](const ScenarioResult& r) {
    return median(r, *engine) / r.scenario.matching;
  };
  PrintAtMost(out,
              "growth: engine time per entry at " + std::to_string(backlog.scenario.matching) +
                  " / at " + std::to_string(smallest.scenario.matching),
              perEntry(backlog) / perEntry(smallest), 1.3);
  PrintAtMost(out, backlogName + ": engine peak memory above baseline, MB",
              static_cast<double>(*backlog.peakBytes) / 1e6, 40);
  out << "\n";
}

}  // namespace

void PrintReport(std::ostream& out, const RunFacts& facts,
                 const std::vector<std::string>& contenders,
                 const std::vector<ScenarioResult>& results) {
  const auto backlogs = Backlogs(results);
  PrintMachine(out, facts);
  PrintTimes(out, contenders, results);
  PrintGrowth(out, contenders, backlogs);
  PrintMemory(out, backlogs);
  PrintTargets(out, contenders, results, backlogs);
}

}  // namespace swaptide::bench
