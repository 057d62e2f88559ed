#pragma once
// The arrival scenario's figures as Markdown, for the Arrivals section of docs/performance.md.

#include <ostream>
#include <string>
#include <vector>

#include "bench/arrival_scenario.h"
#include "bench/machine.h"

namespace swaptide::bench {

struct ArrivalFacts {
  Machine machine;
  std::string directory;  // the scenario's directory
  double otherBusyCores;  // how busy the rest of the machine was during the run
  double wallSeconds;
};

// Idle minutes on the scenario's directory [0] and an empty one [1], each with the watch [0]
// and without it [1].
using IdleMinutes = std::vector<IdleMinute>[2][2];

// The watching program's `run`, and the idle minutes.
void PrintArrivalReport(std::ostream& out, const ArrivalFacts& facts, const ArrivalRun& run,
                        const IdleMinutes& idle);

}  // namespace swaptide::bench
