// swaptide-bench [--arrivals | --window] [PARENT]: times rename passes on directories it fills
// under PARENT (/tmp by default) and prints the figures as Markdown on standard output; progress
// goes to stderr. With --window it probes how long the window leaves input waiting during a
// pass. With --arrivals it runs the arrival scenario instead, which takes about nine minutes.

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "bench/arrival_report.h"
#include "bench/arrival_scenario.h"
#include "bench/engine_pass.h"
#include "bench/floor_pass.h"
#include "bench/machine.h"
#include "bench/peer_pass.h"
#include "bench/program_pass.h"
#include "bench/report.h"
#include "bench/scenario.h"
#include "bench/window_pass.h"
#include "bench/window_probe.h"
#include "rename/file_system_posix.h"

using namespace swaptide::bench;

namespace {

// The watching program's run, then idle minutes with the watch and without it side by side, on
// the scenario's directory and on an empty one.
int RunArrivals(const std::string& parent) {
  const auto start = std::chrono::steady_clock::now();
  const BusyMeter busy;
  ArrivalScenario scenario(SWAPTIDE_BINARY, SWAPTIDE_REG_BINARY, parent);
  const ArrivalRun run = scenario.Drop();
  IdleMinutes idle;
  for (int round = 0; round < 3; ++round) {
    for (const bool empty : {false, true}) {
      const std::array<IdleMinute, 2> pair = scenario.IdlePair(empty);
      for (int watch = 0; watch < 2; ++watch) idle[empty][watch].push_back(pair[watch]);
    }
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  PrintArrivalReport(
      std::cout,
      {DescribeMachine(parent), scenario.Directory(), busy.OtherBusyCores(), wall.count()}, run,
      idle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The engine's passes take leases, as the program's do.
  swaptide::IgnoreLeaseBreaks();
  // The window contender needs no screen, and the bench must run on a station without one.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--window") {
    const std::string parent = argc > 2 ? argv[2] : "/tmp";
    std::cout << "| files renamed | from Run to the outcome shown, s | longest wait for an event, ms | "
                 "probe ticks |\n|---:|---:|---:|---:|\n";
    for (const int files : {5000, 100000}) {
      const WindowProbe probe = ProbeWindow(parent, files);
      char row[160];
      std::snprintf(row, sizeof row, "| %d | %.2f | %.1f | %d |\n", probe.files,
                    probe.passSeconds, probe.longestWaitMs, probe.ticks);
      std::cout << row;
    }
    return 0;
  }
  const bool arrivals = argc > 1 && std::string(argv[1]) == "--arrivals";
  const std::string parent = argc > 1 + arrivals ? argv[1 + arrivals] : "/tmp";
  if (arrivals) {
    try {
      return RunArrivals(parent);
    } catch (const std::exception& error) {
      std::cerr << "swaptide-bench: " << error.what() << std::endl;
      return 1;
    }
  }

  // The backlogs, the growth series, keep as many non-matching entries as matching ones.
  const std::vector<Scenario> scenarios = {
      {"idle", 10, 200000, 21, false},
      {"backlog 1000", 1000, 1000, 51, true},
      {"backlog 10000", 10000, 10000, 21, true},
      {"backlog", 100000, 100000, 11, true},
  };
  WindowPass window;
  // The floor comes first: the report gives every time as a ratio to the first contender.
  const std::vector<Contender> contenders = {
      {"floor", Timed(FloorPass)},
      {"engine", Timed(EnginePass)},
      {"window", Timed(std::ref(window))},
      {"peer", Timed(PeerPass)},
  };
  const std::vector<PeakMeasure> engineMemory = {{"engine", EnginePeakRise}};
  // The whole program takes seconds to start and stop, so it runs on the largest backlog alone.
  ProgramPass program(SWAPTIDE_BINARY, SWAPTIDE_REG_BINARY);
  const Scenario endToEnd{"end to end", 100000, 100000, 5, false};
  const Scenario justWritten{"end to end, just written", 100000, 100000, 5, false, true};
  const std::vector<Contender> endToEndContenders = {{"floor", Timed(FloorPass)},
                                                     {"program", std::ref(program)}};
  const std::vector<PeakMeasure> programMemory = {
      {"program", [&program](const std::string& dir, std::string_view from, std::string_view to) {
         return program.PeakRise(dir, from, to);
       }}};

  try {
    const auto start = std::chrono::steady_clock::now();
    const BusyMeter busy;
    std::vector<ScenarioResult> results;
    for (const Scenario& scenario : scenarios) {
      results.push_back(
          RunScenario(parent, scenario, contenders,
                      scenario.isBacklog ? engineMemory : std::vector<PeakMeasure>{}));
    }
    results.push_back(RunScenario(parent, endToEnd, endToEndContenders, programMemory));
    results.push_back(RunScenario(parent, justWritten, endToEndContenders, programMemory));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const char* locale = std::getenv("LC_ALL");
    const RunFacts facts{DescribeMachine(parent), parent, locale ? locale : "(LC_ALL unset)",
                         busy.OtherBusyCores(), wall.count()};
    PrintReport(std::cout, facts, results);
  } catch (const std::exception& error) {
    std::cerr << "swaptide-bench: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}
